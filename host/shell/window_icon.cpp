#include "shell/window_icon.h"

#include <cairo.h>
#include <gdk/gdk.h>

#include <memory>

namespace leafmere {
namespace {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

void draw_page(cairo_t* cr, double x1) {
  // A page bowing up slightly from the spine at x = 16.
  cairo_move_to(cr, 16, 9);
  cairo_curve_to(cr, (16 + x1) / 2, 6, x1, 7, x1, 7);
  cairo_line_to(cr, x1, 25);
  cairo_curve_to(cr, x1, 25, (16 + x1) / 2, 24, 16, 27);
  cairo_close_path(cr);
}

}  // namespace

GObjectPtr<GdkPixbuf> make_window_icon() {
  constexpr int kSize = 32;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
  std::unique_ptr<cairo_t, CairoDestroy> owned(cairo_create(surface.get()));
  cairo_t* cr = owned.get();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // Cover.
  cairo_set_source_rgb(cr, 0.20, 0.36, 0.30);
  cairo_rectangle(cr, 2, 6, 28, 23);
  cairo_fill(cr);

  // Two pages of paper.
  for (double edge : {4.0, 28.0}) {
    draw_page(cr, edge);
    cairo_set_source_rgb(cr, 0.98, 0.96, 0.90);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.55, 0.50, 0.42);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }

  // A leaf on the right-hand page.
  cairo_move_to(cr, 18.5, 21);
  cairo_curve_to(cr, 18.5, 13, 23, 10, 27, 9.5);
  cairo_curve_to(cr, 27, 16, 24, 21, 18.5, 21);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.30, 0.62, 0.36);
  cairo_fill(cr);
  cairo_move_to(cr, 18.5, 21);
  cairo_line_to(cr, 25, 12);
  cairo_set_source_rgb(cr, 0.18, 0.42, 0.24);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);

  // Lines of text on the left-hand page.
  cairo_set_source_rgb(cr, 0.62, 0.60, 0.55);
  cairo_set_line_width(cr, 0.9);
  for (double y : {12.0, 15.5, 19.0, 22.5}) {
    cairo_move_to(cr, 6.5, y);
    cairo_line_to(cr, 14, y);
  }
  cairo_stroke(cr);

  cairo_surface_flush(surface.get());
  return adopt_object(gdk_pixbuf_get_from_surface(surface.get(), 0, 0, kSize, kSize));
}

}  // namespace leafmere
