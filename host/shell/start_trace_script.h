#pragma once
#include <webkit2/webkit2.h>

namespace leafmere {

// With the start trace on (util/start_trace.h), tells the page at document start to print its
// own marks (ui/reader/chrome/start-trace.js); otherwise adds nothing.
void install_start_trace(WebKitUserContentManager* content);

}  // namespace leafmere
