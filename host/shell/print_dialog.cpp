/*
 * Shows GTK's Unix print dialog for a document and answers once. A single heap DialogRun is shared
 * by the response and destroy handlers; whichever fires first takes ownership and disconnects
 * both, so the other never sees it. An OK with a printer, settings and page setup starts a print
 * job, whose result becomes the answer. Anything else answers kPrintCancelled or an error. The
 * chosen settings and page setup are kept in function-level statics and offered to the next dialog
 * in the same process.
 */
#include "shell/print_dialog.h"

#include <glib/gi18n.h>
#include <gtk/gtkunixprint.h>

#include <memory>

#include "shell/print_job.h"

namespace leafmere {
namespace {

struct DialogRun {
  GObjectPtr<PopplerDocument> doc;
  int current = 0;
  std::string title;
  PrintAnswer answer;
};

// The last choices of this run, offered again by the next dialog.
GObjectPtr<GtkPrintSettings>& last_settings() {
  static GObjectPtr<GtkPrintSettings> settings;
  return settings;
}
GObjectPtr<GtkPageSetup>& last_page_setup() {
  static GObjectPtr<GtkPageSetup> setup;
  return setup;
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<DialogRun> run(static_cast<DialogRun*>(data));
  // Disconnecting by data removes both handlers, so the destroy that follows below cannot free run
  // a second time.
  g_signal_handlers_disconnect_by_data(dialog, data);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  if (response != GTK_RESPONSE_OK) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
    return run->answer(std::string(kPrintCancelled));
  }
  // The printer and page setup are borrowed from the dialog and referenced here, while the
  // settings come back as a new reference and are adopted. All three are taken before the dialog
  // is destroyed.
  GObjectPtr<GtkPrinter> printer = share_object(gtk_print_unix_dialog_get_selected_printer(unix_dialog));
  GObjectPtr<GtkPrintSettings> settings = adopt_object(gtk_print_unix_dialog_get_settings(unix_dialog));
  GObjectPtr<GtkPageSetup> setup = share_object(gtk_print_unix_dialog_get_page_setup(unix_dialog));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  if (!printer || !settings || !setup) return run->answer(error("print: no printer was chosen"));
  last_settings() = share_object(settings.get());
  last_page_setup() = share_object(setup.get());
  // The answer is moved into the job's callback, because run is freed when this handler returns.
  auto answer = std::move(run->answer);
  start_print_job(std::move(run->doc), printer.get(), settings.get(), setup.get(), run->current,
                  run->title, [answer](Status status) {
                    if (!status) return answer(error(status.error()));
                    answer(std::string(kPrinted));
                  });
}

// The window went with the dialog still open (closing the reader): nothing was printed.
void on_destroy(GtkWidget* dialog, gpointer data) {
  std::unique_ptr<DialogRun> run(static_cast<DialogRun*>(data));
  g_signal_handlers_disconnect_by_data(dialog, data);
  run->answer(std::string(kPrintCancelled));
}

}  // namespace

void show_print_dialog(GtkWindow* parent, GObjectPtr<PopplerDocument> doc, int current,
                       const std::string& title, PrintAnswer answer) {
  // GTK's own word for the title, in the user's language.
  GtkWidget* dialog = gtk_print_unix_dialog_new(g_dgettext("gtk30", "Print"), parent);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // When the parent window is destroyed, the dialog emits destroy, which on_destroy turns into a
  // cancellation.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // What the job does itself for printers that do not (print_job.cpp); no preview, no n-up.
  gtk_print_unix_dialog_set_manual_capabilities(
      unix_dialog, static_cast<GtkPrintCapabilities>(
                       GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                       GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                       GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_GENERATE_PDF |
                       GTK_PRINT_CAPABILITY_GENERATE_PS));
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  if (last_settings()) {
    // A range or "current page" belongs to the document it was chosen for.
    GObjectPtr<GtkPrintSettings> settings = adopt_object(gtk_print_settings_copy(last_settings().get()));
    gtk_print_settings_set_print_pages(settings.get(), GTK_PRINT_PAGES_ALL);
    gtk_print_unix_dialog_set_settings(unix_dialog, settings.get());
  }
  if (last_page_setup()) gtk_print_unix_dialog_set_page_setup(unix_dialog, last_page_setup().get());
  gtk_print_unix_dialog_set_current_page(unix_dialog, current);

  auto run = std::make_unique<DialogRun>();
  run->doc = std::move(doc);
  run->current = current;
  run->title = title;
  run->answer = std::move(answer);
  // Ownership passes to the two signal handlers; the one that runs first frees it.
  gpointer data = run.release();
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), data);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), data);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace leafmere
