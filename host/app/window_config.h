/*
 * Holds the main window's settings as one constant aggregate; its label "main" is the label the
 * permission table grants operations to.
 */
#pragma once
// The one window the application opens, as data.
#include <string_view>

namespace leafmere {

// Every member is a view or a plain value, so a WindowConfig can be a constexpr constant.
struct WindowConfig {
  std::string_view label;
  std::string_view start_page;  // within the embedded interface
  std::string_view title;
  int width;  // inner size, logical pixels
  int height;
  int min_width;
  int min_height;
  bool resizable;
  bool maximizable;
  bool minimizable;
  bool closable;
  bool decorations;
  bool centered;
  bool visible;
  bool focused;
  bool fullscreen;
  bool maximized;
  bool always_on_top;
  bool file_drop;
  bool zoom_shortcuts;
  bool private_browsing;
  bool developer_tools;
};

// Designated initializers must follow the declaration order; a field left out is initialized to
// false or zero.
inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .start_page = "index.html",
    .title = "Leafmere",
    .width = 1100,
    .height = 800,
    .min_width = 640,
    .min_height = 480,
    .resizable = true,
    .maximizable = true,
    .minimizable = true,
    .closable = true,
    .decorations = true,
    .centered = true,
    .visible = true,
    .focused = true,
    .fullscreen = false,
    .maximized = false,
    .always_on_top = false,
    .file_drop = true,
    .zoom_shortcuts = false,
    .private_browsing = false,
    .developer_tools = false,
};

}  // namespace leafmere
