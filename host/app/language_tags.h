#pragma once
// The page's preferred languages from the user's locale settings. GLib lists the locale names
// that LANGUAGE, LC_ALL, LC_MESSAGES and LANG call for, most wanted first and each with its
// shorter variants ("de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"); the web view wants
// language tags ("de-DE", "de").
#include <string>
#include <string_view>
#include <vector>

namespace leafmere {

// The tags of `locale_names` in order, without codesets, modifiers, C/POSIX or repeats.
std::vector<std::string> language_tags_from_locale_names(const std::vector<std::string_view>& locale_names);

}  // namespace leafmere
