#include "shell/window_icon.h"

#include <cstdio>

#include "shell/window_icon_png.h"

namespace leafmere {

GObjectPtr<GdkPixbuf> make_window_icon() {
  // PNG is the one format every GdkPixbuf installation decodes, so the embedded bytes need
  // nothing installed beside the executable.
  g_autoptr(GError) failure = nullptr;
  GObjectPtr<GdkPixbufLoader> loader = adopt_object(gdk_pixbuf_loader_new_with_type("png", &failure));
  bool decoded = false;
  if (loader) {
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), kWindowIconPng, kWindowIconPngSize, &failure);
    // A loader must be closed even after a failed write; the first failure is the one told.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &failure : nullptr);
    decoded = written && closed;
  }
  if (!decoded) {
    // A window without its icon still reads documents; say why and go on.
    std::fprintf(stderr, "leafmere: window icon not decoded: %s\n",
                 failure != nullptr ? failure->message : "unknown failure");
    return nullptr;
  }
  return share_object(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace leafmere
