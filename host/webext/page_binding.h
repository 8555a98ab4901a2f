#pragma once
// The page's side of the byte extension: an object in the page's main world with
//   readChunk(argsJson, target, done)   read_pdf_chunk; target: a Uint8Array to fill from its
//                                       start, or null for a new one of `len` bytes
//   readAsset(address, done)            a GET of an asset address: the whole file, new array
// `done(kind, ...)` is called once: ("ok", count, array) for a piece, ("ok", array, count) for
// a file; ("refused", text) or ("refused", status, text) with the host's answer or a read's
// failure; ("unavailable", text) when the host could not be asked at all (the page then takes
// the app-scheme route).
#include <jsc/jsc.h>
#include <webkit2/webkit-web-extension.h>

namespace leafmere {

void install_page_binding(JSCContext* context, WebKitWebExtension* extension, guint64 page_id);

}  // namespace leafmere
