#pragma once
// The window "main": a GtkApplicationWindow holding the one web view, with the bridge, the
// navigation policy, the page's events and the guarded close.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "shell/drag_drop.h"
#include "shell/gobject_ptr.h"
#include "shell/page_events.h"
#include "util/run_folder.h"
#include "shell/shell.h"
#include "shell/window_close.h"

namespace leafmere {

class MainWindow {
 public:
  // Builds and shows the window on the start page.
  explicit MainWindow(Shell& shell);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  Shell& shell() { return shell_; }
  // Null once the window is destroyed.
  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  PageEvents& events() { return events_; }

 private:
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                            gpointer self);

  Shell& shell_;
  // Declared before the context, so that it is removed after the context has let it go.
  RunFolder website_data_{"leafmere-webview"};
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  PageEvents events_;
  CloseGuard close_;
  DragDrop drops_;
};

}  // namespace leafmere
