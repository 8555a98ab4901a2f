/*
 * Intercepts a window's close so the page's before-close script can run while the window is
 * hidden. A close moves phase_ from Open to Waiting, starts the script with a cancellable, arms a
 * timeout and hides the window. The script's answer, the timeout, or the notice dialog's response
 * or timer each lead to finish. finish moves to Closing, removes the timers, cancels the call,
 * destroys the dialog and destroys the window. In Closing, delete-events are no longer stopped.
 */
#include "shell/window_close.h"

#include <algorithm>
#include <cstdio>

namespace leafmere {
namespace {

// Runs as the body of an async function. A page hook may answer true, or a string that
// on_page_done shows as a notice. Without the hook, the answer is true.
constexpr char kBeforeClose[] =
    "const host = window.__LEAFMERE__;\n"
    "if (host && typeof host.__beforeClose === 'function') return await host.__beforeClose();\n"
    "return true;";

}  // namespace

// Removes pending sources and cancels the page call. The page callback then stops at its cancelled
// check without touching the freed guard.
CloseGuard::~CloseGuard() {
  if (timeout_ != 0) g_source_remove(timeout_);
  if (notice_timeout_ != 0) g_source_remove(notice_timeout_);
  if (notice_ != nullptr) gtk_widget_destroy(notice_);
  if (cancel_) g_cancellable_cancel(cancel_.get());
}

void CloseGuard::attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), this);
}

gboolean CloseGuard::on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  auto* guard = static_cast<CloseGuard*>(self);
  switch (guard->phase_) {
    case Phase::Closing:
      return FALSE;
    case Phase::Waiting:
      return TRUE;  // a second click while the page finishes changes nothing
    case Phase::Open:
      break;
  }
  guard->phase_ = Phase::Waiting;
  guard->cancel_ = adopt_object(g_cancellable_new());
  webkit_web_view_call_async_javascript_function(guard->view_, kBeforeClose, -1, nullptr,
                                                 nullptr, nullptr, guard->cancel_.get(),
                                                 on_page_done, guard);
  // The timeout bounds the wait. When it fires, finish cancels the page call still outstanding.
  guard->timeout_ = g_timeout_add(kBeforeCloseTimeoutMs, on_timeout, guard);
  gtk_widget_hide(GTK_WIDGET(guard->window_));
  return TRUE;
}

void CloseGuard::on_page_done(GObject* view, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) failure = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, &failure);
  // Cancellation comes only from finish or the destructor. The guard may already be gone then, so
  // it is not touched.
  if (failure != nullptr && g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  if (failure != nullptr) {
    std::fprintf(stderr, "leafmere: before close failed: %s\n", failure->message);
  }
  auto* guard = static_cast<CloseGuard*>(self);
  // Only a string that arrives while Waiting shows a notice. Every other outcome goes to finish,
  // which does nothing unless still Waiting.
  if (value != nullptr && jsc_value_is_string(value) && guard->phase_ == Phase::Waiting) {
    g_autofree char* text = jsc_value_to_string(value);
    guard->show_notice(text);
    return;
  }
  guard->finish();
}

void CloseGuard::show_notice(const char* text) {
  // The close timeout is dropped here. From now on, the notice's own 30-second timer bounds the
  // wait.
  if (timeout_ != 0) {
    g_source_remove(timeout_);
    timeout_ = 0;
  }
  std::fprintf(stderr, "leafmere: closing with unsaved changes: %s\n", text);
  // g_utf8_substring counts characters, not bytes. A 1000-character text is cut to 600 characters
  // without splitting a multibyte sequence.
  g_autofree char* shown = g_utf8_substring(text, 0, std::min(g_utf8_strlen(text, -1), kCloseNoticeMaxChars));
  // Plain text: the dialog reads no markup from the page.
  notice_ = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_CLOSE,
                                   "%s", shown);
  gtk_window_set_title(GTK_WINDOW(notice_), gtk_window_get_title(window_));
  g_signal_connect(notice_, "response", G_CALLBACK(on_notice_response), this);
  notice_timeout_ = g_timeout_add(kCloseNoticeTimeoutMs, on_notice_timeout, this);
  gtk_widget_show(notice_);
}

void CloseGuard::on_notice_response(GtkDialog*, gint, gpointer self) {
  static_cast<CloseGuard*>(self)->finish();
}

gboolean CloseGuard::on_notice_timeout(gpointer self) {
  auto* guard = static_cast<CloseGuard*>(self);
  guard->notice_timeout_ = 0;
  guard->finish();
  return G_SOURCE_REMOVE;
}

gboolean CloseGuard::on_timeout(gpointer self) {
  auto* guard = static_cast<CloseGuard*>(self);
  guard->timeout_ = 0;
  std::fprintf(stderr, "leafmere: the page did not finish closing in time; closing anyway\n");
  guard->finish();
  return G_SOURCE_REMOVE;
}

void CloseGuard::finish() {
  // The page answer, the close timeout, the dialog response and the notice timer can each call
  // this. Only the first call acts.
  if (phase_ != Phase::Waiting) return;
  phase_ = Phase::Closing;
  if (timeout_ != 0) {
    g_source_remove(timeout_);
    timeout_ = 0;
  }
  if (cancel_) g_cancellable_cancel(cancel_.get());
  if (notice_timeout_ != 0) {
    g_source_remove(notice_timeout_);
    notice_timeout_ = 0;
  }
  // notice_ is cleared first, so the destructor will not destroy the dialog a second time.
  if (notice_ != nullptr) {
    GtkWidget* notice = notice_;
    notice_ = nullptr;
    gtk_widget_destroy(notice);
  }
  if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

}  // namespace leafmere
