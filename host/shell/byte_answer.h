#pragma once
// The bridge's byte commands sent as messages (read_pdf_bytes; read_pdf_chunk, which the page's
// own script sends by its byte routes instead): each answer waits its turn in the view's queue
// and budget (app/answer_turns.h), is read on a worker thread, and reaches the page as one
// ArrayBuffer. The main loop only hands the finished bytes over.
#include <webkit2/webkit2.h>

#include <string_view>

#include "app/bridge_check.h"
#include "app/command_dispatch.h"
#include "shell/pending_reply.h"
#include "shell/shell.h"

namespace leafmere {

// True for the commands answer_bytes_in_turn serves.
bool is_byte_command(std::string_view command);

// `call` is a checked "invoke" of a byte command; `shell` outlives every answer.
void answer_bytes_in_turn(WebKitWebView* view, Shell& shell, const BridgeCall& call,
                          PendingReply reply);

}  // namespace leafmere
