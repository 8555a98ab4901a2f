/*
 * Resolves a page's asset text to a file, then either refuses it or opens it and reads its size
 * from the open descriptor.
 */
#include "commands/asset_open.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "commands/pdf_open.h"
#include "util/os_error.h"

namespace leafmere {

std::variant<OpenAsset, AssetRefusal> open_asset(const AssetScope& scope, const std::string& text) {
  const std::string path = scope.file_for(text);
  if (!scope.covers(path)) return AssetRefusal{403, "asset not allowed: " + text};
  // Judged by the open file itself, which is then the one served.
  auto file = open_pdf_document(path);
  // A non-PDF file answers 403, like a path outside the scope; any other open failure answers 404
  // with its text.
  if (!file && file.error() == kNotPdfFile) return AssetRefusal{403, "asset not allowed: " + text};
  if (!file) return AssetRefusal{404, file.error()};
  struct stat info {};
  if (::fstat(file->get(), &info) != 0) return AssetRefusal{500, os_error_text(errno)};
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // A file of exactly kMaxAssetResponse bytes is served; one byte more is refused.
  if (size > kMaxAssetResponse) {
    return AssetRefusal{403, "asset too large for one response (over " +
                                 std::to_string(kMaxAssetResponse) + " bytes): " + text};
  }
  return OpenAsset{std::move(*file), size};
}

}  // namespace leafmere
