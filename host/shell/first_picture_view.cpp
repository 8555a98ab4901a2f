/*
 * Works out the system's dark preference, injects the first picture as a document-start script,
 * and paints the window and view in the paper colour before the page does. install_first_picture
 * reads the data file and languages, sets launch_document, and returns the picture.
 * paint_paper_until_loaded takes that picture and sets the same colour three ways: the view's
 * background, the server background at realize, and a CSS rule for the window.
 */
#include "shell/first_picture_view.h"

#include <cstdio>
#include <string>

#include "commands/data_file.h"
#include "shell/gobject_ptr.h"
#include "shell/preferred_languages.h"

namespace leafmere {
namespace {

// Case-insensitive suffix test: "Adwaita-dark" and "Adwaita-DARK" match; a name shorter than five
// bytes never does.
bool ends_with_dark(std::string_view name) {
  constexpr std::string_view kDark = "-dark";
  if (name.size() < kDark.size()) return false;
  const std::string_view tail = name.substr(name.size() - kDark.size());
  return g_ascii_strncasecmp(tail.data(), kDark.data(), kDark.size()) == 0;
}

}  // namespace

bool system_prefers_dark() {
  const char* forced = g_getenv("GTK_THEME");
  // A set GTK_THEME decides alone: "Adwaita:dark" is dark, while "Adwaita" is light even when the
  // settings prefer dark.
  if (forced != nullptr) return g_str_has_suffix(forced, ":dark") || ends_with_dark(forced);
  GtkSettings* settings = gtk_settings_get_default();
  // No default settings, as without a display, counts as light.
  if (settings == nullptr) return false;
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  // The theme name comes back as a new string, freed below.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  const bool dark = prefer_dark || (theme != nullptr && ends_with_dark(theme));
  g_free(theme);
  return dark;
}

FirstPicture install_first_picture(WebKitUserContentManager* content, bool launch_document) {
  // A missing or unreadable file reads as empty: the defaults, as the page takes them.
  const Result<std::string> data = load_data();
  FirstPicture picture =
      first_picture_of(data ? *data : std::string(), preferred_language_tags(), system_prefers_dark());
  // Set after first_picture_of, so the script below carries it.
  picture.launch_document = launch_document;
  const std::string source = first_picture_script(picture);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager keeps its own reference to the script.
  webkit_user_script_unref(script);
  return picture;
}

namespace {

// The X server fills a newly mapped window with its background before the toolkit's first
// frame; GTK leaves a toplevel's unset, which the server shows as black (or whatever was
// beneath) for that frame. The paper instead, from the first pixel the window shows.
void set_server_background(GtkWidget* window, gpointer rgba) {
  GdkWindow* native = gtk_widget_get_window(window);
  // Connected after the default realize handler, so the native window normally exists; the check
  // keeps a missing one from being used.
  if (native == nullptr) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(native, static_cast<const GdkRGBA*>(rgba));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

void paint_paper_until_loaded(GtkWindow* window, WebKitWebView* view, const FirstPicture& picture) {
  const PaperColour paper = paper_colour(picture);
  // Channels go from 0–255 to GDK's 0–1 range: 255 becomes 1.0, 128 about 0.502.
  const GdkRGBA rgba{paper.red / 255.0, paper.green / 255.0, paper.blue / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &rgba);
  // The handler owns this copy; the closure notify frees it when the handler is dropped.
  g_signal_connect_data(window, "realize", G_CALLBACK(set_server_background), gdk_rgba_copy(&rgba),
                        reinterpret_cast<GClosureNotify>(+[](gpointer data, GClosure*) {
                          gdk_rgba_free(static_cast<GdkRGBA*>(data));
                        }),
                        G_CONNECT_AFTER);
  char css_text[64];
  std::snprintf(css_text, sizeof css_text, "window { background-color: #%02x%02x%02x; }", paper.red,
                paper.green, paper.blue);
  GObjectPtr<GtkCssProvider> css = adopt_object(gtk_css_provider_new());
  // The style context keeps its own reference to the provider, so `css` may release ours on
  // return.
  gtk_css_provider_load_from_data(css.get(), css_text, -1, nullptr);
  // Application priority ranks above the theme's, so the paper replaces the theme's background.
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(css.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace leafmere
