#pragma once
// The window's 32×32 RGBA icon: an open book with a leaf, drawn at startup.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/gobject_ptr.h"

namespace leafmere {

GObjectPtr<GdkPixbuf> make_window_icon();

}  // namespace leafmere
