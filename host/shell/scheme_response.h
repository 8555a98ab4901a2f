#pragma once
// Finishing custom-scheme requests. Content-Type and CORS go into the response's HTTP headers:
// WebKit's own content-type setter does not reach fetch().
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/byte_budget.h"

namespace leafmere {

struct ResponseHeaders {
  std::string_view content_type;
  bool allow_any_origin = false;
};

// Answers `status` with `body` as the whole response; `lease` ends when WebKit lets the body go.
void finish_with_bytes(WebKitURISchemeRequest* request, unsigned status,
                       std::vector<std::uint8_t> body, const ResponseHeaders& headers,
                       ByteBudget::Lease lease = {});

// Answers `status` with a stream of known length (files served without reading them whole);
// `lease` ends when WebKit lets the stream go.
void finish_with_stream(WebKitURISchemeRequest* request, unsigned status, GInputStream* stream,
                        gint64 length, const ResponseHeaders& headers,
                        ByteBudget::Lease lease = {});

// Answers a failure status whose body is the error text.
void finish_with_error_text(WebKitURISchemeRequest* request, unsigned status,
                            std::string_view text, bool allow_any_origin = false);

}  // namespace leafmere
