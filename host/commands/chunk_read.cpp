#include "commands/chunk_read.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "util/os_error.h"

namespace leafmere {

Result<std::size_t> read_chunk_into(int fd, std::uint64_t offset, std::span<std::uint8_t> dest) {
  // No file reaches an offset that off_t cannot hold: that is past the end, like any other.
  constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (offset > kMaxOffset) return std::size_t{0};
  std::size_t count = 0;
  while (count < dest.size()) {
    // The kernel refuses a read whose last byte lies beyond off_t; no file reaches there, so
    // the read stops short of it and finds the end like any other.
    const std::uint64_t position = offset + count;
    const std::size_t room = static_cast<std::size_t>(
        std::min<std::uint64_t>(dest.size() - count, kMaxOffset - position));
    if (room == 0) break;
    // pread rather than lseek + read: the kernel refuses to seek past the file system's
    // largest file size, while a read there simply finds the end.
    const ssize_t got = ::pread(fd, dest.data() + count, room, static_cast<off_t>(position));
    if (got < 0) {
      // A signal arriving mid-read says nothing about the file: read again.
      if (errno == EINTR) continue;
      return error(os_error_text(errno));
    }
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  return count;
}

}  // namespace leafmere
