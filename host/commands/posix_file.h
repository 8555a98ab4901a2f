#pragma once
// Thin RAII over POSIX file descriptors: the commands need exact control of reads and
// errno values (the error texts name them), which the iostreams do not give.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace leafmere {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();

  int get() const { return fd_; }
  int release();
  // Closes now and reports what close said (a delayed write error shows up here).
  Status close();

 private:
  int fd_ = -1;
};

// Opens for reading; the error is the system's text.
Result<UniqueFd> open_for_reading(const std::string& path);

// Reads until the end of the file, retrying interrupted reads.
Result<std::vector<std::uint8_t>> read_to_end(int fd);

// Writes every byte, retrying short and interrupted writes.
Status write_all(int fd, std::string_view bytes);

}  // namespace leafmere
