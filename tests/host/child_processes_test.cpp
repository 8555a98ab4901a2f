#include "util/child_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace leafmere {
namespace {

using namespace std::chrono_literals;

bool holds(const std::vector<pid_t>& pids, pid_t pid) { return std::ranges::find(pids, pid) != pids.end(); }

// A child that waits to be killed, under a name of the kind the kernel keeps: spaces and a ')'
// inside, where the stat line's own fields would be misread.
pid_t start_child(const char* name) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_NAME, name);
    while (true) ::pause();
  }
  return pid;
}

TEST(ChildProcesses, FindsRunningChildrenByNameAndCountsAnUnreapedEndAsAnEnd) {
  const pid_t first = start_child("Helper) 1 S 1");
  const pid_t second = start_child("Helper two");
  const pid_t other = start_child("another");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_GT(other, 0);
  // The names are set just after the fork.
  std::vector<pid_t> found;
  for (int i = 0; i < 200 && found.size() < 2; ++i) {
    found = running_children(::getpid(), "Helper");
    ::usleep(5000);
  }
  EXPECT_TRUE(holds(found, first));
  EXPECT_TRUE(holds(found, second));
  EXPECT_FALSE(holds(found, other));
  EXPECT_TRUE(running_children(::getppid(), "Helper").empty());

  // Killed but not reaped: a zombie has ended.
  ::kill(first, SIGKILL);
  const pid_t killed[] = {first};
  EXPECT_TRUE(await_ends(killed, 5s));
  EXPECT_FALSE(is_running(first));
  EXPECT_FALSE(holds(running_children(::getpid(), "Helper"), first));

  // One still running: the wait gives up after its patience.
  const pid_t both[] = {first, second};
  EXPECT_FALSE(await_ends(both, 50ms));
  EXPECT_TRUE(is_running(second));

  for (const pid_t pid : {first, second, other}) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_FALSE(is_running(second));
}

}  // namespace
}  // namespace leafmere
