#pragma once
// The bridge's bound on one message, kept where the message starts: in the web process, before
// WebKit copies it. The host checks every message it gets, but WebKit serialises a message,
// carries it across and rebuilds it in the host before the host's handler ever sees it: a
// 1,000 MB string cost the host gigabytes and minutes that way. Here the channel's postMessage is
// replaced, in every frame and before any page script runs, by one that answers a message that
// is not text, or is longer than the bound, with the host's own refusal and sends nothing; the
// engine's original is kept where no page script can reach it.
#include <jsc/jsc.h>

namespace leafmere {

void guard_bridge_channel(JSCContext* context);

}  // namespace leafmere
