/*
 * Keeps the launch document's path under a mutex, so set, take and waiting may run on different
 * threads. accept_launch_documents picks PDFs from the arguments, lets the asset scope serve them
 * and answers the first as text. store_launch_documents stores that answer for the page.
 */
#include "commands/launch_pdf.h"

#include <utility>

#include "commands/launch_args.h"
#include "commands/utf8_text.h"

namespace leafmere {

void LaunchPdf::set(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

std::optional<std::string> LaunchPdf::take() {
  std::lock_guard lock(mutex_);
  // std::exchange answers the old value and empties the slot in one locked step, so two callers
  // can never both receive the path.
  return std::exchange(path_, std::nullopt);
}

bool LaunchPdf::waiting() {
  std::lock_guard lock(mutex_);
  return path_.has_value();
}

void store_launch_documents(LaunchPdf& launch, AssetScope& scope,
                            const std::vector<std::string>& args,
                            const std::filesystem::path& cwd) {
  if (auto first = accept_launch_documents(scope, args, cwd)) launch.set(std::move(*first));
}

std::optional<std::string> accept_launch_documents(AssetScope& scope,
                                                   const std::vector<std::string>& args,
                                                   const std::filesystem::path& cwd) {
  const auto paths = pdf_paths_from_args(args, cwd);
  if (paths.empty()) return std::nullopt;
  allow_pdf_files(scope, paths);
  // The page takes text: bytes of the file name that are not UTF-8 become U+FFFD.
  return lossy_utf8(paths.front());
}

}  // namespace leafmere
