#include "app/permissions.h"

#include <array>

namespace leafmere {
namespace {

constexpr std::array<std::string_view, 1> kMain{"main"};

// Operations are named "family:operation". "invoke" carries the commands of the command
// table, which checks them further. The file dialog's save, message, ask and confirm and the
// window's minimize and close are deliberately absent.
constexpr Permission kTable[] = {
    {"invoke", kMain},
    // application
    {"app:version", kMain},
    {"app:name", kMain},
    {"app:shell_version", kMain},
    {"app:identifier", kMain},
    {"app:package_type", kMain},
    {"app:register_listener", kMain},
    {"app:remove_listener", kMain},
    {"app:supports_multiple_windows", kMain},
    // events
    {"event:emit", kMain},
    {"event:emit_to", kMain},
    {"event:listen", kMain},
    {"event:unlisten", kMain},
    // images
    {"image:new", kMain},
    {"image:from_bytes", kMain},
    {"image:from_path", kMain},
    {"image:rgba", kMain},
    {"image:size", kMain},
    // menus
    {"menu:new", kMain},
    {"menu:append", kMain},
    {"menu:prepend", kMain},
    {"menu:insert", kMain},
    {"menu:remove", kMain},
    {"menu:remove_at", kMain},
    {"menu:items", kMain},
    {"menu:get", kMain},
    {"menu:text", kMain},
    {"menu:set_text", kMain},
    {"menu:set_icon", kMain},
    {"menu:is_checked", kMain},
    {"menu:set_checked", kMain},
    {"menu:is_enabled", kMain},
    {"menu:set_enabled", kMain},
    {"menu:set_accelerator", kMain},
    {"menu:popup", kMain},
    {"menu:set_as_app_menu", kMain},
    {"menu:set_as_window_menu", kMain},
    // paths
    {"path:basename", kMain},
    {"path:dirname", kMain},
    {"path:extname", kMain},
    {"path:is_absolute", kMain},
    {"path:join", kMain},
    {"path:normalize", kMain},
    {"path:resolve", kMain},
    {"path:resolve_directory", kMain},
    // resources
    {"resources:close", kMain},
    // tray
    {"tray:new", kMain},
    {"tray:get_by_id", kMain},
    {"tray:remove_by_id", kMain},
    {"tray:set_icon", kMain},
    {"tray:set_menu", kMain},
    {"tray:set_title", kMain},
    {"tray:set_tooltip", kMain},
    {"tray:set_visible", kMain},
    {"tray:set_temp_dir_path", kMain},
    {"tray:set_show_menu_on_left_click", kMain},
    // web views
    {"webview:get_all_webviews", kMain},
    {"webview:webview_position", kMain},
    {"webview:webview_size", kMain},
    {"webview:internal_toggle_devtools", kMain},
    // window queries
    {"window:get_all_windows", kMain},
    {"window:scale_factor", kMain},
    {"window:inner_position", kMain},
    {"window:outer_position", kMain},
    {"window:inner_size", kMain},
    {"window:outer_size", kMain},
    {"window:is_fullscreen", kMain},
    {"window:is_minimized", kMain},
    {"window:is_maximized", kMain},
    {"window:is_focused", kMain},
    {"window:is_decorated", kMain},
    {"window:is_resizable", kMain},
    {"window:is_maximizable", kMain},
    {"window:is_minimizable", kMain},
    {"window:is_closable", kMain},
    {"window:is_visible", kMain},
    {"window:is_enabled", kMain},
    {"window:is_always_on_top", kMain},
    {"window:title", kMain},
    {"window:theme", kMain},
    {"window:current_monitor", kMain},
    {"window:primary_monitor", kMain},
    {"window:available_monitors", kMain},
    {"window:monitor_from_point", kMain},
    {"window:cursor_position", kMain},
    {"window:activity_name", kMain},
    {"window:scene_identifier", kMain},
    {"window:internal_toggle_maximize", kMain},
    // window actions
    {"window:set_focus", kMain},
    {"window:set_fullscreen", kMain},
    {"window:set_position", kMain},
    {"window:show", kMain},
    {"window:maximize", kMain},
    {"window:unmaximize", kMain},
    // file dialog
    {"dialog:open", kMain},
    // URL opener (which addresses: see opener_scope)
    {"opener:open_url", kMain},
};

}  // namespace

std::span<const Permission> permission_table() { return kTable; }

bool is_permitted(std::string_view label, std::string_view operation) {
  for (const auto& permission : kTable) {
    if (permission.operation != operation) continue;
    for (const auto granted : permission.labels) {
      if (granted == label) return true;
    }
    return false;
  }
  return false;
}

}  // namespace leafmere
