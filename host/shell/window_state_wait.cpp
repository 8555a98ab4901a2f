/*
 * Waits for a window state flag to reach a wanted value, then runs a callback. A heap StateWait is
 * shared by three triggers: the window-state-event handler, the destroy handler and a timeout.
 * Whichever fires first calls finish. finish disconnects both handlers, removes the timer if it is
 * still pending, frees the wait and runs done.
 */
#include "shell/window_state_wait.h"

#include <memory>

namespace leafmere {
namespace {

struct StateWait {
  GtkWindow* window;
  GdkWindowState flag;
  bool wanted;
  std::function<void()> done;
  gulong state_handler = 0;
  gulong destroy_handler = 0;
  guint timer = 0;
};

void finish(StateWait* raw) {
  // The wait is freed when this returns. Both handlers and the timer are removed first, so no
  // other trigger can reach the freed pointer.
  std::unique_ptr<StateWait> wait(raw);
  g_signal_handler_disconnect(wait->window, wait->state_handler);
  g_signal_handler_disconnect(wait->window, wait->destroy_handler);
  // on_timeout sets timer to zero before calling here, because its own source ends by returning
  // G_SOURCE_REMOVE.
  if (wait->timer != 0) g_source_remove(wait->timer);
  wait->done();
}

bool has_state(GtkWindow* window, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr && (gdk_window_get_state(gdk) & flag) != 0;
}

gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* wait = static_cast<StateWait*>(data);
  if (((event->new_window_state & wait->flag) != 0) == wait->wanted) finish(wait);
  // Returning FALSE lets other handlers still see the event.
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) { finish(static_cast<StateWait*>(data)); }

gboolean on_timeout(gpointer data) {
  auto* wait = static_cast<StateWait*>(data);
  wait->timer = 0;
  finish(wait);
  return G_SOURCE_REMOVE;
}

}  // namespace

void when_window_state(GtkWindow* window, GdkWindowState flag, bool wanted,
                       std::function<void()> done) {
  // An unmapped window gets no state events, so waiting could only end at the timeout. done runs
  // at once instead.
  if (has_state(window, flag) == wanted || !gtk_widget_get_mapped(GTK_WIDGET(window))) {
    done();
    return;
  }
  auto wait = std::make_unique<StateWait>(StateWait{window, flag, wanted, std::move(done)});
  StateWait* raw = wait.release();  // owned by its signal handlers until finish()
  raw->state_handler = g_signal_connect(window, "window-state-event", G_CALLBACK(on_state), raw);
  raw->destroy_handler = g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw);
  raw->timer = g_timeout_add(kWindowStateTimeoutMs, on_timeout, raw);
}

}  // namespace leafmere
