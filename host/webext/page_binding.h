#pragma once
// The page's side of the byte extension: an object in the page's main world with
//   readChunk(argsJson, done)    read_pdf_chunk;                 done("ok", reader)
//   openAsset(address, done)     a GET of an asset address;      done("ok", size, reader)
// Each asks the host first. Refusals come as done("refused", text) for readChunk and
// done("refused", status, text) for openAsset, with the host's own texts; done("unavailable",
// text) means the host could not be asked at all, and the page then takes the app-scheme route.
//
// A reader holds the file the host opened and the range it approved (the piece asked for, or
// the whole file): reader.read(staging, done) fills the Uint8Array `staging` from `done` bytes
// into the range and answers the count (0 at the end; the system's text is thrown on a failed
// read), reader.close() lets the file go. The bridge reads in small pieces and copies each out
// of its staging array while it is still in the processor's cache: the engine pins any array
// whose bytes native code reaches, and a pinned buffer cannot be handed to a worker, so only
// the staging array is ever written from here. (Memory made outside the engine and wrapped as an
// ArrayBuffer is no way round: the web process aborts on it.)
#include <jsc/jsc.h>
#include <webkit2/webkit-web-extension.h>

namespace leafmere {

void install_page_binding(JSCContext* context, WebKitWebExtension* extension, guint64 page_id);

}  // namespace leafmere
