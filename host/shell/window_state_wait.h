#pragma once
// Waiting, bounded, until the window manager has applied a state change (full screen,
// maximized): a move made right after leaving full screen is otherwise applied to the full
// screen window and lost.
#include <gtk/gtk.h>

#include <functional>

namespace leafmere {

inline constexpr guint kWindowStateTimeoutMs = 1000;

// Runs `done` once the window's `flag` is `wanted` (at once when it already is), when the
// timeout passes, or when the window goes away, whichever comes first.
void when_window_state(GtkWindow* window, GdkWindowState flag, bool wanted,
                       std::function<void()> done);

}  // namespace leafmere
