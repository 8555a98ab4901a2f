#pragma once
// The pointer's back and forward buttons (X buttons 8 and 9). WebKitGTK hands them to the page as
// an anonymous button 0 that cannot tell back from forward, so the window takes them before the
// web view does and sends the page "history-step" with -1 (back) or 1 (forward).
#include <webkit2/webkit2.h>

namespace leafmere {

class PageEvents;

// -1 for button 8, 1 for button 9, 0 for any other button.
int history_step_of_button(guint button);

// `events` must outlive the view.
void attach_pointer_history(WebKitWebView* view, PageEvents& events);

}  // namespace leafmere
