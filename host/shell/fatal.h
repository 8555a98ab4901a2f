#pragma once
// Stopping the host at startup, the only place where failures are fatal.
#include <string_view>

namespace leafmere {

inline constexpr int kFatalExitStatus = 101;

[[noreturn]] void fatal(std::string_view message);

}  // namespace leafmere
