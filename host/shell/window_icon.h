#pragma once
// The window's 32×32 icon: the reader's own icon (an open book with a leaf), decoded from the
// PNG compiled into the executable. Null when it cannot be decoded.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/gobject_ptr.h"

namespace leafmere {

GObjectPtr<GdkPixbuf> make_window_icon();

}  // namespace leafmere
