/*
 * Intercepts the pointer's back and forward buttons on the web view. Both the press and release
 * handlers return TRUE for buttons 8 and 9, which keeps GTK from passing the event on, and the
 * release emits history-step to the page.
 */
#include "shell/pointer_history.h"

#include "shell/page_events.h"

namespace leafmere {

namespace {

// The press is taken too, so WebKit sees neither half of the click.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer) {
  return history_step_of_button(event->button) != 0 ? TRUE : FALSE;
}

gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer data) {
  const int step = history_step_of_button(event->button);
  // Other buttons return FALSE so the view handles them as usual.
  if (step == 0) return FALSE;
  static_cast<PageEvents*>(data)->emit("history-step", step);
  return TRUE;
}

}  // namespace

int history_step_of_button(guint button) {
  if (button == 8) return -1;
  if (button == 9) return 1;
  return 0;
}

void attach_pointer_history(WebKitWebView* view, PageEvents& events) {
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), nullptr);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), &events);
}

}  // namespace leafmere
