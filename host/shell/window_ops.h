#pragma once
// The page's operations on its own window and its queries about displays. Positions and
// sizes the page sees are physical pixels (logical × scale factor).
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>


namespace leafmere {

bool window_is_fullscreen(GtkWindow* window);
void window_set_fullscreen(GtkWindow* window, bool fullscreen);
void window_set_position(GtkWindow* window, double x, double y);

// Show, un-minimize and give the input focus: what a forwarded document asks of the window.
void present_window(GtkWindow* window);

// { name, position, size, workArea: { position, size }, scaleFactor }, or null.
nlohmann::json monitor_json(GdkMonitor* monitor);
nlohmann::json current_monitor(GtkWindow* window);
nlohmann::json primary_monitor(GtkWindow* window);
nlohmann::json available_monitors(GtkWindow* window);

}  // namespace leafmere
