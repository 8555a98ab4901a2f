#pragma once
// The interface's files, compiled into the executable as Brotli-compressed entries keyed by
// their absolute path within the interface ("/index.html", "/vendor/pdfjs/pdf.mjs").
// Entries stay compressed in memory and are decompressed per request.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace leafmere {

struct ResourceEntry {
  const char* key;
  const unsigned char* data;
  std::size_t compressed_size;
  std::size_t size;
};

// The generated table, sorted by key.
std::span<const ResourceEntry> embedded_resources();

// The entry for a key, or null.
const ResourceEntry* find_resource(std::string_view key);

// The original bytes of an entry.
Result<std::vector<std::uint8_t>> decompress_resource(const ResourceEntry& entry);

// The Content-Type under which a file with this path is served.
std::string_view content_type_for(std::string_view path);

}  // namespace leafmere
