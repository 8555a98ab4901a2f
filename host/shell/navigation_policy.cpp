/*
 * Hooks WebKit's policy and create signals to judge_navigation, which decides from the target
 * address and whether a user gesture started it. A hand-off passes the address to open_url and
 * only logs a failure. Response decisions are left to WebKit, while every navigation decision is
 * claimed and either used or ignored.
 */
#include "shell/navigation_policy.h"

#include <cstdio>
#include <string>

#include "app/opener_scope.h"
#include "shell/app_scheme.h"
#include "shell/url_opener.h"

namespace leafmere {
namespace {

void hand_off(const std::string& uri) {
  // uri is captured by value, so the log line never depends on the caller's string.
  open_url(uri, [uri](Status status) {
    if (!status) std::fprintf(stderr, "leafmere: cannot open %s: %s\n", uri.c_str(), status.error().c_str());
  });
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's default
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const std::string target = uri != nullptr ? uri : "";
  const bool by_user = webkit_navigation_action_is_user_gesture(action);

  const NavigationVerdict verdict = judge_navigation(target, by_user);
  if (verdict == NavigationVerdict::HandOff) hand_off(target);
  // Only refused addresses that a gesture could have opened are logged, so a script's attempt
  // leaves a trace.
  if (verdict == NavigationVerdict::Refuse && !by_user && is_openable_url(target)) {
    std::fprintf(stderr, "leafmere: not handing over %s: the user did not start it\n", target.c_str());
  }
  // window.open and target=_blank never make a second view.
  if (verdict == NavigationVerdict::Show && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// Returning null never creates a second view; the address is handed off only on a HandOff verdict.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr &&
      judge_navigation(uri, webkit_navigation_action_is_user_gesture(action)) ==
          NavigationVerdict::HandOff) {
    hand_off(uri);
  }
  return nullptr;
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, bool started_by_user) {
  const std::string app_origin = std::string(kAppScheme) + "://" + kAppHost;
  if (uri == app_origin || uri.substr(0, app_origin.size() + 1) == app_origin + "/") {
    return NavigationVerdict::Show;
  }
  // Everything else leaves the interface. Only the user's own click or key sends an address
  // to another program: a script that got into the page cannot, and an empty page (about:blank)
  // would blank the interface.
  if (started_by_user && is_openable_url(uri)) return NavigationVerdict::HandOff;
  return NavigationVerdict::Refuse;
}

void attach_navigation_policy(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace leafmere
