#include "app/setup_step.h"

#include "commands/data_file.h"
#include "commands/document_warm.h"

namespace leafmere {

Status run_setup_step(AppState& state, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd) {
  if (auto checked = ensure_data_migrated(); !checked) return checked;
  // The web process is starting meanwhile; the page asks for this document a second or more on.
  if (auto first = store_launch_documents(state.launch_pdf, state.asset_scope, args, cwd)) {
    warm_document(*first);
  }
  return success();
}

}  // namespace leafmere
