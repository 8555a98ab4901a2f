#pragma once
// The operating system's own wording for an errno value, in the form the interface logs:
// "Permission denied (os error 13)".
#include <string>

namespace leafmere {

std::string os_error_text(int errnum);

}  // namespace leafmere
