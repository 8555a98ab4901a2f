#pragma once
// A bound on the bytes the host holds for one view's byte routes at a time (chunks answered
// through the app scheme, asset responses). A request that does not fit waits for earlier ones
// to finish; when too many already wait it is refused. Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace leafmere {

class ByteBudget {
  struct State;

 public:
  // Bytes held for one request until it is destroyed (moved into whatever holds the bytes).
  class Lease {
   public:
    Lease() = default;
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

    // True for a lease that holds bytes of a budget.
    explicit operator bool() const { return state_ != nullptr; }

   private:
    friend class ByteBudget;
    Lease(std::shared_ptr<State> state, std::uint64_t bytes);
    void release();
    std::shared_ptr<State> state_;
    std::uint64_t bytes_ = 0;
  };

  using Start = std::function<void(Lease)>;

  // `limit` bytes in flight; at most `max_waiting` requests queued behind them. A copy is
  // another handle on the same budget.
  ByteBudget(std::uint64_t limit, std::size_t max_waiting);

  // Runs `start` with a lease on `bytes`, at once when they fit (a request larger than the
  // whole limit fits when nothing else is in flight), else once enough earlier leases have
  // ended, in the order asked. False, with `start` not run, when the queue is full.
  bool request(std::uint64_t bytes, Start start);

  std::uint64_t in_flight() const;
  std::size_t waiting() const;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace leafmere
