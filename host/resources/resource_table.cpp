/*
 * Finds embedded interface files by key, inflates them and names their content type. find_resource
 * binary-searches the table that embedded_resources answers, which must stay sorted by key.
 * decompress_resource restores an entry's bytes, and content_type_for picks the header from the
 * path's extension.
 */
#include "resources/resource_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace leafmere {

const ResourceEntry* find_resource(std::string_view key) {
  const auto table = embedded_resources();
  const auto it = std::lower_bound(
      table.begin(), table.end(), key,
      [](const ResourceEntry& entry, std::string_view k) { return std::string_view(entry.key) < k; });
  // lower_bound lands on the first key not less than the one sought, so an exact compare is still
  // needed: "/b" among "/a" and "/c" lands on "/c" and answers null.
  if (it == table.end() || std::string_view(it->key) != key) return nullptr;
  return &*it;
}

Result<std::vector<std::uint8_t>> decompress_resource(const ResourceEntry& entry) {
  std::vector<std::uint8_t> bytes(entry.size);
  size_t decoded = entry.size;
  const auto status =
      BrotliDecoderDecompress(entry.compressed_size, entry.data, &decoded, bytes.data());
  // A decoded length other than the recorded size also counts as damage, so a short stream is
  // never served.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
    return error(std::string("embedded resource is damaged: ") + entry.key);
  }
  return bytes;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // The dot must follow the last slash: "/vendor.d/cmap" has no extension, while "/a/B.JS" matches
  // ".js" after lowering.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string extension(path.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [ext, type] : kTypes) {
      if (ext == extension) return type;
    }
  }
  // Character maps, font programs, colour profiles: PDF.js reads them as plain bytes.
  return "application/octet-stream";
}

}  // namespace leafmere
