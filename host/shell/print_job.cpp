/*
 * Prints one document through a GtkPrintJob built from the dialog's printer, settings and page
 * setup. start_print_job makes the job, takes its cairo surface and paper size, and works out the
 * page list from the job's choices through order_of and pages_to_print. A JobRun then travels by
 * raw pointer through the idle callback draw_next, which draws one page per call. After the last
 * page it finishes the surface and sends the job. on_sent, or a surface error in draw_next, takes
 * the run back and calls sent once.
 */
#include "shell/print_job.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/print_request.h"

namespace leafmere {
namespace {

// The surface belongs to the job and is never destroyed here; next indexes pages, and the run
// lives until sent has been called.
struct JobRun {
  GObjectPtr<PopplerDocument> doc;
  GObjectPtr<GtkPrintJob> job;
  cairo_surface_t* surface = nullptr;  // the job's
  double paper_width = 0;
  double paper_height = 0;
  double scale = 1;
  std::vector<int> pages;
  std::size_t next = 0;
  PrintSent sent;
};

// What the job leaves to us after the printer took its share (a print server collates, copies
// and reverses itself; the file printer leaves it all here).
PageOrder order_of(GtkPrintJob* job, int current) {
  PageOrder order;
  switch (gtk_print_job_get_pages(job)) {
    case GTK_PRINT_PAGES_CURRENT:
      order.spans = {{current, current}};
      break;
    case GTK_PRINT_PAGES_RANGES: {
      int count = 0;
      GtkPageRange* ranges = gtk_print_job_get_page_ranges(job, &count);
      for (int i = 0; i < count; ++i) order.spans.push_back({ranges[i].start, ranges[i].end});
      // A range list the dialog accepted but that names no page prints nothing rather than all.
      if (order.spans.empty()) order.spans = {{1, 0}};
      break;
    }
    // Any other choice, such as all pages, leaves spans empty.
    default:
      break;
  }
  switch (gtk_print_job_get_page_set(job)) {
    case GTK_PAGE_SET_EVEN:
      order.parity = PageParity::Even;
      break;
    case GTK_PAGE_SET_ODD:
      order.parity = PageParity::Odd;
      break;
    default:
      break;
  }
  order.reverse = gtk_print_job_get_reverse(job);
  order.copies = gtk_print_job_get_num_copies(job);
  order.collate = gtk_print_job_get_collate(job);
  return order;
}

// The page fitted to the paper, centred, turned a quarter where its orientation differs.
void draw_page(JobRun& run, int index) {
  GObjectPtr<PopplerPage> page = adopt_object(poppler_document_get_page(run.doc.get(), index));
  // A page that cannot be loaded, or that has no size, returns before show_page and leaves no
  // sheet.
  if (!page) return;
  double width = 0;
  double height = 0;
  poppler_page_get_size(page.get(), &width, &height);
  if (width <= 0 || height <= 0) return;
  // Turns when one side is landscape and the other portrait, and a square page never turns; for
  // example, an 842 by 595 page on 595 by 842 paper turns and gives a 595 by 842 box.
  const bool turn = (width > height) != (run.paper_width > run.paper_height) && width != height;
  const double box_w = turn ? height : width;
  const double box_h = turn ? width : height;
  // Fits the box by its tighter side, then applies the dialog's scale; a 595 by 842 box on 595 by
  // 842 paper at scale 1 gives s = 1.
  const double s = std::min(run.paper_width / box_w, run.paper_height / box_h) * run.scale;
  cairo_t* cr = cairo_create(run.surface);
  // Each centring offset is half the paper left over on that axis.
  cairo_translate(cr, (run.paper_width - box_w * s) / 2, (run.paper_height - box_h * s) / 2);
  cairo_scale(cr, s, s);
  if (turn) {
    // A quarter turn about the origin swings the page into negative x; shifting by box_w first
    // brings it back into the box.
    cairo_translate(cr, box_w, 0);
    cairo_rotate(cr, M_PI / 2);
  }
  poppler_page_render_for_printing(page.get(), cr);
  cairo_destroy(cr);
  cairo_surface_show_page(run.surface);
}

void on_sent(GtkPrintJob*, gpointer data, const GError* failure) {
  // Takes the run back so it is freed after sent runs, on success or failure.
  std::unique_ptr<JobRun> run(static_cast<JobRun*>(data));
  if (failure != nullptr) return run->sent(error(std::string("print job failed: ") + failure->message));
  run->sent(success());
}

gboolean draw_next(gpointer data) {
  auto* run = static_cast<JobRun*>(data);
  // Draws one page per call; G_SOURCE_CONTINUE brings the callback back on a later idle turn.
  if (run->next < run->pages.size()) {
    draw_page(*run, run->pages[run->next++]);
    return G_SOURCE_CONTINUE;
  }
  // Finishing flushes the surface, so a drawing error shows in its status before the job is sent.
  cairo_surface_finish(run->surface);
  if (cairo_surface_status(run->surface) != CAIRO_STATUS_SUCCESS) {
    std::unique_ptr<JobRun> owned(run);
    owned->sent(error(std::string("print job failed: ") +
                      cairo_status_to_string(cairo_surface_status(run->surface))));
    return G_SOURCE_REMOVE;
  }
  GtkPrintJob* job = run->job.get();
  // Ownership of run passes to on_sent, and the idle source ends here.
  gtk_print_job_send(job, on_sent, run, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

void start_print_job(GObjectPtr<PopplerDocument> doc, GtkPrinter* printer,
                     GtkPrintSettings* settings, GtkPageSetup* page_setup, int current,
                     const std::string& title, PrintSent sent) {
  auto run = std::make_unique<JobRun>();
  run->doc = std::move(doc);
  run->sent = std::move(sent);
  run->job = adopt_object(gtk_print_job_new(title.c_str(), printer, settings, page_setup));
  g_autoptr(GError) failure = nullptr;
  run->surface = gtk_print_job_get_surface(run->job.get(), &failure);
  if (run->surface == nullptr) {
    return run->sent(error(std::string("cannot start the print job: ") +
                           (failure != nullptr ? failure->message : "no surface")));
  }
  run->paper_width = gtk_page_setup_get_paper_width(page_setup, GTK_UNIT_POINTS);
  run->paper_height = gtk_page_setup_get_paper_height(page_setup, GTK_UNIT_POINTS);
  const double scale = gtk_print_job_get_scale(run->job.get());
  // GTK gives the scale in percent, so 50 becomes 0.5; a zero or negative value falls back to 1.
  run->scale = scale > 0 ? scale / 100.0 : 1.0;
  run->pages = pages_to_print(poppler_document_get_n_pages(run->doc.get()),
                              order_of(run->job.get(), current));
  // An empty selection, such as a range list that names no page, fails here instead of sending an
  // empty job.
  if (run->pages.empty()) return run->sent(error("print job failed: no page was chosen"));
  // Low priority: a page is drawn only when the reader has nothing waiting.
  g_idle_add_full(G_PRIORITY_LOW, draw_next, run.release(), nullptr);
}

}  // namespace leafmere
