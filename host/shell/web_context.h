#pragma once
// The web context: where WebKit keeps its website data (a folder of this run only, never the
// user's data or cache folders), and the app and asset schemes.
#include <webkit2/webkit2.h>

#include <string>

#include "shell/gobject_ptr.h"
#include "shell/shell.h"

namespace leafmere {

// `shell` must outlive the context, and `website_data` (a private folder) must too.
GObjectPtr<WebKitWebContext> make_web_context(Shell& shell, const std::string& website_data);

}  // namespace leafmere
