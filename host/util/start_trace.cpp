/*
 * Writes start-up timing lines to stderr when LEAFMERE_START_TRACE is exactly "1", a check made
 * once and cached. The first line pairs the monotonic clock with the wall clock, both in
 * milliseconds, so later monotonic stamps can be placed in real time.
 */
#include "util/start_trace.h"

#include <glib.h>

#include <cstdio>
#include <cstring>

namespace leafmere {

bool start_trace_on() {
  static const bool on = [] {
    const char* value = g_getenv("LEAFMERE_START_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return on;
}

void trace_step(std::string_view step) {
  if (!start_trace_on()) return;
  static bool paired = false;
  const double mono = static_cast<double>(g_get_monotonic_time()) / 1000.0;
  if (!paired) {
    paired = true;
    const double wall = static_cast<double>(g_get_real_time()) / 1000.0;
    std::fprintf(stderr, "leafmere-trace: clock %.3f %.3f\n", mono, wall);
  }
  std::fprintf(stderr, "leafmere-trace: host %.3f %.*s\n", mono, static_cast<int>(step.size()), step.data());
}

}  // namespace leafmere
