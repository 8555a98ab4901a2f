#pragma once
// The host's half of the byte path through the web process. WebKit loads the byte extension
// (host/webext/) from beside the executable; the extension asks this view for each read, and
// the host runs the checks of the app-scheme route (window label, command and arguments, PDF
// test, chunk bound; the asset scope for whole files) before it hands over the open file. The
// extension reads that file straight into the page's memory; it never opens a path itself.
#include <webkit2/webkit2.h>

namespace leafmere {

struct Shell;

// Points the context at the extension's folder, when one is found beside the executable, and
// gives the extension the handshake it expects. Without it the page keeps to the app scheme.
void prepare_byte_extension(WebKitWebContext* context);

// Answers the extension's requests that come from `view`.
void answer_byte_requests(WebKitWebView* view, Shell& shell);

}  // namespace leafmere
