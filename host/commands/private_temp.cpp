#include "commands/private_temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "util/os_error.h"

namespace leafmere {

Result<UniqueFd> open_private_temp(const std::string& folder) {
  UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd.get() >= 0) return fd;
  // EOPNOTSUPP (and EISDIR from kernels that predate O_TMPFILE): a named file for a moment.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return error("cannot make a temporary file: " + os_error_text(errno));
  }
  std::string name = folder + "/leafmere-print-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  // mkostemp creates with 0600 whatever the umask.
  UniqueFd named(::mkostemp(buffer.data(), O_CLOEXEC));
  if (named.get() < 0) return error("cannot make a temporary file: " + os_error_text(errno));
  if (::unlink(buffer.data()) != 0) return error("cannot unlink the temporary file: " + os_error_text(errno));
  return named;
}

}  // namespace leafmere
