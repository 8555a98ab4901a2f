#pragma once
// The bridge's message side: every message from bridge.js is checked (window label,
// permission, arguments) by check_request and then run by the operation table below.
#include <webkit2/webkit2.h>

namespace leafmere {

class MainWindow;

inline constexpr char kBridgeHandlerName[] = "leafmere";

// Injects bridge.js at document start in the top frame and listens to its messages.
void install_bridge(WebKitUserContentManager* content, MainWindow& window);

}  // namespace leafmere
