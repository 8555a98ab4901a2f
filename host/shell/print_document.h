#pragma once
// The print_document command, carried out by the shell: the document opened with poppler, GTK's
// print dialog over the window, then the job. Two routes reach it, both through the bridge's
// gate: a message with the document's path, and a POST to kPrintBridgePath whose body is the
// document itself (one the page read from a file object, which has no path; a message could not
// carry it, as messages are bounded at 8 MiB). Both answer kPrinted, kPrintCancelled or the
// failure's text.
#include <webkit2/webkit2.h>

#include "app/bridge_check.h"
#include "shell/pending_reply.h"
#include "shell/shell.h"

namespace leafmere {

// The arguments travel URL-encoded in the address's "args" parameter.
inline constexpr char kPrintBridgePath[] = "/__bridge/print_document";

// The command from a message: args { path, page, pages, title? }.
void print_document(MainWindow& window, const BridgeCall& call, PendingReply reply);

// The POST of the app scheme: args { page, pages, title? } in the address, the document as body.
void serve_print_bytes(WebKitURISchemeRequest* request, Shell& shell);

}  // namespace leafmere
