#pragma once
// The state the host keeps for the page while it runs.
#include "commands/asset_scope.h"
#include "commands/launch_pdf.h"

namespace leafmere {

struct AppState {
  LaunchPdf launch_pdf;     // the first launch's document, until the page takes it
  AssetScope asset_scope;   // what the asset scheme may serve; only grows
};

}  // namespace leafmere
