#pragma once
// The page's side of the byte extension: an object in the page's main world with
//   readChunk(argsJson, staging, done)  read_pdf_chunk into the start of `staging`, a Uint8Array
//                                       of the bridge's own; done("ok", count)
//   openAsset(address, done)            a GET of an asset address; done("ok", size, reader)
//                                       where reader.read(staging, offset) answers a count (or
//                                       throws the system's text) and reader.close() ends it
// Refusals come as done("refused", text) for readChunk and done("refused", status, text) for
// openAsset, with the host's own texts; done("unavailable", text) means the host could not be
// asked at all, and the page then takes the app-scheme route.
//
// Only the staging array is ever written from here. The engine pins any array whose bytes the
// native interface has reached, and a pinned buffer cannot be handed to a worker; so the bridge
// copies each piece into the page's own buffer, which stays free to move. (Memory made outside
// the engine and wrapped as an ArrayBuffer is no way round: the web process aborts on it.)
#include <jsc/jsc.h>
#include <webkit2/webkit-web-extension.h>

namespace leafmere {

void install_page_binding(JSCContext* context, WebKitWebExtension* extension, guint64 page_id);

}  // namespace leafmere
