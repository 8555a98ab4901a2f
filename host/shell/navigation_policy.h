#pragma once
// The view only ever shows app://main. Mail, telephone and web addresses, whether navigated to
// or opened as a new window, go to the user's default program when the user's own input
// started the navigation (a click, a key); anything else (a script's navigation, about:blank,
// file:// from a drop, unknown schemes) is refused and never shown. Frames cannot load at all:
// the interface's content policy allows none.
#include <webkit2/webkit2.h>

#include <string_view>

namespace leafmere {

enum class NavigationVerdict { Show, HandOff, Refuse };

// What to do with a navigation to `uri`, started by the user's input or not.
NavigationVerdict judge_navigation(std::string_view uri, bool started_by_user);

void attach_navigation_policy(WebKitWebView* view);

}  // namespace leafmere
