#include "commands/pdf_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "commands/chunk_read.h"
#include "commands/pdf_files.h"
#include "util/os_error.h"

namespace leafmere {
namespace {

// What the first bytes of the open file say; the count may fall short at the end of the file.
Result<std::size_t> read_head(int fd, std::array<char, kPdfHeaderWindow>& head) {
  return read_chunk_into(fd, 0, {reinterpret_cast<std::uint8_t*>(head.data()), head.size()});
}

}  // namespace

Result<UniqueFd> open_pdf_document(const std::string& path) {
  // A path holding a NUL byte names nothing: the system would only see the part before it.
  if (path.empty() || path.find('\0') != std::string::npos) return error(kNotPdfFile);
  // O_NONBLOCK: a pipe without a writer would hold the main loop in open() for ever. It makes
  // no difference to reading a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return error(kNotPdfFile);
    return error(os_error_text(errno));
  }
  UniqueFd file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return error(os_error_text(errno));
  if (!S_ISREG(info.st_mode)) return error(kNotPdfFile);

  std::array<char, kPdfHeaderWindow> head{};
  auto count = read_head(file.get(), head);
  if (!count) return error(count.error());
  const std::string_view bytes(head.data(), *count);
  constexpr std::string_view kMagic = "%PDF-";
  if (bytes.find(kMagic) == std::string_view::npos) return error(kNotPdfFile);
  // The name rule stays: a file without the extension must begin with the header itself.
  if (!has_pdf_extension(path) && bytes.substr(0, kMagic.size()) != kMagic) {
    return error(kNotPdfFile);
  }
  return file;
}

}  // namespace leafmere
