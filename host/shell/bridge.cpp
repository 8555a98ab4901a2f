/*
 * Receives the page bridge script's messages, each a JSON text with an "op" name and optional
 * "args", and turns every one into exactly one answer through a PendingReply. on_message bounds
 * and parses the text, has check_request validate it against the label of the window's own view,
 * then looks the op up in a static table and hands the operation the window, the checked call and
 * the reply. Operations either answer at once, answer from a callback (dialogs, URL opening,
 * window state waits), or pass the reply on to the print, page text or byte paths. install_bridge
 * must run on the view's content manager, with a MainWindow that outlives it, before any message
 * can arrive.
 */
#include "shell/bridge.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "app/bridge_check.h"
#include "app/bridge_json.h"
#include "app/command_dispatch.h"
#include "commands/asset_scope.h"
#include "shell/bridge_message.h"
#include "shell/byte_answer.h"
#include "shell/bridge_script.h"
#include "shell/file_dialog.h"
#include "shell/main_window.h"
#include "shell/page_text_source.h"
#include "shell/pending_reply.h"
#include "shell/print_document.h"
#include "shell/url_opener.h"
#include "shell/view_label.h"
#include "shell/window_ops.h"
#include "shell/window_state_wait.h"

namespace leafmere {
namespace {

using json = nlohmann::json;
using Operation = void (*)(MainWindow&, const BridgeCall& call, PendingReply reply);

// Operations that need a live window answer this once it is gone.
constexpr char kNoWindow[] = "the window is closed";

// Routes a checked "invoke" by command name: printing, page text and byte commands go to their own
// paths, and every other command runs here through run_command, whose success holds either JSON or
// a byte vector.
void invoke(MainWindow& window, const BridgeCall& call, PendingReply reply) {
  // The one command the shell carries out itself: a dialog, answered when it is done.
  if (call.command != nullptr && call.command->name == "print_document") {
    return print_document(window, call, std::move(reply));
  }
  if (call.command != nullptr && is_page_text_command(call.command->name)) {
    return answer_page_texts(window.shell(), call, std::move(reply));
  }
  // Byte commands queue on the view's answer turns and budget, so a window without a view is
  // refused before any work starts.
  if (is_byte_command(call.command->name)) {
    if (window.view() == nullptr) return reply.reject(kNoWindow);
    return answer_bytes_in_turn(window.view(), window.shell(), call, std::move(reply));
  }
  auto answer = run_command(window.shell().handlers, call);
  if (!answer) return reply.reject(answer.error());
  if (auto* value = std::get_if<json>(&*answer)) return reply.resolve(*value);
  reply.resolve_bytes(std::get<std::vector<std::uint8_t>>(*answer));
}

// The member pointer picks one string_view field of the configured identity; it is copied into a
// std::string so it becomes a JSON string.
template <std::string_view Identity::*Field>
void identity_value(MainWindow& window, const BridgeCall&, PendingReply reply) {
  reply.resolve(std::string(window.shell().config.identity.*Field));
}

// Reports the WebKit library in use as its three version numbers joined by dots.
void shell_version(MainWindow&, const BridgeCall&, PendingReply reply) {
  reply.resolve(std::to_string(webkit_get_major_version()) + "." +
                std::to_string(webkit_get_minor_version()) + "." +
                std::to_string(webkit_get_micro_version()));
}

// A missing or non-string "event" makes at() or get() throw after the reply has already resolved;
// on_message catches and logs it.
void listen(MainWindow& window, const BridgeCall& call, PendingReply reply) {
  const json& args = call.args;
  // Answer first: held-back events must reach a page that already has its unlisten function.
  reply.resolve(nullptr);
  window.events().page_listens(args.at("event").get<std::string>());
}

// The reply comes only after page_stops_listening has run.
void unlisten(MainWindow& window, const BridgeCall& call, PendingReply reply) {
  const json& args = call.args;
  window.events().page_stops_listening(args.at("event").get<std::string>());
  reply.resolve(nullptr);
}

// The reply moves into a shared_ptr so the copyable dialog callback can own it; the scope
// reference stays valid because it lives in the shell's state, not in this frame.
void dialog_open(MainWindow& window, const BridgeCall& call, PendingReply reply) {
  const json& args = call.args;
  if (window.window() == nullptr) return reply.reject(kNoWindow);
  if (args.value("directory", false)) return reply.reject("dialog:open: folders cannot be chosen");
  const bool multiple = args.value("multiple", false);
  auto pending = std::make_shared<PendingReply>(std::move(reply));
  AssetScope& scope = window.shell().state.asset_scope;
  // The chosen paths are allowed in the asset scope before the reply, so the page's next asset
  // request already finds them permitted.
  show_open_dialog(window.window(), args, [pending, multiple, &scope](std::vector<std::string> paths) {
    // The page reads what the user chose through the asset scheme.
    allow_pdf_files(scope, paths);
    // A cancelled or empty choice gives null in both modes; otherwise several paths come back as
    // an array, or the first path alone.
    if (multiple) return pending->resolve(paths.empty() ? json(nullptr) : json(paths));
    pending->resolve(paths.empty() ? json(nullptr) : json(paths.front()));
  });
}

// open_url reports a Status later; a failed one rejects with its error text.
void open_url_op(MainWindow&, const BridgeCall& call, PendingReply reply) {
  const json& args = call.args;
  auto pending = std::make_shared<PendingReply>(std::move(reply));
  open_url(args.at("url").get<std::string>(), [pending](Status status) {
    if (status) return pending->resolve(nullptr);
    pending->reject(status.error());
  });
}

// Other window operations answer once the request is made.
template <void (*Action)(GtkWindow*)>
void window_action(MainWindow& window, const BridgeCall&, PendingReply reply) {
  // Resolves as soon as the action has been requested, without waiting for the window manager.
  if (window.window() == nullptr) return reply.reject(kNoWindow);
  Action(window.window());
  reply.resolve(nullptr);
}

template <json (*Query)(GtkWindow*)>
void window_query(MainWindow& window, const BridgeCall&, PendingReply reply) {
  if (window.window() == nullptr) return reply.reject(kNoWindow);
  reply.resolve(Query(window.window()));
}

json is_fullscreen(GtkWindow* w) { return window_is_fullscreen(w); }
json is_maximized(GtkWindow* w) { return static_cast<bool>(gtk_window_is_maximized(w)); }
json is_visible(GtkWindow* w) { return static_cast<bool>(gtk_widget_is_visible(GTK_WIDGET(w))); }
json is_focused(GtkWindow* w) { return static_cast<bool>(gtk_window_is_active(w)); }
json is_minimized(GtkWindow* w) {
  // An unrealized window has no GdkWindow yet and counts as not minimized.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}
json scale_factor(GtkWindow* w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w)); }
json title(GtkWindow* w) {
  const char* text = gtk_window_get_title(w);
  // A window without a title answers an empty string, not null.
  return text != nullptr ? text : "";
}
// GTK sizes are logical; multiplying by the scale factor gives device pixels, so 800 by 600 at
// scale 2 answers 1600 by 1200.
json inner_size(GtkWindow* w) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  int width = 0;
  int height = 0;
  gtk_window_get_size(w, &width, &height);
  return {{"width", width * scale}, {"height", height * scale}};
}
json outer_position(GtkWindow* w) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  int x = 0;
  int y = 0;
  gtk_window_get_position(w, &x, &y);
  return {{"x", x * scale}, {"y", y * scale}};
}

