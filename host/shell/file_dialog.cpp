/*
 * Shows a native open dialog built from the page's options and reports the chosen local paths once
 * it closes. show_open_dialog sets the title, multiple choice and filters, then releases a heap
 * OpenDialog as the response handler's data. That OpenDialog keeps the dialog's reference and the
 * callback alive meanwhile. on_response takes ownership back, collects paths only on accept,
 * disconnects itself and calls `done`.
 */
#include "shell/file_dialog.h"

#include <memory>

#include "shell/gobject_ptr.h"

namespace leafmere {
namespace {

// Owned by the response handler from connection until on_response reclaims it; `dialog` keeps the
// chooser alive while it is shown.
struct OpenDialog {
  GObjectPtr<GtkFileChooserNative> dialog;
  DialogDone done;
};

// "pdf" → "*.[pP][dD][fF]": file names are matched case-sensitively, extensions should not be.
std::string case_free_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(g_ascii_tolower(c));
      pattern += static_cast<char>(g_ascii_toupper(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  const auto filters = options.find("filters");
  bool any = false;
  if (filters != options.end() && filters->is_array()) {
    for (const auto& filter_def : *filters) {
      // Entries that are not objects add no filter and do not count toward `any`.
      if (!filter_def.is_object()) continue;
      GtkFileFilter* filter = gtk_file_filter_new();
      const auto name = filter_def.find("name");
      // A filter without a string name is shown with an empty name.
      gtk_file_filter_set_name(filter, name != filter_def.end() && name->is_string()
                                           ? name->get_ref<const std::string&>().c_str()
                                           : "");
      const auto extensions = filter_def.find("extensions");
      if (extensions != filter_def.end() && extensions->is_array()) {
        for (const auto& ext : *extensions) {
          if (!ext.is_string()) continue;
          const auto& text = ext.get_ref<const std::string&>();
          // A lone "*" stays a bare "*" so it matches every name; through case_free_pattern it
          // would become "*.[*]".
          gtk_file_filter_add_pattern(filter, text == "*" ? "*" : case_free_pattern(text).c_str());
        }
      }
      gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
      // Counted even when it has no usable extension, so the PDF fallback is then skipped.
      any = true;
    }
  }
  // Only when the page gave no object filters does the dialog offer the built-in PDF one.
  if (!any) {
    GtkFileFilter* pdf = gtk_file_filter_new();
    gtk_file_filter_set_name(pdf, "PDF");
    gtk_file_filter_add_pattern(pdf, case_free_pattern("pdf").c_str());
    gtk_file_chooser_add_filter(chooser, pdf);
  }
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "All files");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(chooser, all);
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_files(chooser);
  for (GSList* item = files; item != nullptr; item = item->next) {
    // Files with no local path yield null and are left out.
    g_autofree char* path = g_file_get_path(G_FILE(item->data));
    if (path != nullptr) paths.emplace_back(path);
  }
  g_slist_free_full(files, g_object_unref);
  return paths;
}

void on_response(GtkNativeDialog* native, gint response, gpointer data) {
  // Reclaims the OpenDialog released at connection; it and its dialog reference go when this
  // returns, after `done` has run.
  std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(native));
  // A later response would otherwise reach the OpenDialog freed at the end of this call.
  g_signal_handlers_disconnect_by_data(native, data);
  // Anything but accept, such as cancel or close, passes an empty list.
  open->done(std::move(paths));
}

}  // namespace

void show_open_dialog(GtkWindow* parent, const nlohmann::json& options, DialogDone done) {
  const auto title = options.find("title");
  const std::string text =
      title != options.end() && title->is_string() ? title->get<std::string>() : "Open";
  auto open = std::make_unique<OpenDialog>();
  open->dialog = adopt_object(gtk_file_chooser_native_new(
      text.c_str(), parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
  open->done = std::move(done);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(open->dialog.get());
  const auto multiple = options.find("multiple");
  gtk_file_chooser_set_select_multiple(
      chooser, multiple != options.end() && multiple->is_boolean() && multiple->get<bool>());
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, options);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(open->dialog.get()), TRUE);

  GtkNativeDialog* native = GTK_NATIVE_DIALOG(open->dialog.get());
  // Ownership passes to the signal data here; on_response takes it back.
  g_signal_connect(native, "response", G_CALLBACK(on_response), open.release());
  gtk_native_dialog_show(native);
}

}  // namespace leafmere
