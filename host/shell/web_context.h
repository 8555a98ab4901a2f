#pragma once
// The web context: persistent page storage for this application, and the app and asset
// schemes.
#include <webkit2/webkit2.h>

#include "shell/gobject_ptr.h"
#include "shell/shell.h"

namespace leafmere {

// `shell` must outlive the context.
GObjectPtr<WebKitWebContext> make_web_context(Shell& shell);

}  // namespace leafmere