void maximize(GtkWindow* w) { gtk_window_maximize(w); }
void unmaximize(GtkWindow* w) { gtk_window_unmaximize(w); }

// A state change answers once the window manager has applied it (bounded), so that the page's
// next request (a move after leaving full screen) meets the window in its new state.
void answer_when(GtkWindow* window, GdkWindowState flag, bool wanted, PendingReply reply) {
  // The shared_ptr lets the wait's callback hold the reply for as long as the wait lasts.
  auto pending = std::make_shared<PendingReply>(std::move(reply));
  when_window_state(window, flag, wanted, [pending] { pending->resolve(nullptr); });
}

template <void (*Action)(GtkWindow*), GdkWindowState Flag, bool Wanted>
void window_state_action(MainWindow& window, const BridgeCall&, PendingReply reply) {
  if (window.window() == nullptr) return reply.reject(kNoWindow);
  Action(window.window());
  answer_when(window.window(), Flag, Wanted, std::move(reply));
}
void show(GtkWindow* w) { gtk_widget_show(GTK_WIDGET(w)); }
void set_focus(GtkWindow* w) { gtk_window_present_with_time(w, GDK_CURRENT_TIME); }

// The wait targets the value asked for, so leaving full screen waits for the flag to clear.
void set_fullscreen(MainWindow& window, const BridgeCall& call, PendingReply reply) {
  const json& args = call.args;
  if (window.window() == nullptr) return reply.reject(kNoWindow);
  const bool fullscreen = args.at("fullscreen").get<bool>();
  window_set_fullscreen(window.window(), fullscreen);
  answer_when(window.window(), GDK_WINDOW_STATE_FULLSCREEN, fullscreen, std::move(reply));
}

