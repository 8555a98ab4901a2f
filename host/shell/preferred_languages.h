#pragma once
// Left alone, WebKitGTK gives the page the language of the web process's C library locale,
// which ignores LANGUAGE and is en-US whenever the user's locale is not installed; and it shows
// the page only the first language of its list. The interface chooses its start language from
// navigator.languages, so the context is given the user's own list (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), the languages the interface has a message table for first.
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace leafmere {

// The user's language tags, the ones the interface has a message table for first.
std::vector<std::string> preferred_language_tags();

// Sets the context's preferred languages from the environment's locale settings; with none
// but C/POSIX the web view keeps its default.
void apply_preferred_languages(WebKitWebContext* context);

}  // namespace leafmere
