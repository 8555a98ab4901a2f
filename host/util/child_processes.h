#pragma once
// The processes this one started and that still run (WebKit's web and network processes among
// them), found in /proc without a main loop: at exit GLib no longer reaps them, so one that has
// ended but is not yet reaped counts as ended.
#include <sys/types.h>

#include <chrono>
#include <span>
#include <string_view>
#include <vector>

namespace leafmere {

// The running children of `parent` whose name (as the kernel keeps it, at most 15 bytes)
// starts with `name_prefix`.
std::vector<pid_t> running_children(pid_t parent, std::string_view name_prefix);

// Whether `pid` runs (neither gone nor a zombie).
bool is_running(pid_t pid);

// Waits until none of `pids` runs or `patience` has passed; answers whether they all ended.
bool await_ends(std::span<const pid_t> pids, std::chrono::milliseconds patience);

}  // namespace leafmere
