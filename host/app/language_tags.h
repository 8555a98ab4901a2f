#pragma once
// The page's preferred languages from the user's locale settings. GLib lists the locale names
// that LANGUAGE, LC_ALL, LC_MESSAGES and LANG call for, most wanted first and each with its
// shorter variants ("de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"); the web view wants
// language tags ("de-DE", "de").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace leafmere {

// The tags of `locale_names` in order, without codesets, modifiers, C/POSIX or repeats.
std::vector<std::string> language_tags_from_locale_names(const std::vector<std::string_view>& locale_names);

// WebKit shows the page only the first preferred language (navigator.languages has one entry),
// so the tags whose language `offered` accepts (given the primary subtag in lower case) move to
// the front, each group in the user's order. With none offered the order stays as it was.
std::vector<std::string> offered_languages_first(std::vector<std::string> tags,
                                                 const std::function<bool(std::string_view)>& offered);

}  // namespace leafmere
