#pragma once
// Files dragged onto the window: the page hears "drag-enter", "drag-leave" and "drop", each with
// { paths, position } (physical pixels within the view). The page never sees dropped paths
// itself; WebKit still handles the drop, and the navigation policy keeps it from loading the file.
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "commands/asset_scope.h"
#include "shell/page_events.h"

namespace leafmere {

class DragDrop {
 public:
  DragDrop() = default;
  DragDrop(const DragDrop&) = delete;
  DragDrop& operator=(const DragDrop&) = delete;
  ~DragDrop();

  // `events`, `scope` and `view` must outlive this object, or the view be destroyed first.
  // Dropped paths that are not UTF-8 are named in `scope`, so the page can open them by text.
  void attach(WebKitWebView* view, PageEvents& events, AssetScope& scope);

 private:
  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer self);
  static void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer self);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer self);
  static void on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint,
                      gpointer self);
  static gboolean on_leave_settled(gpointer self);

  void emit(const char* event, int x, int y);
  void cancel_pending_leave();

  WebKitWebView* view_ = nullptr;
  PageEvents* events_ = nullptr;
  AssetScope* scope_ = nullptr;
  std::vector<std::string> paths_;
  bool inside_ = false;
  bool drop_awaits_data_ = false;
  int last_x_ = 0;
  int last_y_ = 0;
  guint pending_leave_ = 0;
};

}  // namespace leafmere
