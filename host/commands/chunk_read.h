#pragma once
// read_pdf_chunk in two halves, so that the reading can happen where the bytes are wanted:
// the host decides (PDF test, chunk bound, opening the file) and whoever then holds the open
// file reads the piece straight into its destination. read_pdf_chunk itself is the two halves
// run back to back; the web process's byte extension runs the second half in the page's process
// with a file the host opened.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "commands/posix_file.h"
#include "util/result.h"

namespace leafmere {

// The checks of read_pdf_chunk in their order, then the opening: "not a pdf file" (before the
// length), "bad chunk length" (0 or above kMaxChunkLen), or the system's text.
Result<UniqueFd> open_pdf_chunk(const std::string& path, std::uint64_t len);

// Reads from `offset` until `dest` is full or the file ends; answers the count (0 at or past
// the end). A read error answers the system's text and no count: whatever was written into
// `dest` by then is not an answer.
Result<std::size_t> read_chunk_into(int fd, std::uint64_t offset, std::span<std::uint8_t> dest);

}  // namespace leafmere
