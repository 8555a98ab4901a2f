// The opener's user check: an address goes out only within a second of a real press, and one
// press lets one hand-off through.
#include <gtest/gtest.h>

#include "app/user_press.h"

namespace leafmere {
namespace {

using namespace std::chrono_literals;

TEST(UserPressTest, OnlyARecentPressLetsOneHandOffThrough) {
  UserPress press(1s);
  const auto t0 = UserPress::Clock::now();
  EXPECT_FALSE(press.take(t0)) << "no press yet: a script calling on its own";

  press.pressed(t0);
  EXPECT_TRUE(press.take(t0 + 400ms));
  EXPECT_FALSE(press.take(t0 + 500ms)) << "the press is used up";

  // A script calling every 1.05 s after one press gets nothing more.
  press.pressed(t0 + 2s);
  EXPECT_FALSE(press.take(t0 + 3050ms));
  EXPECT_FALSE(press.take(t0 + 4100ms));

  press.pressed(t0 + 5s);
  EXPECT_TRUE(press.take(t0 + 6s)) << "a second after the press still counts";
}

}  // namespace
}  // namespace leafmere
