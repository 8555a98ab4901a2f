#include "commands/asset_scope.h"

#include "commands/pdf_files.h"

namespace leafmere {

void AssetScope::allow(const std::vector<std::string>& paths) {
  std::lock_guard lock(mutex_);
  patterns_.insert(paths.begin(), paths.end());
}

bool AssetScope::permits(const std::filesystem::path& path) const {
  {
    std::lock_guard lock(mutex_);
    if (!patterns_.contains(kEverything) && !patterns_.contains(path.native())) return false;
  }
  // The file test touches the disk, so it runs outside the lock. is_pdf_file requires an
  // existing regular file before it looks at the name or the bytes.
  return is_pdf_file(path);
}

void allow_pdf_files(AssetScope& scope, const std::vector<std::string>& paths) {
  scope.allow(paths);
}

}  // namespace leafmere
