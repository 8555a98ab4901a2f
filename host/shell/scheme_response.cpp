/*
 * Answers custom-scheme requests with a body from memory or from a stream. finish_with_error_text
 * turns text into bytes, and finish_with_bytes wraps the bytes in a memory stream whose GBytes
 * frees the vector. finish_with_stream ties the lease to the view until the stream is delivered,
 * sets the status, content type and fixed headers, and finishes the request. Every response
 * carries no-store and the content policy; any origin is allowed only when the caller asks for it.
 */
#include "shell/scheme_response.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "shell/content_policy.h"
#include "shell/gobject_ptr.h"
#include "shell/view_budget.h"

namespace leafmere {
namespace {

void free_vector(gpointer data) {
  // Reclaims the vector handed to GBytes below.
  std::unique_ptr<std::vector<std::uint8_t>> owned(static_cast<std::vector<std::uint8_t>*>(data));
}

}  // namespace

void finish_with_stream(WebKitURISchemeRequest* request, unsigned status, GInputStream* stream,
                        gint64 length, const ResponseHeaders& headers, ByteBudget::Lease lease) {
  // The lease is tied to the stream's delivery, so the budget stays held while WebKit still reads
  // the body.
  hold_until_delivered(webkit_uri_scheme_request_get_web_view(request), stream, std::move(lease));
  GObjectPtr<WebKitURISchemeResponse> response =
      adopt_object(webkit_uri_scheme_response_new(stream, length));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  const std::string type(headers.content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());

  SoupMessageHeaders* http = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(http, "Content-Type", type.c_str());
  soup_message_headers_replace(http, "Cache-Control", "no-store");
  soup_message_headers_replace(http, "Content-Security-Policy", kContentPolicy);
  if (headers.allow_any_origin) {
    soup_message_headers_replace(http, "Access-Control-Allow-Origin", "*");
  }
  // The response takes over the headers.
  webkit_uri_scheme_response_set_http_headers(response.get(), http);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_with_bytes(WebKitURISchemeRequest* request, unsigned status,
                       std::vector<std::uint8_t> body, const ResponseHeaders& headers,
                       ByteBudget::Lease lease) {
  // The vector moves to the heap so its data pointer stays put for GBytes; free_vector deletes it
  // when the last reference to the bytes goes.
  auto owned = std::make_unique<std::vector<std::uint8_t>>(std::move(body));
  const gsize size = owned->size();
  const guint8* data = owned->data();
  GBytes* bytes = g_bytes_new_with_free_func(data, size, free_vector, owned.release());
  GObjectPtr<GInputStream> stream = adopt_object(g_memory_input_stream_new_from_bytes(bytes));
  // The memory stream holds its own reference, so dropping this one leaves the bytes alive.
  g_bytes_unref(bytes);
  // The body lives as long as its stream, and the lease with it.
  finish_with_stream(request, status, stream.get(), static_cast<gint64>(size), headers,
                     std::move(lease));
}

void finish_with_error_text(WebKitURISchemeRequest* request, unsigned status,
                            std::string_view text, bool allow_any_origin) {
  finish_with_bytes(request, status, std::vector<std::uint8_t>(text.begin(), text.end()),
                    {"text/plain; charset=utf-8", allow_any_origin});
}

}  // namespace leafmere
