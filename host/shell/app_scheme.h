#pragma once
// app://main/… : the embedded interface, and the bridge's byte path
// (POST app://main/__bridge/read_pdf_chunk with the command's JSON arguments as body, and
// POST app://main/__bridge/print_document with the document as body, shell/print_document.h).
#include <webkit2/webkit2.h>

#include "shell/shell.h"

namespace leafmere {

inline constexpr char kAppScheme[] = "app";
inline constexpr char kAppHost[] = "main";
inline constexpr char kChunkBridgePath[] = "/__bridge/read_pdf_chunk";

// Every path ends in a finished response: the file, or a failure status with a text body.
void handle_app_request(WebKitURISchemeRequest* request, Shell& shell);

}  // namespace leafmere
