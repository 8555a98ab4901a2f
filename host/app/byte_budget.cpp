/*
 * Keeps one count of bytes in flight and one queue in a shared State that every copy of the budget
 * and every lease points to, so a lease may outlive the budget. request starts a caller at once or
 * queues it; each lease's end subtracts its bytes and drains the queue, oldest first.
 */
#include "app/byte_budget.h"

#include <utility>

namespace leafmere {

struct ByteBudget::State : std::enable_shared_from_this<ByteBudget::State> {
  struct Waiting {
    std::uint64_t bytes;
    Start start;
  };

  std::uint64_t limit;
  std::size_t max_waiting;
  std::uint64_t in_flight = 0;
  std::deque<Waiting> queue;
  bool draining = false;

  // An idle budget takes any size, so a request above the limit cannot wait forever: with limit
  // 100, 0 in flight takes 250, but 60 in flight refuses 50.
  bool fits(std::uint64_t bytes) const { return in_flight == 0 || in_flight + bytes <= limit; }

  // Starts queued requests, oldest first, while the oldest fits. A start that ends its lease at
  // once lands back here; the flag keeps that from starting requests out of order.
  void drain() {
    if (draining) return;
    draining = true;
    while (!queue.empty() && fits(queue.front().bytes)) {
      // Popped before start runs, since start may end its lease or ask again and so touch the
      // queue.
      Waiting next = std::move(queue.front());
      queue.pop_front();
      in_flight += next.bytes;
      next.start(Lease(shared_from_this(), next.bytes));
    }
    draining = false;
  }
};

ByteBudget::Lease::Lease(std::shared_ptr<State> state, std::uint64_t bytes)
    : state_(std::move(state)), bytes_(bytes) {}

ByteBudget::Lease& ByteBudget::Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::move(other.state_);
    bytes_ = other.bytes_;
  }
  return *this;
}

ByteBudget::Lease::~Lease() { release(); }

void ByteBudget::Lease::release() {
  if (!state_) return;
  // Emptying state_ first makes any later release of this lease, such as its destructor after a
  // move-assign, do nothing.
  std::shared_ptr<State> state = std::move(state_);
  state->in_flight -= bytes_;
  bytes_ = 0;
  state->drain();
}

ByteBudget::ByteBudget(std::uint64_t limit, std::size_t max_waiting)
    : state_(std::make_shared<State>()) {
  state_->limit = limit;
  state_->max_waiting = max_waiting;
}

bool ByteBudget::request(std::uint64_t bytes, Start start) {
  State& state = *state_;
  // A request that fits still queues behind older ones, keeping the order asked.
  if (state.queue.empty() && state.fits(bytes)) {
    state.in_flight += bytes;
    start(Lease(state_, bytes));
    return true;
  }
  if (state.queue.size() >= state.max_waiting) return false;
  state.queue.push_back({bytes, std::move(start)});
  return true;
}

std::uint64_t ByteBudget::in_flight() const { return state_->in_flight; }

std::size_t ByteBudget::waiting() const { return state_->queue.size(); }

}  // namespace leafmere
