#pragma once
// Gives the web process the font aliases of app/font_aliases.h: writes the configuration into
// `folder` (the run's private folder) and points FONTCONFIG_FILE at it. Nothing is done when
// the user has set FONTCONFIG_FILE or LEAFMERE_FONT_ALIASES=0, when both families are
// installed, or when the file cannot be written.
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace leafmere {

// What the aliases need from fontconfig. None when no aliases are wanted.
struct FontFacts {
  std::vector<std::string> missing;  // the style's families this system lacks
  std::string system_config;         // the system's configuration file
};

// Looks the facts up on a thread of its own: fontconfig's first set-up takes tens of
// milliseconds, which then pass beside the toolkit's start and the single-instance guard's
// instead of before the web process. Reads the switches here, on the calling thread; fontconfig
// reads the environment on the lookup's, so nothing may set it until the facts are taken.
std::future<std::optional<FontFacts>> look_up_font_facts();

void give_font_aliases(const std::string& folder, std::future<std::optional<FontFacts>>& facts);

}  // namespace leafmere
