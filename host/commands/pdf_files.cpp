#include "commands/pdf_files.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/chunk_read.h"
#include "commands/posix_file.h"
#include "commands/pdf_open.h"
#include "util/os_error.h"

namespace leafmere {
namespace {

// Metadata of the entry a path names, links followed. A path holding a NUL byte names
// nothing: the system would only see the part before it.
bool stat_path(const std::string& path, struct stat& info) {
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0;
}

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return stat_path(path, info) && S_ISREG(info.st_mode);
}

}  // namespace

bool has_pdf_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  if (ext.size() != 3) return false;
  const auto lower = [](char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  };
  return lower(ext[0]) == 'p' && lower(ext[1]) == 'd' && lower(ext[2]) == 'f';
}

namespace {

bool starts_with_pdf_magic(const std::filesystem::path& path) {
  auto file = open_for_reading(path.native());
  if (!file) return false;
  std::array<char, 5> head{};
  std::size_t count = 0;
  while (count < head.size()) {
    const ssize_t got = ::read(file->get(), head.data() + count, head.size() - count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    count += static_cast<std::size_t>(got);
  }
  return std::memcmp(head.data(), "%PDF-", head.size()) == 0;
}

}  // namespace

bool is_pdf_file(const std::filesystem::path& path) {
  if (!is_regular_file(path.native())) return false;
  if (has_pdf_extension(path)) return true;
  return starts_with_pdf_magic(path);
}

Result<std::uint64_t> pdf_file_size(const std::string& path) {
  struct stat info {};
  // Any failure to look at the entry (missing, a folder, a path through a non-folder)
  // means there is no regular file to measure.
  if (!stat_path(path, info) || !S_ISREG(info.st_mode)) return error("file not found");
  return static_cast<std::uint64_t>(info.st_size);
}

Result<std::vector<std::uint8_t>> read_pdf_chunk(const std::string& path, std::uint64_t offset,
                                                 std::uint64_t len) {
  auto file = open_pdf_chunk(path, len);
  if (!file) return error(file.error());
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(len));
  auto count = read_chunk_into(file->get(), offset, buffer);
  if (!count) return error(count.error());
  buffer.resize(*count);
  return buffer;
}

std::string whole_file_too_large(std::uint64_t bound) {
  return "file too large for read_pdf_bytes (over " + std::to_string(bound) +
         " bytes): read it with read_pdf_chunk";
}

Result<std::vector<std::uint8_t>> read_pdf_bytes(const std::string& path, std::uint64_t bound) {
  bound = std::min(bound, kMaxChunkLen);
  auto file = open_pdf_document(path);
  if (!file) return error(file.error());
  struct stat info {};
  if (::fstat(file->get(), &info) != 0) return error(os_error_text(errno));
  if (static_cast<std::uint64_t>(info.st_size) > bound) return error(whole_file_too_large(bound));
  // One byte more than the bound: a file that grew past it since it was measured shows itself.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
  auto count = read_chunk_into(file->get(), 0, bytes);
  if (!count) return error(count.error());
  if (*count > bound) return error(whole_file_too_large(bound));
  bytes.resize(*count);
  return bytes;
}

}  // namespace leafmere
