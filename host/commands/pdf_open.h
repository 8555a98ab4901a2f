#pragma once
// The one way a document's bytes are reached, on every route (read_pdf_bytes, read_pdf_chunk,
// the app scheme's POST, the byte extension, asset://): the file is opened first and judged by
// what the open descriptor shows, and that same descriptor is what gets read. A check of the
// path followed by a second opening would let the file be swapped in between, and a test of the
// name alone would serve a link named x.pdf that leads to a private key.
#include <cstddef>
#include <string>

#include "commands/posix_file.h"
#include "util/result.h"

namespace leafmere {

// PDF.js finds the header anywhere in the first 1,024 bytes, so a document may begin with junk.
inline constexpr std::size_t kPdfHeaderWindow = 1024;

inline constexpr char kNotPdfFile[] = "not a pdf file";

// Opens `path` (links followed) without waiting on a pipe or device, and keeps it only when it
// is a regular file whose first kPdfHeaderWindow bytes hold "%PDF-" and which passes the name
// rule of is_pdf_file (the extension "pdf", or "%PDF-" as its first five bytes). Errors:
// kNotPdfFile for anything else, a missing entry included, or the system's text when the file
// exists but cannot be opened or read.
Result<UniqueFd> open_pdf_document(const std::string& path);

}  // namespace leafmere
