#include "commands/document_warm.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "commands/pdf_open.h"
#include "util/os_error.h"

namespace leafmere {
namespace {

// Linux caps one WILLNEED at the device's read-ahead window (a few MiB: one advice over a whole
// 400 MiB file brought in its first 8 MiB alone), so the file is advised piece by piece.
constexpr off_t kAdviceStep = 2 * 1024 * 1024;

}  // namespace

Status read_ahead_document(const std::string& path) {
  auto file = open_pdf_document(path);
  if (!file) return error(file.error());
  struct stat info {};
  if (::fstat(file->get(), &info) != 0) return error(os_error_text(errno));
  for (off_t offset = 0; offset < info.st_size; offset += kAdviceStep) {
    // Each call only queues the reads: the pieces arrive while the loop goes on.
    if (const int failed = ::posix_fadvise(file->get(), offset, kAdviceStep, POSIX_FADV_WILLNEED);
        failed != 0) {
      return error(os_error_text(failed));
    }
  }
  return success();
}

void warm_document(const std::string& path) {
  try {
    // Detached: it holds nothing but its own copy of the path and a descriptor it closes, and a
    // process that ends first loses only a hint.
    std::thread([path] { (void)read_ahead_document(path); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the page reads the file cold, as it would have without the hint.
  }
}

}  // namespace leafmere
