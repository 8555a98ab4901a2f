/*
 * Carries out the page's window operations through GTK and describes monitors as JSON. GDK works
 * in logical pixels. Each rectangle sent to the page is multiplied by the scale factor, and each
 * position coming from the page is divided by it. A scale below 1 is treated as 1. All monitor
 * queries build their entries through monitor_json, which gives null for a missing monitor.
 */
#include "shell/window_ops.h"

#include <algorithm>
#include <cmath>

namespace leafmere {
namespace {

// Example: a logical 1280×800 rectangle at (10,20) on a scale-2 monitor becomes position {20,40}
// and size {2560,1600}.
nlohmann::json rect_json(const GdkRectangle& r, int scale) {
  return {{"position", {{"x", r.x * scale}, {"y", r.y * scale}}},
          {"size", {{"width", r.width * scale}, {"height", r.height * scale}}}};
}

GdkDisplay* display_of(GtkWindow* window) { return gtk_widget_get_display(GTK_WIDGET(window)); }

}  // namespace

bool window_is_fullscreen(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // Before the window is realized there is no GdkWindow, so it reads as not full screen.
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void window_set_fullscreen(GtkWindow* window, bool fullscreen) {
  if (fullscreen) {
    // These calls are requests to the window manager. The state changes later, so
    // window_is_fullscreen may still report the old state right after.
    gtk_window_fullscreen(window);
  } else {
    gtk_window_unfullscreen(window);
  }
}

void window_set_position(GtkWindow* window, double x, double y) {
  // Example: x 1921 at scale 2 gives 960.5. lround rounds halves away from zero, so the window
  // moves to logical 961.
  const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window)));
  gtk_window_move(window, static_cast<int>(std::lround(x / scale)),
                  static_cast<int>(std::lround(y / scale)));
}

void present_window(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_deiconify(window);
  gtk_window_present_with_time(window, GDK_CURRENT_TIME);
}

nlohmann::json monitor_json(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle geometry;
  GdkRectangle workarea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workarea);
  const char* model = gdk_monitor_get_model(monitor);
  nlohmann::json out = rect_json(geometry, scale);
  out["name"] = model != nullptr ? nlohmann::json(model) : nlohmann::json(nullptr);
  out["workArea"] = rect_json(workarea, scale);
  out["scaleFactor"] = scale;
  return out;
}

nlohmann::json current_monitor(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // An unrealized window has no monitor to report, so the page receives null.
  if (gdk == nullptr) return nullptr;
  return monitor_json(gdk_display_get_monitor_at_window(display_of(window), gdk));
}

nlohmann::json primary_monitor(GtkWindow* window) {
  GdkDisplay* display = display_of(window);
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  // X servers without a primary output (plain Xvfb) still have a first monitor.
  if (primary == nullptr && gdk_display_get_n_monitors(display) > 0) {
    primary = gdk_display_get_monitor(display, 0);
  }
  return monitor_json(primary);
}

nlohmann::json available_monitors(GtkWindow* window) {
  GdkDisplay* display = display_of(window);
  nlohmann::json list = nlohmann::json::array();
  // The array gets one entry per monitor index from 0 to n-1, in GDK's order.
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
  }
  return list;
}

}  // namespace leafmere
