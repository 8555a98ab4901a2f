/*
 * Checks an address against the opener's scope and narrows a mailto address to its allowed form.
 * It then needs a recent user press and a free hand-off gate, and only then has GIO launch the
 * default program asynchronously. Two process-wide one-second objects are shared here. last_press
 * is filled by note_user_press and taken by open_url. The gate is held from begin in open_url
 * until on_launched ends it. A heap Launch carries done to the GIO callback.
 */
#include "shell/url_opener.h"

#include <gio/gio.h>

#include <memory>

#include "app/hand_off_gate.h"
#include "app/mail_address.h"
#include "app/opener_scope.h"
#include "app/user_press.h"
#include "util/process_env.h"

namespace leafmere {
namespace {

// Function-local static, built on first call and shared by every open_url. begin in open_url and
// end in on_launched bracket each hand-off.
HandOffGate& gate() {
  static HandOffGate one(std::chrono::seconds(1));
  return one;
}

UserPress& last_press() {
  static UserPress one(std::chrono::seconds(1));
  return one;
}

struct Launch {
  std::function<void(Status)> done;
};

// Takes back the Launch released in open_url, so it is freed on every path. The gate is ended
// before done runs.
void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  gate().end();
  g_autoptr(GError) failure = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &failure)) {
    launch->done(success());
  } else {
    // GIO may return false and leave failure null. The fixed text keeps done from getting a null
    // message.
    launch->done(error(failure != nullptr ? failure->message : "cannot open the address"));
  }
}

}  // namespace

void open_url(const std::string& url, std::function<void(Status)> done) {
  if (!is_openable_url(url)) {
    done(error("url not allowed: " + url));
    return;
  }
  std::string address = url;
  if (is_mail_address(url)) {
    auto narrowed = narrowed_mail_address(url);
    if (!narrowed) {
      done(error("url not allowed: " + url));
      return;
    }
    address = std::move(*narrowed);
  }
  // The press first: calls without one must not hold the gate shut for the user's own click.
  const auto now = HandOffGate::Clock::now();
  if (!last_press().take(now)) {
    done(error(kNoUserPress));
    return;
  }
  // One clock reading serves both checks, so the press window and the gate spacing are judged at
  // the same instant.
  if (!gate().begin(now)) {
    done(error(kHandOffTooSoon));
    return;
  }
  auto launch = std::make_unique<Launch>(Launch{std::move(done)});
  // The program gets the user's environment, without the engine's switches the reader set.
  g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
  for (const auto& name : set_for_this_process_names()) g_app_launch_context_unsetenv(context, name.c_str());
  // launch.release() hands ownership to on_launched. With no cancellable, that callback runs when
  // GIO finishes.
  g_app_info_launch_default_for_uri_async(address.c_str(), context, nullptr, on_launched,
                                          launch.release());
}

// Records the press time. The next open_url within a second takes it.
void note_user_press() { last_press().pressed(UserPress::Clock::now()); }

}  // namespace leafmere
