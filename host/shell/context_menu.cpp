#include "shell/context_menu.h"

#include <vector>

namespace leafmere {
namespace {

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer) {
  const bool over_selection = webkit_hit_test_result_context_is_selection(hit);
  // Removing while walking the list would skip entries; collect first.
  std::vector<WebKitContextMenuItem*> dropped;
  for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (!keeps_menu_entry(webkit_context_menu_item_get_stock_action(entry), over_selection)) {
      dropped.push_back(entry);
    }
  }
  for (WebKitContextMenuItem* entry : dropped) webkit_context_menu_remove(menu, entry);
  // TRUE keeps WebKit from showing anything: an empty menu is no menu.
  return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace

bool keeps_menu_entry(WebKitContextMenuAction action, bool over_selection) {
  return over_selection && action == WEBKIT_CONTEXT_MENU_ACTION_COPY;
}

void attach_context_menu_filter(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace leafmere
