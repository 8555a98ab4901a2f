#pragma once
// The state the host keeps for the page while it runs.
#include "commands/asset_scope.h"
#include "commands/document_watch.h"
#include "commands/launch_pdf.h"

namespace leafmere {

struct AppState {
  LaunchPdf launch_pdf;     // the first launch's document, until the page takes it
  AssetScope asset_scope;   // what the asset scheme may serve; only grows
  DocumentWatch document_watch;  // the open document's file, when it was opened by path
};

}  // namespace leafmere
