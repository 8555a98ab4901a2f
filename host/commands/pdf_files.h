#pragma once
// The commands that read document files for the page, and the test that decides whether a
// file counts as a PDF. Paths are used exactly as given (relative ones against the process's
// working directory). The host never writes to a document.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "util/result.h"

namespace leafmere {

// The largest piece read_pdf_chunk serves: one call never holds more than 32 MiB.
inline constexpr std::uint64_t kMaxChunkLen = 33554432;

// An existing regular file (links followed) whose name ends in ".pdf" in any letter case, or
// whose first five bytes are "%PDF-". Only files without that extension are opened. This is
// the name rule, enough to pick documents out of launch arguments; whatever reads a document's
// bytes opens it with open_pdf_document (commands/pdf_open.h), which also looks at the bytes.
bool is_pdf_file(const std::filesystem::path& path);

// The extension is the text after the last dot of the final name, "pdf" in any letter case; a
// name whose only dot is its first character (".pdf") has none.
bool has_pdf_extension(const std::filesystem::path& path);

// The size of any regular file, PDF or not; "file not found" for anything else.
Result<std::uint64_t> pdf_file_size(const std::string& path);

// Up to `len` bytes from `offset`: fewer at the end of the file, none at or past it.
// Errors: "not a pdf file" (tested first), "bad chunk length" (0 or above kMaxChunkLen), or
// the system's text. A failed read answers no partial data.
Result<std::vector<std::uint8_t>> read_pdf_chunk(const std::string& path, std::uint64_t offset,
                                                 std::uint64_t len);

// read_pdf_bytes's refusal of a file above kMaxChunkLen: the answer is held whole on its way to
// the page.
inline constexpr char kWholeFileTooLarge[] =
    "file too large for read_pdf_bytes (over 33554432 bytes): read it with read_pdf_chunk";

// The largest whole file answered as a message. WebKit takes a message's reply on the host's
// main loop, about 30 ms a MiB on a slow machine, and every window waits meanwhile; bridge.js
// reads read_pdf_bytes in pieces through read_pdf_chunk, so only a script that goes round it
// meets this bound.
inline constexpr std::uint64_t kMaxMessageFileBytes = 1048576;

// The refusal of a file above `bound` (kWholeFileTooLarge for kMaxChunkLen).
std::string whole_file_too_large(std::uint64_t bound);

// The whole file, read through the descriptor that passed open_pdf_document. The bridge hands
// the bytes to the page as one ArrayBuffer, which its script turns into the command's array of
// byte values. Errors: "not a pdf file", whole_file_too_large(bound), or the system's text.
Result<std::vector<std::uint8_t>> read_pdf_bytes(const std::string& path, std::uint64_t bound = kMaxChunkLen);

}  // namespace leafmere
