#pragma once
// Switches for the engine and the toolkit that the reader sets in its own environment before
// they start. WebKit's processes inherit them, as they must; programs the reader starts for the
// user (the browser, the mail program) must not, so the opener takes them out again.
#include <string>
#include <vector>

namespace leafmere {

// Sets `name` to `value` unless the user's environment already names it, and remembers it
// when set. For the start, before any other thread reads the environment.
void set_for_this_process(const char* name, const char* value);

// The names set_for_this_process set, in order.
const std::vector<std::string>& set_for_this_process_names();

}  // namespace leafmere
