// The reader with one addition for app tests and benchmarks: a line written to the FIFO named
// by LEAFMERE_PAGE_DRIVER, {"id": n, "script": "..."}, runs in the page as the body of an async
// function, and its answer is printed on standard output as one line:
//   PAGE-EVAL <id> ok <answer as JSON>      or      PAGE-EVAL <id> error <text>
// Built only with the tests; the installed program has no such door.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/run.h"

namespace {

void answer(long id, const char* status, const std::string& text) {
  std::printf("PAGE-EVAL %ld %s %s\n", id, status, text.c_str());
  std::fflush(stdout);
}

WebKitWebView* find_view() {
  WebKitWebView* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr && found == nullptr; w = w->next) {
    if (!GTK_IS_BIN(w->data)) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (child != nullptr && WEBKIT_IS_WEB_VIEW(child)) found = WEBKIT_WEB_VIEW(child);
  }
  g_list_free(windows);
  return found;
}

void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
  const long id = GPOINTER_TO_SIZE(data);
  g_autoptr(GError) failure = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &failure);
  if (value == nullptr) return answer(id, "error", failure ? failure->message : "no answer");
  g_autofree char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
  answer(id, "ok", json != nullptr ? json : "null");
}

void run_line(const std::string& line) {
  const auto request = nlohmann::json::parse(line, nullptr, false);
  if (!request.is_object() || !request["id"].is_number_integer() ||
      !request["script"].is_string()) {
    answer(-1, "error", "bad request line");
    return;
  }
  const long id = request["id"].get<long>();
  WebKitWebView* view = find_view();
  if (view == nullptr) return answer(id, "error", "no web view yet");
  const std::string body = request["script"].get<std::string>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      reinterpret_cast<GAsyncReadyCallback>(on_evaluated),
      GSIZE_TO_POINTER(static_cast<gsize>(id)));
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer) {
  for (;;) {
    g_autofree char* line = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    if (status != G_IO_STATUS_NORMAL) break;
    if (length > 0) run_line(std::string(line, length));
  }
  return G_SOURCE_CONTINUE;
}

void start_page_driver() {
  const char* fifo = std::getenv("LEAFMERE_PAGE_DRIVER");
  if (fifo == nullptr) return;
  // Read and write: the FIFO never reports an end while the test opens and closes it per line.
  const int fd = ::open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::perror("page driver");
    std::exit(2);
  }
  GIOChannel* channel = g_io_channel_unix_new(fd);
  g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
  g_io_channel_set_encoding(channel, nullptr, nullptr);
  g_io_add_watch(channel, G_IO_IN, on_input, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  start_page_driver();
  return leafmere::run(argc, argv);
}
