#pragma once
// The bound on bytes the host holds at once for one view's scheme routes (chunks answered by
// the app scheme, asset responses): requests beyond it wait their turn, or are refused when
// too many already wait. The byte extension's routes hold nothing in the host: the page reads
// the open file itself.
#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>

#include "app/byte_budget.h"

namespace leafmere {

// A whole document of the one-request route (64 MiB) and a chunk (32 MiB) side by side.
inline constexpr std::uint64_t kViewBytesInFlight = 96ull << 20;
inline constexpr std::size_t kMaxWaitingReads = 32;
inline constexpr char kTooManyReads[] =
    "too many reads in flight: try again once the earlier ones have finished";

// The view's budget, made on first use and dropped with the view.
ByteBudget& byte_budget_of(WebKitWebView* view);

// The view's queue of bridge byte answers, built one at a time (app/answer_turns.h): a budget
// of one, made on first use and dropped with the view.
ByteBudget& answer_turns_of(WebKitWebView* view);

// Ends `lease` once the web process has received everything the host sent it so far: a reply
// sent before this call, say.
void end_when_delivered(WebKitWebView* view, ByteBudget::Lease lease);

// Ends `lease` once the stream is gone (whichever thread lets it go last) and the web process
// has received what WebKit read from it: only then has the host let its bytes go.
void hold_until_delivered(WebKitWebView* view, GInputStream* stream, ByteBudget::Lease lease);

}  // namespace leafmere
