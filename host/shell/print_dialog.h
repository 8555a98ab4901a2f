#pragma once
// GTK's own print dialog, modal over the reader's window, then the job (print_job.h).
#include <gtk/gtk.h>
#include <poppler.h>

#include <functional>
#include <string>

#include "shell/gobject_ptr.h"
#include "util/result.h"

namespace leafmere {

inline constexpr char kPrinted[] = "printed";
inline constexpr char kPrintCancelled[] = "cancelled";

// kPrinted once the print system has the job, kPrintCancelled when the dialog was closed
// without printing, or the failure's text. Runs once, on the main loop.
using PrintAnswer = std::function<void(Result<std::string>)>;

// `current` is the page on screen, from 0. The dialog remembers the printer and its settings
// from the last print of this run.
void show_print_dialog(GtkWindow* parent, GObjectPtr<PopplerDocument> doc, int current,
                       const std::string& title, PrintAnswer answer);

}  // namespace leafmere
