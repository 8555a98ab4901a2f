#pragma once
// The document a print job draws from, opened by poppler from its path or from the descriptor
// of the private file its bytes were kept in. A locked document opens with the password it was
// read with: poppler decrypts each page as the job draws it, so no decrypted copy of the file is
// ever written anywhere.
#include <poppler.h>

#include <string>

#include "commands/posix_file.h"
#include "shell/gobject_ptr.h"
#include "util/result.h"

namespace leafmere {

// kPrintLocked when the document needs a password and `password` does not open it.
Result<GObjectPtr<PopplerDocument>> open_print_path(const std::string& file, const std::string& password);

// Takes the descriptor and closes it; the document keeps the file open as long as it lives.
Result<GObjectPtr<PopplerDocument>> open_print_fd(UniqueFd fd, const std::string& password);

}  // namespace leafmere
