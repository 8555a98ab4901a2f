#pragma once
// The start's own clock, for measuring where a start spends its time: with LEAFMERE_START_TRACE=1
// in the environment each step prints "leafmere-trace: host <monotonic ms> <step>" to standard
// error, and the page (told by a document-start script) prints its marks on the wall clock; a
// "clock" line pairs the two clocks once. bench/start-steps.mjs reads them. Off, a step costs a
// flag test.
#include <string_view>

namespace leafmere {

bool start_trace_on();

// Prints one step when tracing is on.
void trace_step(std::string_view step);

}  // namespace leafmere
