#pragma once
// The style's font list names two families Windows has and Debian does not ("Microsoft YaHei
// UI", "Segoe UI"). WebKit asks fontconfig for each missing one at every size and weight of a
// layout before it falls back to the families after them. This process gives fontconfig a file
// of its own (FONTCONFIG_FILE, read by the web process it starts) that takes the system's
// configuration and sends the missing names at once to what they fall back to anyway: the
// generic sans-serif family, resolved for each language as before.
#include <string>
#include <string_view>
#include <vector>

namespace leafmere {

// The families of the style's list that may be missing, in its order. Plain constants with
// nothing to destroy: they are read on a thread that may still run when the toolkit ends the
// process at start (no display), while static destructors run.
inline constexpr const char* kStyleFamiliesMaybeMissing[] = {"Microsoft YaHei UI", "Segoe UI"};

// The configuration text: `missing` sent to sans-serif before the system's rules run (so the
// generic family still expands by language), then the system's file `system_config`.
std::string font_alias_config(const std::vector<std::string>& missing, std::string_view system_config);

}  // namespace leafmere
