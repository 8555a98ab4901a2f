#pragma once
// The view only ever shows app://main. Mail, telephone and web addresses, whether navigated to
// or opened as a new window, go to the user's default program; anything else (file:// from a
// drop, unknown schemes) is refused and never shown.
#include <webkit2/webkit2.h>

#include <string_view>

namespace leafmere {

enum class NavigationVerdict { Show, HandOff, Refuse };

// What to do with a frame navigating to `uri`.
NavigationVerdict judge_navigation(std::string_view uri);

void attach_navigation_policy(WebKitWebView* view);

}  // namespace leafmere
