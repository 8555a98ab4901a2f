/*
 * Keeps a copy of a view's label as GObject data under one key. The copy is freed with the view,
 * or when a new label replaces it.
 */
#include "shell/view_label.h"

namespace leafmere {
namespace {
constexpr char kKey[] = "leafmere-window-label";
}

void set_view_label(WebKitWebView* view, std::string_view label) {
  g_object_set_data_full(G_OBJECT(view), kKey, g_strndup(label.data(), label.size()), g_free);
}

std::string view_label(WebKitWebView* view) {
  if (view == nullptr) return {};
  const auto* label = static_cast<const char*>(g_object_get_data(G_OBJECT(view), kKey));
  return label != nullptr ? label : "";
}

}  // namespace leafmere
