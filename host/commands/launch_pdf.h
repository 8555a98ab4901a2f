#pragma once
// The document named on the first start's command line, kept until the page asks for it
// once (take_launch_pdf), and the handling of documents a later start forwards.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/asset_scope.h"

namespace leafmere {

class LaunchPdf {
 public:
  void set(std::string path);
  // The stored path, leaving the slot empty: the first call after startup answers the
  // launch document, every later one none.
  std::optional<std::string> take();
  // Whether a path waits for take(): the page then loads the engine at once.
  bool waiting();

 private:
  std::mutex mutex_;
  std::optional<std::string> path_;
};

// The setup step's part for launch documents. `args` are the process's arguments after the
// program's own path; `cwd` is its working directory. Every accepted PDF may be served by
// the asset scheme; the first is kept, as text, for take_launch_pdf. Without any PDF
// nothing changes.
void store_launch_documents(LaunchPdf& launch, AssetScope& scope,
                            const std::vector<std::string>& args, const std::filesystem::path& cwd);

// The part of both starts that needs no window: the PDFs among `args` may be served by the
// asset scheme, and the first one, as text, is answered; for a later start that is the path
// to send with "open-pdf". None when the arguments name no PDF (a running window is then
// left alone). Safe on the single-instance guard's thread.
std::optional<std::string> accept_launch_documents(AssetScope& scope,
                                                   const std::vector<std::string>& args,
                                                   const std::filesystem::path& cwd);

}  // namespace leafmere
