#pragma once
// One print job: the chosen pages of a document drawn by poppler into the job's own cairo
// surface at the printer's paper size (a PDF surface where the printer takes PDF, so text stays
// text with its fonts embedded), then sent. The page's own pixels are never what is printed.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <poppler.h>

#include <functional>
#include <string>

#include "shell/gobject_ptr.h"
#include "util/result.h"

namespace leafmere {

using PrintSent = std::function<void(Status)>;

// Draws one page per turn of the main loop, so the reader goes on answering while a long
// document is prepared, then hands the job to the print system. `current` is the page on
// screen, from 0 ("current page" in the dialog). `sent` runs once, on the main loop, when the
// print system has taken the job or it failed.
void start_print_job(GObjectPtr<PopplerDocument> doc, GtkPrinter* printer,
                     GtkPrintSettings* settings, GtkPageSetup* page_setup, int current,
                     const std::string& title, PrintSent sent);

}  // namespace leafmere
