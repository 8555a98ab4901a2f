#pragma once
// The bridge's byte answers for one view (read_pdf_bytes, and read_pdf_chunk when it comes as a
// message): one built at a time, each counted in the view's byte budget. Eight whole-file reads
// asked at once used to be built side by side on the main loop, 1.4 GiB of host memory and a
// window frozen for 24 s. Main thread only, like the budgets.
#include <cstdint>
#include <functional>

#include "app/byte_budget.h"

namespace leafmere {

struct AnswerLeases {
  ByteBudget::Lease turn;   // ends once the answer is sent: the next one may be built
  ByteBudget::Lease bytes;  // ends once the web process has the answer
};

// `turns` is a budget of one (each request counts one): a queue served one at a time, with its
// own bound on how many wait. Runs `start` once no other answer is being built and `bytes` fit
// in `budget`; answers false, running nothing, when too many already wait for their turn. When
// the turn has come but `budget` has too many waiting of its own, `refused` runs instead.
bool request_answer_turn(ByteBudget& turns, ByteBudget& budget, std::uint64_t bytes,
                         std::function<void(AnswerLeases)> start,
                         std::function<void()> refused);

}  // namespace leafmere
