#pragma once
// The host learns a launch document's path (the command line, or a later start's) a second or
// more before the page asks for its bytes. Meanwhile the kernel can bring the file into the page
// cache, so the page's reads find it there instead of waiting on the disk.
#include <string>

#include "util/result.h"

namespace leafmere {

// Opens `path` as every read of a document does (open_pdf_document: a regular file with the PDF
// header, nothing else) and asks the kernel to read the whole file ahead (POSIX_FADV_WILLNEED,
// piece by piece).
// Waits as long as the kernel takes to queue the reads; the error is the open's.
Status read_ahead_document(const std::string& path);

// read_ahead_document on a thread of its own, so the main loop never waits on the disk. Nothing
// comes back: a file that fails here fails again, with its message, when the page opens it.
void warm_document(const std::string& path);

}  // namespace leafmere
