/*
 * Answers requests to the app scheme. A URI whose host is not kAppHost gets 404, and the
 * percent-decoded path chooses between the chunk bridge, the print bridge and an embedded
 * resource. The chunk bridge reads a bounded POST body as JSON and reserves its length from the
 * view's ByteBudget. It then runs read_pdf_chunk through the command handlers inside the lease
 * callback, which finishes the request.
 */
#include "shell/app_scheme.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/bridge_json.h"
#include "commands/pdf_files.h"
#include "resources/resource_table.h"
#include "shell/gobject_ptr.h"
#include "shell/print_document.h"
#include "shell/scheme_response.h"
#include "shell/view_budget.h"
#include "shell/view_label.h"
#include "util/start_trace.h"

namespace leafmere {
namespace {

// The chunk request carries three small values; anything larger is not ours.
constexpr gsize kMaxBridgeBody = 64 * 1024;

Result<std::string> read_body(WebKitURISchemeRequest* request) {
  GObjectPtr<GInputStream> body = adopt_object(webkit_uri_scheme_request_get_http_body(request));
  // A request without a body reads as empty text rather than an error.
  if (!body) return std::string();
  std::string text;
  char buffer[4096];
  for (;;) {
    g_autoptr(GError) failure = nullptr;
    const gssize n = g_input_stream_read(body.get(), buffer, sizeof buffer, nullptr, &failure);
    if (n < 0) return error(std::string("cannot read the request body: ") + failure->message);
    if (n == 0) return text;
    text.append(buffer, static_cast<size_t>(n));
    // The size is checked after appending, so a body is refused once it passes 64 KiB, with at
    // most one 4096-byte buffer read beyond that.
    if (text.size() > kMaxBridgeBody) return error("request body too large");
  }
}

void serve_chunk(WebKitURISchemeRequest* request, const CommandHandlers& handlers) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || std::string_view(method) != "POST") {
    finish_with_error_text(request, 405, "read_pdf_chunk must be sent as POST");
    return;
  }
  auto body = read_body(request);
  if (!body) {
    finish_with_error_text(request, 400, body.error());
    return;
  }
  const auto args = parse_bridge_json(*body);
  if (args.is_discarded()) {
    finish_with_error_text(request, 400, kChunkArgumentsNotJson);
    return;
  }
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const std::string label = view_label(view);
  // The bytes the answer will hold: the length asked, within the bound the command enforces
  // (a length beyond it is refused before anything is read).
  std::uint64_t held = 0;
  // A missing or non-unsigned len reserves 0 bytes, and a larger one is held at kMaxChunkLen: a
  // len of 50000000 reserves 33554432.
  if (args.is_object() && args.contains("len") && args["len"].is_number_unsigned()) {
    held = std::min(args["len"].get<std::uint64_t>(), kMaxChunkLen);
  }
  // The extra reference keeps the request alive while the callback waits on the budget; the
  // shared_ptr drops it once the last copy of the callback goes.
  std::shared_ptr<WebKitURISchemeRequest> kept(
      static_cast<WebKitURISchemeRequest*>(g_object_ref(request)), g_object_unref);
  // The callback holds handlers by reference, so the handlers must outlive any pending
  // reservation.
  const bool taken = byte_budget_of(view).request(
      held, [kept, &handlers, label, args](ByteBudget::Lease lease) {
        auto answer = call_command(handlers, label, {{"command", "read_pdf_chunk"}, {"args", args}});
        if (!answer) {
          finish_with_error_text(kept.get(), 400, answer.error());
          return;
        }
        // The lease goes to finish_with_bytes together with the bytes, so the reservation travels
        // with the answer; on the error paths it is dropped when the callback returns.
        if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&*answer)) {
          finish_with_bytes(kept.get(), 200, std::move(*bytes), {"application/octet-stream"},
                            std::move(lease));
        } else {
          finish_with_error_text(kept.get(), 500, "read_pdf_chunk answered no bytes");
        }
      });
  if (!taken) finish_with_error_text(request, 503, kTooManyReads);
}

void serve_resource(WebKitURISchemeRequest* request, std::string path) {
  // An empty or root path serves the interface's start page.
  if (path.empty() || path == "/") path = "/index.html";
  const ResourceEntry* entry = find_resource(path);
  if (entry == nullptr) {
    finish_with_error_text(request, 404, "not found: " + path);
    return;
  }
  if (start_trace_on()) trace_step("serve " + path);
  auto bytes = decompress_resource(*entry);
  if (!bytes) {
    finish_with_error_text(request, 500, bytes.error());
    return;
  }
  finish_with_bytes(request, 200, std::move(*bytes), {content_type_for(path)});
  if (start_trace_on()) trace_step("served " + path);
}

}  // namespace

void handle_app_request(WebKitURISchemeRequest* request, Shell& shell) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  // g_strcmp0 accepts a null host, so a URI without a host also gets 404.
  if (parsed == nullptr || g_strcmp0(g_uri_get_host(parsed), kAppHost) != 0) {
    finish_with_error_text(request, 404, std::string("not found: ") + (uri ? uri : ""));
    return;
  }
  // Keys are plain paths; a percent-encoded one is looked up decoded.
  g_autofree char* path = g_uri_unescape_string(g_uri_get_path(parsed), nullptr);
  if (path == nullptr) {
    finish_with_error_text(request, 400, "bad path");
    return;
  }
  // Bridge paths are compared after decoding, so a percent-encoded form of them reaches the same
  // handler.
  if (std::string_view(path) == kChunkBridgePath) {
    serve_chunk(request, shell.handlers);
    return;
  }
  if (std::string_view(path) == kPrintBridgePath) {
    serve_print_bytes(request, shell);
    return;
  }
  serve_resource(request, path);
}

}  // namespace leafmere
