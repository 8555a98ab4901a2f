/*
 * Reports the message on standard error, then exits with kFatalExitStatus.
 */
#include "shell/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace leafmere {

void fatal(std::string_view message) {
  // Copied because a string_view need not end in a null byte.
  const std::string text(message);
  std::fprintf(stderr, "leafmere: %s\n", text.c_str());
  std::fflush(stderr);
  std::exit(kFatalExitStatus);
}

}  // namespace leafmere
