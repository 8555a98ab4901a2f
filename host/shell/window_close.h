#pragma once
// Closing the window lets the page finish its before-close work first (the store's flush, so a
// change made just before closing reaches the data file). The window goes off screen at once, as
// the user asked; the process waits for the page out of sight, bounded so that a stuck page
// cannot keep it running. The bound is generous: a page busy with a large document on a loaded
// machine can take well over a second to answer, and giving up then loses the last change.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gobject_ptr.h"

namespace leafmere {

inline constexpr guint kBeforeCloseTimeoutMs = 5000;
// How long the notice of changes that could not be saved stays when nobody dismisses it: the
// process ends then all the same, and never waits on a person who has walked away.
inline constexpr guint kCloseNoticeTimeoutMs = 30000;
// The page's notice is shown as plain text, at most this many characters of it.
inline constexpr glong kCloseNoticeMaxChars = 600;

class CloseGuard {
 public:
  CloseGuard() = default;
  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;
  ~CloseGuard();

  // Takes over the window's delete-event. Both must outlive the guard or be destroyed
  // through it.
  void attach(GtkWindow* window, WebKitWebView* view);

  // The page is done, or the wait is over: destroy the window.
  void finish();

 private:
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static void on_page_done(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean on_timeout(gpointer self);
  static gboolean on_notice_timeout(gpointer self);
  static void on_notice_response(GtkDialog*, gint, gpointer self);

  // The page answered a text for the user: a dialog of its own (the window is already off
  // screen), and the window goes when it is dismissed or its time is up.
  void show_notice(const char* text);

  enum class Phase { Open, Waiting, Closing };
  Phase phase_ = Phase::Open;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  guint timeout_ = 0;
  GObjectPtr<GCancellable> cancel_;
  GtkWidget* notice_ = nullptr;
  guint notice_timeout_ = 0;
};

}  // namespace leafmere
