#include "shell/url_opener.h"

#include <gio/gio.h>

#include <memory>

#include "app/opener_scope.h"

namespace leafmere {
namespace {

struct Launch {
  std::function<void(Status)> done;
};

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  g_autoptr(GError) failure = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &failure)) {
    launch->done(success());
  } else {
    launch->done(error(failure != nullptr ? failure->message : "cannot open the address"));
  }
}

}  // namespace

void open_url(const std::string& url, std::function<void(Status)> done) {
  if (!is_openable_url(url)) {
    done(error("url not allowed: " + url));
    return;
  }
  auto launch = std::make_unique<Launch>(Launch{std::move(done)});
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, on_launched,
                                          launch.release());
}

}  // namespace leafmere
