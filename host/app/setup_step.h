#pragma once
// What the host does once the window exists and before the page's first command.
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "util/result.h"

namespace leafmere {

// Checks the data file, then keeps the documents named on the command line (`args` without
// the program's own path). Fails only when the data folder cannot be resolved.
Status run_setup_step(AppState& state, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd);

}  // namespace leafmere
