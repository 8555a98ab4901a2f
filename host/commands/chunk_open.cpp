// The host's half of read_pdf_chunk; kept apart from the reading half, which the byte extension
// also carries into the web process.
#include "commands/chunk_read.h"
#include "commands/pdf_files.h"
#include "commands/pdf_open.h"

namespace leafmere {

Result<UniqueFd> open_pdf_chunk(const std::string& path, std::uint64_t len) {
  // The PDF test comes before the length test, so it opens the file first; the length is only
  // looked at once the file has shown what it is.
  auto file = open_pdf_document(path);
  if (!file) return error(file.error());
  if (len == 0 || len > kMaxChunkLen) return error("bad chunk length");
  return file;
}

}  // namespace leafmere
