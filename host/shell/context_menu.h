#pragma once
// The web view's own right-click menu offers Back, Forward, Stop and Reload, and Reload throws the
// open document away. Inside the reader the menu keeps only what serves reading: Copy while text
// is selected, and otherwise no menu at all.
#include <webkit2/webkit2.h>

namespace leafmere {

// Whether an entry of WebKit's menu stays: only Copy, and only over a selection.
bool keeps_menu_entry(WebKitContextMenuAction action, bool over_selection);

void attach_context_menu_filter(WebKitWebView* view);

}  // namespace leafmere
