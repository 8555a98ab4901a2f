#include "commands/asset_scope.h"

#include "commands/lossy_path.h"
#include "commands/pdf_files.h"
#include "commands/utf8_text.h"

namespace leafmere {

void AssetScope::allow(const std::vector<std::string>& paths) {
  {
    std::lock_guard lock(mutex_);
    patterns_.insert(paths.begin(), paths.end());
  }
  remember_names(paths);
}

void AssetScope::remember_names(const std::vector<std::string>& paths) {
  std::lock_guard lock(mutex_);
  for (const auto& path : paths) {
    if (!is_valid_utf8(path)) files_by_text_[lossy_utf8(path)] = path;
  }
}

std::string AssetScope::file_for(const std::string& text) const {
  {
    std::lock_guard lock(mutex_);
    const auto found = files_by_text_.find(text);
    if (found != files_by_text_.end()) return found->second;
  }
  // A text from an earlier run (a recent document): the folder may still tell which file.
  return find_path_by_lossy_text(text).value_or(text);
}

bool AssetScope::covers(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  return patterns_.contains(kEverything) || patterns_.contains(path.native());
}

bool AssetScope::permits(const std::filesystem::path& path) const {
  if (!covers(path)) return false;
  // The file test touches the disk, so it runs outside the lock. is_pdf_file requires an
  // existing regular file before it looks at the name or the bytes.
  return is_pdf_file(path);
}

void allow_pdf_files(AssetScope& scope, const std::vector<std::string>& paths) {
  scope.allow(paths);
}

}  // namespace leafmere
