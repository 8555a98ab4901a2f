#include "commands/posix_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/os_error.h"

namespace leafmere {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Status UniqueFd::close() {
  if (fd_ < 0) return success();
  // Linux releases the descriptor even when close fails, so it is never retried.
  const int rc = ::close(release());
  if (rc != 0 && errno != EINTR) return error(os_error_text(errno));
  return success();
}

Result<UniqueFd> open_for_reading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return error(os_error_text(errno));
  return UniqueFd(fd);
}

Result<std::vector<std::uint8_t>> read_to_end(int fd) {
  // Sized from the metadata plus one byte, so a file that does not change is read without
  // growing the buffer; one that grows meanwhile is still read to its end.
  std::size_t capacity = 65536;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    capacity = static_cast<std::size_t>(info.st_size) + 1;
  std::vector<std::uint8_t> bytes(capacity);
  std::size_t count = 0;
  for (;;) {
    if (count == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + count, bytes.size() - count);
    if (got < 0) {
      if (errno == EINTR) continue;
      return error(os_error_text(errno));
    }
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  bytes.resize(count);
  return bytes;
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return error(os_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return success();
}

}  // namespace leafmere
