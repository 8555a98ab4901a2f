// The engine's switches the reader sets for itself: set only where the user's environment says
// nothing, and named, so that programs started for the user can be given theirs back.
#include <gtest/gtest.h>
#include <glib.h>

#include <algorithm>

#include "util/process_env.h"

namespace leafmere {
namespace {

bool recorded(const char* name) {
  const auto& names = set_for_this_process_names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ProcessEnv, SetsAndNamesOnlyWhatTheUserLeftUnset) {
  g_unsetenv("LEAFMERE_TEST_SWITCH_A");
  g_setenv("LEAFMERE_TEST_SWITCH_B", "users-own", TRUE);
  set_for_this_process("LEAFMERE_TEST_SWITCH_A", "1");
  set_for_this_process("LEAFMERE_TEST_SWITCH_B", "1");
  EXPECT_STREQ(g_getenv("LEAFMERE_TEST_SWITCH_A"), "1");
  EXPECT_TRUE(recorded("LEAFMERE_TEST_SWITCH_A"));
  // The user's own value stays, and is not taken from the programs the reader starts.
  EXPECT_STREQ(g_getenv("LEAFMERE_TEST_SWITCH_B"), "users-own");
  EXPECT_FALSE(recorded("LEAFMERE_TEST_SWITCH_B"));
  g_unsetenv("LEAFMERE_TEST_SWITCH_A");
  g_unsetenv("LEAFMERE_TEST_SWITCH_B");
}

}  // namespace
}  // namespace leafmere
