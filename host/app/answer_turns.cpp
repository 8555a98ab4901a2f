#include "app/answer_turns.h"

#include <memory>
#include <utility>

namespace leafmere {

bool request_answer_turn(ByteBudget& turns, ByteBudget& budget, std::uint64_t bytes,
                         std::function<void(AnswerLeases)> start,
                         std::function<void()> refused) {
  // A copy of the budget's handle (it shares the budget's state): a turn that comes after the
  // view let its budget go must not reach through a dangling reference.
  return turns.request(1, [budget, bytes, start = std::move(start),
                           refused = std::move(refused)](ByteBudget::Lease turn) mutable {
    // The budget's callback must be copyable; the turn is handed on through it once.
    auto held_turn = std::make_shared<ByteBudget::Lease>(std::move(turn));
    const bool taken = budget.request(bytes, [held_turn, start](ByteBudget::Lease held) {
      start({std::move(*held_turn), std::move(held)});
    });
    if (!taken) {
      refused();
      *held_turn = ByteBudget::Lease();  // the next answer's turn
    }
  });
}

}  // namespace leafmere
