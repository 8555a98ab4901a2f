/*
 * Finds and watches child processes by reading /proc directly. running_children scans every
 * numeric entry, read_stat parses its stat line into name, state and parent, and runs drops
 * zombies and dead entries. is_running applies the same parse to one pid, and await_ends polls it
 * every 10 ms until a monotonic deadline. Nothing is kept between calls: each answer is a fresh
 * read of /proc.
 */
#include "util/child_processes.h"

#include <dirent.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace leafmere {
namespace {

constexpr gulong kPollMicroseconds = 10'000;

struct ProcessStat {
  std::string name;
  char state = '?';
  pid_t parent = 0;
};

// /proc/<pid>/stat: "pid (name) state ppid ..."; the name may hold spaces and parentheses, so
// the fields are read after the last ')'.
std::optional<ProcessStat> read_stat(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // A process that has gone has no stat file, so the read fails and the pid is treated as not
  // running.
  if (!std::getline(file, line)) return std::nullopt;
  const auto name_start = line.find('(');
  const auto name_end = line.rfind(')');
  if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start) {
    return std::nullopt;
  }
  std::istringstream fields(line.substr(name_end + 1));
  ProcessStat stat;
  stat.name = line.substr(name_start + 1, name_end - name_start - 1);
  // The text after the last ')' starts with a space, which extraction skips: for "12 (a) b) S 1
  // ..." the state is 'S' and the parent is 1.
  if (!(fields >> stat.state >> stat.parent)) return std::nullopt;
  return stat;
}

// Neither a zombie (ended, not reaped) nor dead.
bool runs(const ProcessStat& stat) { return stat.state != 'Z' && stat.state != 'X'; }

bool is_pid_name(const char* name) {
  return *name != '\0' && std::all_of(name, name + std::char_traits<char>::length(name),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

std::vector<pid_t> running_children(pid_t parent, std::string_view name_prefix) {
  std::vector<pid_t> children;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = ::readdir(proc)) {
    // Entries such as "self" or "sys" fail the digit test here, before stol is called.
    if (!is_pid_name(entry->d_name)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
    const auto stat = read_stat(pid);
    if (stat && stat->parent == parent && runs(*stat) && std::string_view(stat->name).starts_with(name_prefix)) {
      children.push_back(pid);
    }
  }
  ::closedir(proc);
  return children;
}

bool is_running(pid_t pid) {
  const auto stat = read_stat(pid);
  return stat && runs(*stat);
}

bool await_ends(std::span<const pid_t> pids, std::chrono::milliseconds patience) {
  const gint64 deadline = g_get_monotonic_time() + patience.count() * 1000;
  while (std::any_of(pids.begin(), pids.end(), is_running)) {
    // The deadline is checked only after a scan finds a live pid, so pids that have already ended
    // answer true even with zero patience.
    if (g_get_monotonic_time() >= deadline) return false;
    g_usleep(kPollMicroseconds);
  }
  return true;
}

}  // namespace leafmere
