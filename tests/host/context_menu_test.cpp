/*
 * Checks that keeps_menu_entry, given a context menu action and whether text is selected, keeps
 * only copy over a selection and drops every other listed action in either state.
 */
#include "shell/context_menu.h"

#include <gtest/gtest.h>

namespace leafmere {
namespace {

TEST(ContextMenu, KeepsCopyOverASelectionAndNothingElse) {
  EXPECT_TRUE(keeps_menu_entry(WEBKIT_CONTEXT_MENU_ACTION_COPY, true));
  EXPECT_FALSE(keeps_menu_entry(WEBKIT_CONTEXT_MENU_ACTION_COPY, false));
  // Navigation, the inspector, links, pictures, downloads and editing never stay.
  for (WebKitContextMenuAction action :
       {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
        WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
        WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION,
        WEBKIT_CONTEXT_MENU_ACTION_CUSTOM}) {
    // Both selection states are tried, so no listed action stays just because text is selected.
    EXPECT_FALSE(keeps_menu_entry(action, true)) << action;
    EXPECT_FALSE(keeps_menu_entry(action, false)) << action;
  }
}

}  // namespace
}  // namespace leafmere
