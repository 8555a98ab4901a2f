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
  return std::exchange(path_, std::nullopt);
}

namespace {

// The first accepted path as the file system's bytes; the others are only allowed.
std::optional<std::string> accept_paths(AssetScope& scope, const std::vector<std::string>& args,
                                        const std::filesystem::path& cwd) {
  auto paths = pdf_paths_from_args(args, cwd);
  if (paths.empty()) return std::nullopt;
  allow_pdf_files(scope, paths);
  return std::move(paths.front());
}

}  // namespace

std::optional<std::string> store_launch_documents(LaunchPdf& launch, AssetScope& scope,
                                                  const std::vector<std::string>& args,
                                                  const std::filesystem::path& cwd) {
  auto first = accept_paths(scope, args, cwd);
  if (first) launch.set(lossy_utf8(*first));
  return first;
}

std::optional<std::string> accept_launch_documents(AssetScope& scope,
                                                   const std::vector<std::string>& args,
                                                   const std::filesystem::path& cwd) {
  const auto first = accept_paths(scope, args, cwd);
  if (!first) return std::nullopt;
  // The page takes text: bytes of the file name that are not UTF-8 become U+FFFD.
  return lossy_utf8(*first);
}

}  // namespace leafmere
