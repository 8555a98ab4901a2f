#pragma once
// WebKitGTK derives the page's navigator.languages from the web process's LC_CTYPE alone, which
// ignores LANGUAGE and falls back to en-US when the locale is not installed. The interface
// chooses its start language from that list, so the context is given the user's own.
#include <webkit2/webkit2.h>

namespace leafmere {

// Sets the context's preferred languages from the environment's locale settings; with none
// but C/POSIX the web view keeps its default.
void apply_preferred_languages(WebKitWebContext* context);

}  // namespace leafmere
