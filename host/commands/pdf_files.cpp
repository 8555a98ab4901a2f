#include "commands/pdf_files.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/chunk_read.h"
#include "commands/posix_file.h"
#include "util/byte_values_text.h"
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

// The text after the last dot of the final name; a leading dot alone (".pdf") starts no
// extension.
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

Result<std::string> read_pdf_bytes(const std::string& path) {
  if (!is_pdf_file(path)) return error("not a pdf file");
  auto file = open_for_reading(path);
  if (!file) return error(file.error());
  struct stat info {};
  if (::fstat(file->get(), &info) != 0) return error(os_error_text(errno));
  if (static_cast<std::uint64_t>(info.st_size) > kMaxChunkLen) return error(kWholeFileTooLarge);

  // At most "255," per byte, so a file that does not change fills the text without moving it;
  // the spare room takes the bridge's wrapping of the answer in place.
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size) * 4 + 64);
  text.push_back('[');
  std::array<std::uint8_t, 65536> block{};
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(file->get(), block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return error(os_error_text(errno));
    }
    if (got == 0) break;
    // A file that grew past the bound since it was measured is refused all the same.
    total += static_cast<std::uint64_t>(got);
    if (total > kMaxChunkLen) return error(kWholeFileTooLarge);
    append_byte_values(text, std::span(block.data(), static_cast<std::size_t>(got)));
  }
  if (text.back() == ',') text.pop_back();
  text.push_back(']');
  return text;
}

}  // namespace leafmere
