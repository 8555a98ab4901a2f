#pragma once
// Gives the web process the font aliases of app/font_aliases.h: writes the configuration into
// `folder` (the run's private folder) and points FONTCONFIG_FILE at it. Nothing is done when
// the user has set FONTCONFIG_FILE or LEAFMERE_FONT_ALIASES=0, when both families are
// installed, or when the file cannot be written.
#include <string>

namespace leafmere {

void give_font_aliases(const std::string& folder);

}  // namespace leafmere
