#pragma once
// A private temporary file for a document that exists only as bytes (one the page read from a
// file object): mode 0600 and without a name, so no other program finds it and nothing is left
// behind when the last descriptor closes, whatever way the job ends.
#include <string>

#include "commands/posix_file.h"
#include "util/result.h"

namespace leafmere {

// Opens a nameless file in `folder` (O_TMPFILE); where the file system has none, a named one
// made with mode 0600 and unlinked at once. Answers the read-write descriptor.
Result<UniqueFd> open_private_temp(const std::string& folder);

}  // namespace leafmere
