#pragma once
// The window label a web view belongs to: what the bridge checks permissions against. The
// host sets it when it builds the view; the page cannot change it.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace leafmere {

void set_view_label(WebKitWebView* view, std::string_view label);

// The label, or an empty text for a view the host did not label.
std::string view_label(WebKitWebView* view);

}  // namespace leafmere
