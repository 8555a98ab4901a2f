#include "app/permissions.h"

#include <array>

namespace leafmere {
namespace {

constexpr std::array<std::string_view, 1> kMain{"main"};

// The arguments of the operations that take any; the others take none (extra keys are ignored).
constexpr ArgSpec kEvent[] = {{"event", ArgKind::Text}};
constexpr ArgSpec kFullscreen[] = {{"fullscreen", ArgKind::Boolean}};
constexpr ArgSpec kPosition[] = {{"x", ArgKind::Number}, {"y", ArgKind::Number}};
constexpr ArgSpec kUrl[] = {{"url", ArgKind::Text}};
constexpr ArgSpec kDialogOpen[] = {
    {"title", ArgKind::Text, false},
    {"multiple", ArgKind::Boolean, false},
    {"directory", ArgKind::Boolean, false},
};

// An operation granted to "main" that the shell carries out.
constexpr Permission built(std::string_view operation, std::span<const ArgSpec> args = {}) {
  return {operation, kMain, true, args};
}

// An operation granted to "main" that the shell does not carry out: it answers
// "operation not available: <operation>".
constexpr Permission granted(std::string_view operation) { return {operation, kMain, false, {}}; }

// Operations are named "family:operation". "invoke" carries the commands of the command
// table, which checks them further. The file dialog's save, message, ask and confirm and the
// window's minimize and close are deliberately absent.
constexpr Permission kTable[] = {
    built("invoke"),
    // application
    built("app:version"),
    built("app:name"),
    built("app:shell_version"),
    built("app:identifier"),
    granted("app:package_type"),
    granted("app:register_listener"),
    granted("app:remove_listener"),
    granted("app:supports_multiple_windows"),
    // events
    granted("event:emit"),
    granted("event:emit_to"),
    built("event:listen", kEvent),
    built("event:unlisten", kEvent),
    // images
    granted("image:new"),
    granted("image:from_bytes"),
    granted("image:from_path"),
    granted("image:rgba"),
    granted("image:size"),
    // menus
    granted("menu:new"),
    granted("menu:append"),
    granted("menu:prepend"),
    granted("menu:insert"),
    granted("menu:remove"),
    granted("menu:remove_at"),
    granted("menu:items"),
    granted("menu:get"),
    granted("menu:text"),
    granted("menu:set_text"),
    granted("menu:set_icon"),
    granted("menu:is_checked"),
    granted("menu:set_checked"),
    granted("menu:is_enabled"),
    granted("menu:set_enabled"),
    granted("menu:set_accelerator"),
    granted("menu:popup"),
    granted("menu:set_as_app_menu"),
    granted("menu:set_as_window_menu"),
    // paths
    granted("path:basename"),
    granted("path:dirname"),
    granted("path:extname"),
    granted("path:is_absolute"),
    granted("path:join"),
    granted("path:normalize"),
    granted("path:resolve"),
    granted("path:resolve_directory"),
    // resources
    granted("resources:close"),
    // tray
    granted("tray:new"),
    granted("tray:get_by_id"),
    granted("tray:remove_by_id"),
    granted("tray:set_icon"),
    granted("tray:set_menu"),
    granted("tray:set_title"),
    granted("tray:set_tooltip"),
    granted("tray:set_visible"),
    granted("tray:set_temp_dir_path"),
    granted("tray:set_show_menu_on_left_click"),
    // web views
    granted("webview:get_all_webviews"),
    granted("webview:webview_position"),
    granted("webview:webview_size"),
    granted("webview:internal_toggle_devtools"),
    // window queries
    granted("window:get_all_windows"),
    built("window:scale_factor"),
    granted("window:inner_position"),
    built("window:outer_position"),
    built("window:inner_size"),
    granted("window:outer_size"),
    built("window:is_fullscreen"),
    built("window:is_minimized"),
    built("window:is_maximized"),
    built("window:is_focused"),
    granted("window:is_decorated"),
    granted("window:is_resizable"),
    granted("window:is_maximizable"),
    granted("window:is_minimizable"),
    granted("window:is_closable"),
    built("window:is_visible"),
    granted("window:is_enabled"),
    granted("window:is_always_on_top"),
    built("window:title"),
    granted("window:theme"),
    built("window:current_monitor"),
    built("window:primary_monitor"),
    built("window:available_monitors"),
    granted("window:monitor_from_point"),
    granted("window:cursor_position"),
    granted("window:activity_name"),
    granted("window:scene_identifier"),
    granted("window:internal_toggle_maximize"),
    // window actions
    built("window:set_focus"),
    built("window:set_fullscreen", kFullscreen),
    built("window:set_position", kPosition),
    built("window:show"),
    built("window:maximize"),
    built("window:unmaximize"),
    // file dialog
    built("dialog:open", kDialogOpen),
    // URL opener (which addresses: see opener_scope)
    built("opener:open_url", kUrl),
};

}  // namespace

std::span<const Permission> permission_table() { return kTable; }

const Permission* find_permission(std::string_view operation) {
  for (const auto& permission : kTable) {
    if (permission.operation == operation) return &permission;
  }
  return nullptr;
}

bool is_permitted(std::string_view label, std::string_view operation) {
  const Permission* permission = find_permission(operation);
  if (permission == nullptr) return false;
  for (const auto granted_label : permission->labels) {
    if (granted_label == label) return true;
  }
  return false;
}

}  // namespace leafmere
