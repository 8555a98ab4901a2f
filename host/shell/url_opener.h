#pragma once
// Hands addresses to the user's default programs through GIO, within the opener's scope.
#include <functional>
#include <string>

#include "util/result.h"

namespace leafmere {

// Runs `done` on the main loop with success or the reason for failure; an address outside the
// scope fails at once without launching anything, and so does one asked for while another is
// being handed over or within a second of it (kHandOffTooSoon). A mailto address goes on with
// its subject and body only. Nothing is handed over unless the user pressed a key or a button
// in the window within the second before (kNoUserPress); each press serves one hand-off.
void open_url(const std::string& url, std::function<void(Status)> done);

// A real key or button press in the reader's window; the window's own event handlers call it.
void note_user_press();

}  // namespace leafmere
