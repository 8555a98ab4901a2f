#pragma once
// Asking the host to approve a read. The request goes to the page's view in the UI process,
// which runs the checks of the app-scheme route; its yes carries the open file.
#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "commands/posix_file.h"

namespace leafmere {

struct HostYes {
  UniqueFd file;
  std::uint64_t offset = 0;  // where to read: the piece asked for, or 0 for a whole file
  std::uint64_t len = 0;     // how much: the piece's len, or the whole file's size
};

struct HostNo {
  unsigned status = 0;  // the asset scheme's status; 0 for read_pdf_chunk
  std::string text;     // the same error text the app-scheme route answers
};

// The host could not be asked (the page is gone, the view has no handler).
struct NoAnswer {
  std::string text;
};

using HostAnswer = std::variant<HostYes, HostNo, NoAnswer>;

// Sends `request` (byte_protocol::kReadChunk or kReadAsset) with its text; `then` runs once, on
// this thread, with the answer.
void ask_host(WebKitWebExtension* extension, guint64 page_id, const char* request,
              const std::string& text, std::function<void(HostAnswer)> then);

}  // namespace leafmere