// Unlike the state changes, a move answers immediately without waiting for the window to be
// placed.
void set_position(MainWindow& window, const BridgeCall& call, PendingReply reply) {
  const json& args = call.args;
  if (window.window() == nullptr) return reply.reject(kNoWindow);
  window_set_position(window.window(), args.at("x").get<double>(), args.at("y").get<double>());
  reply.resolve(nullptr);
}

// Built once on first use; std::less<> lets find() take the op string directly, and any op missing
// here is refused by on_message.
const std::map<std::string, Operation, std::less<>>& operations() {
  static const std::map<std::string, Operation, std::less<>> table{
      {"invoke", invoke},
      {"app:version", identity_value<&Identity::version>},
      {"app:name", identity_value<&Identity::product_name>},
      {"app:identifier", identity_value<&Identity::identifier>},
      {"app:shell_version", shell_version},
      {"event:listen", listen},
      {"event:unlisten", unlisten},
      {"dialog:open", dialog_open},
      {"opener:open_url", open_url_op},
      {"window:is_fullscreen", window_query<is_fullscreen>},
      {"window:set_fullscreen", set_fullscreen},
      {"window:is_maximized", window_query<is_maximized>},
      {"window:maximize", window_state_action<maximize, GDK_WINDOW_STATE_MAXIMIZED, true>},
      {"window:unmaximize", window_state_action<unmaximize, GDK_WINDOW_STATE_MAXIMIZED, false>},
      {"window:set_position", set_position},
      {"window:show", window_action<show>},
      {"window:set_focus", window_action<set_focus>},
      {"window:is_visible", window_query<is_visible>},
      {"window:is_focused", window_query<is_focused>},
      {"window:is_minimized", window_query<is_minimized>},
      {"window:scale_factor", window_query<scale_factor>},
      {"window:title", window_query<title>},
      {"window:inner_size", window_query<inner_size>},
      {"window:outer_position", window_query<outer_position>},
      {"window:current_monitor", window_query<current_monitor>},
      {"window:primary_monitor", window_query<primary_monitor>},
      {"window:available_monitors", window_query<available_monitors>},
  };
  return table;
}

// Returns TRUE on every path, telling WebKit the reply is taken care of; each path either answers
// or hands the reply to an operation.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw,
                    gpointer data) {
  auto& window = *static_cast<MainWindow*>(data);
  PendingReply reply(raw, jsc_value_get_context(value));
  // Refused before it is copied or parsed: a message of tens of megabytes held the main loop
  // for seconds.
  const auto text = bridge_message_text(value);
  if (!text) {
    reply.reject(text.error());
    return TRUE;
  }
  // Anything but an object holding a string "op" is refused.
  const json message = parse_bridge_json(*text);
  if (!message.is_object() || !message.contains("op") || !message["op"].is_string()) {
    reply.reject("bridge: malformed message");
    return TRUE;
  }
  const auto& op = message["op"].get_ref<const std::string&>();
  // A message without "args" gets an empty object, so operations without arguments still pass the
  // check.
  const json args = message.value("args", json::object());
  // The label checked is the view's own, whatever the message claims.
  auto call = check_request(view_label(window.view()), op, args);
  if (!call) {
    reply.reject(call.error());
    return TRUE;
  }
  const auto& table = operations();
  const auto entry = table.find(op);
  if (entry == table.end()) {
    reply.reject("operation not available: " + op);
    return TRUE;
  }
  // nlohmann's at() and get() throw exceptions derived from std::exception for missing or wrongly
  // typed arguments, which ends up here.
  try {
    entry->second(window, *call, std::move(reply));
  } catch (const std::exception& e) {
    // The reply, if still pending, was moved into the operation and rejects on destruction.
    std::fprintf(stderr, "leafmere: %s failed: %s\n", op.c_str(), e.what());
  }
  return TRUE;
}

}  // namespace

// The script goes in at document start so window.__LEAFMERE__ exists before the page's own scripts
// run.
void install_bridge(WebKitUserContentManager* content, MainWindow& window) {
  WebKitUserScript* script = webkit_user_script_new(
      bridge_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager holds its own reference, so the local one is dropped.
  webkit_user_script_unref(script);

  // The signal detail must equal kBridgeHandlerName, or no message reaches on_message; the window
  // is passed as a bare pointer and must outlive the content manager.
  g_signal_connect(content, "script-message-with-reply-received::leafmere",
                   G_CALLBACK(on_message), &window);
  webkit_user_content_manager_register_script_message_handler_with_reply(content,
                                                                          kBridgeHandlerName,
                                                                          nullptr);
}

}  // namespace leafmere
