#pragma once
// The user's last real key or button press in the reader's window, as the window system
// reported it (never as the page says). The opener hands an address to another program only
// shortly after one, and each press lets one hand-off through: a script that got into the page
// can call the opener as often as it likes, but it cannot press a key.
#include <chrono>
#include <optional>

namespace leafmere {

inline constexpr char kNoUserPress[] =
    "opener: an address is handed over only right after a key or button press in the window";

class UserPress {
 public:
  using Clock = std::chrono::steady_clock;

  explicit UserPress(Clock::duration window) : window_(window) {}

  void pressed(Clock::time_point at) { last_ = at; }

  // True, and the press used up, when one came at most `window` before `now`.
  bool take(Clock::time_point now) {
    if (!last_ || now < *last_ || now - *last_ > window_) return false;
    last_.reset();
    return true;
  }

 private:
  Clock::duration window_;
  std::optional<Clock::time_point> last_;
};

}  // namespace leafmere
