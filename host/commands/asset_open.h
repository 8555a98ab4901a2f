#pragma once
// A GET of an asset address, up to the point where bytes move: the scope's permission, the
// open file and its size. Refusals carry the HTTP status the asset scheme answers with, so a
// reader of the open file (the web-process byte extension) fails the page exactly as the
// scheme would.
#include <cstdint>
#include <string>
#include <variant>

#include "commands/asset_scope.h"
#include "commands/posix_file.h"

namespace leafmere {

// The most one asset response carries, the interface's one-request size (a larger document it
// reads in pieces through read_pdf_chunk). WebKit reads a custom-scheme response to its end as
// fast as it can whether or not the page takes the bytes, so an unbounded response would let a
// page make the host read and queue a whole file of any size.
inline constexpr std::uint64_t kMaxAssetResponse = 64ull << 20;

struct OpenAsset {
  UniqueFd file;
  std::uint64_t size = 0;  // taken from the open file, so it matches what reading gives
};

struct AssetRefusal {
  unsigned status = 0;
  std::string text;
};

// `text` is the path as the page holds it (AssetScope::file_for). A file above
// kMaxAssetResponse is refused with 403 and a text that says so.
std::variant<OpenAsset, AssetRefusal> open_asset(const AssetScope& scope, const std::string& text);

}  // namespace leafmere
