/*
 * Rebuilds an absolute path from text in which stray bytes became U+FFFD. Components are walked
 * from the root, and each is kept as written when that path exists. Otherwise it is replaced by
 * the single non-UTF-8 entry of its folder that converts to the same text. No match, several
 * matches or a missing end file answer none.
 */
#include "commands/lossy_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

#include "commands/utf8_text.h"

namespace leafmere {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The one entry of `folder` whose name reads as `name`; none when there is none or several.
std::optional<std::string> only_entry_reading_as(const std::string& folder, std::string_view name) {
  // path is empty while the first component is resolved, so the root folder is listed.
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  bool several = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    // Only names that are not valid UTF-8 can have produced U+FFFD, so well-formed names are
    // skipped.
    if (is_valid_utf8(candidate) || lossy_utf8(candidate) != name) continue;
    if (found) several = true;
    found = std::string(candidate);
  }
  ::closedir(dir);
  if (several) return std::nullopt;
  return found;
}

}  // namespace

std::optional<std::string> find_path_by_lossy_text(const std::string& text) {
  if (text.empty() || text.front() != '/' || text.find(kReplacement) == std::string::npos) {
    return std::nullopt;
  }
  std::string path;
  std::size_t start = 1;
  // Doubled and trailing slashes give empty components, which are skipped: "/a//b/" walks only "a"
  // and "b".
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view component(text.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::string next = path + "/" + std::string(component);
    // The component is tried literally first, since a folder may hold a name that really contains
    // U+FFFD.
    if (component.find(kReplacement) != std::string_view::npos && !exists(next)) {
      const auto entry = only_entry_reading_as(path, component);
      if (!entry) return std::nullopt;
      next = path + "/" + *entry;
    }
    path = std::move(next);
  }
  if (!exists(path)) return std::nullopt;
  return path;
}

}  // namespace leafmere
