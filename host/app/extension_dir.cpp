/*
 * Finds the byte extension's folder from the executable's path alone: candidates are built from
 * its parent folders, and the first that holds the module file wins.
 */
#include "app/extension_dir.h"

#include <system_error>

#include "app/byte_protocol.h"

namespace leafmere {

std::vector<std::filesystem::path> extension_dir_candidates(const std::filesystem::path& exe) {
  const std::filesystem::path bin = exe.parent_path();
  // For /opt/x/bin/app this gives /opt/x/bin/lib/leafmere, then /opt/x/lib/leafmere.
  return {(bin / byte_protocol::kModuleDir).lexically_normal(),
          (bin.parent_path() / byte_protocol::kModuleDir).lexically_normal()};
}

std::optional<std::filesystem::path> find_extension_dir(const std::filesystem::path& exe,
                                                        std::string_view module) {
  for (const auto& dir : extension_dir_candidates(exe)) {
    std::error_code ignored;
    // A folder that cannot be examined counts as lacking the module; the error is dropped and the
    // next candidate tried.
    if (std::filesystem::is_regular_file(dir / module, ignored)) return dir;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> own_executable() {
  std::error_code failure;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return std::nullopt;
  return exe;
}

}  // namespace leafmere
