#pragma once
// Running one piece of work on a thread with a stack of a chosen size, and waiting for it.
#include <cstddef>
#include <functional>

namespace leafmere {

inline constexpr std::size_t kConfigStackBytes = 8u * 1024u * 1024u;

// Runs `work` on a new thread with a stack of `stack_bytes` and joins it. Answers false when
// the thread could not be created (then `work` did not run).
bool run_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace leafmere
