#pragma once
// The first picture's language and paper, handed to the page at document start (see
// app/first_picture.h), and the paper the window shows before the page paints.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/first_picture.h"

namespace leafmere {

// The system's dark preference as the web view sees it: GTK's "prefer dark" setting, or a dark
// theme variant (a theme name ending in "-dark", or GTK_THEME naming one with ":dark").
bool system_prefers_dark();

// Reads the data file and the user's languages; adds the document-start script to `content`
// (before the bridge's, so it runs first) and answers the picture it describes.
FirstPicture install_first_picture(WebKitUserContentManager* content, bool launch_document);

// Until the interface first paints, the window shows its own background in the first
// picture's paper, not the theme's grey (or black under a dark theme).
void paint_paper_until_loaded(GtkWindow* window, WebKitWebView* view, const FirstPicture& picture);

}  // namespace leafmere
