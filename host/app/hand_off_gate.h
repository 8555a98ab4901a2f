#pragma once
// One hand-off to another program at a time: a page (or a script that got into it) cannot
// start the user's programs in a burst. A hand-off is refused while another one is starting
// and within `gap` of the previous one's start.
#include <chrono>
#include <optional>

namespace leafmere {

inline constexpr char kHandOffTooSoon[] =
    "opener: one address at a time; another was handed over less than a second ago";

class HandOffGate {
 public:
  using Clock = std::chrono::steady_clock;

  explicit HandOffGate(Clock::duration gap) : gap_(gap) {}

  // True, and the gate closed, when a hand-off may start at `now`.
  bool begin(Clock::time_point now) {
    if (starting_ || (last_ && now - *last_ < gap_)) return false;
    starting_ = true;
    last_ = now;
    return true;
  }

  // The hand-off that began has been made (or failed).
  void end() { starting_ = false; }

 private:
  Clock::duration gap_;
  std::optional<Clock::time_point> last_;
  bool starting_ = false;
};

}  // namespace leafmere
