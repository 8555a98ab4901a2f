#include "util/os_error.h"

#include <glib.h>

namespace leafmere {

std::string os_error_text(int errnum) {
  // g_strerror is thread-safe and answers UTF-8 even under a non-UTF-8 locale, which matters
  // because the text travels to the page inside JSON.
  return std::string(g_strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

}  // namespace leafmere
