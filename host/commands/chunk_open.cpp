// The host's half of read_pdf_chunk; kept apart from the reading half, which the byte extension
// also carries into the web process.
#include "commands/chunk_read.h"
#include "commands/pdf_files.h"

namespace leafmere {

Result<UniqueFd> open_pdf_chunk(const std::string& path, std::uint64_t len) {
  if (!is_pdf_file(path)) return error("not a pdf file");
  if (len == 0 || len > kMaxChunkLen) return error("bad chunk length");
  return open_for_reading(path);
}

}  // namespace leafmere
