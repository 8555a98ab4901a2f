#pragma once
// Assembling and running the application.

namespace leafmere {

// Builds the configuration, the application and its window, and runs the event loop until
// the window is closed. Answers the process's exit status.
int run(int argc, char** argv);

}  // namespace leafmere
