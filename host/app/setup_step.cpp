/*
 * Migrates the data file first and returns its failure as it is; only then stores the command-line
 * documents in the launch state and the asset scope.
 */
#include "app/setup_step.h"

#include "commands/data_file.h"

namespace leafmere {

Status run_setup_step(AppState& state, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd) {
  if (auto checked = ensure_data_migrated(); !checked) return checked;
  store_launch_documents(state.launch_pdf, state.asset_scope, args, cwd);
  return success();
}

}  // namespace leafmere
