#include "shell/asset_scheme.h"

#include <gio/gunixinputstream.h>

#include <memory>
#include <variant>

#include "commands/asset_open.h"

#include "shell/view_budget.h"
#include "shell/scheme_response.h"

namespace leafmere {

std::optional<std::string> asset_path_from_uri_path(const char* uri_path) {
  if (uri_path == nullptr) return std::nullopt;
  const char* encoded = uri_path[0] == '/' ? uri_path + 1 : uri_path;
  // NULL for malformed escapes and for an encoded NUL, which no path may hold.
  g_autofree char* decoded = g_uri_unescape_string(encoded, nullptr);
  if (decoded == nullptr || decoded[0] == '\0') return std::nullopt;
  std::string path(decoded);
  if (path[0] != '/') path.insert(path.begin(), '/');
  return path;
}

void handle_asset_request(WebKitURISchemeRequest* request, const AssetScope& scope) {
  constexpr bool kCors = true;  // the page's origin is app://main, the file's is asset://
  const auto text = asset_path_from_uri_path(webkit_uri_scheme_request_get_path(request));
  if (!text) {
    finish_with_error_text(request, 400, "bad asset address", kCors);
    return;
  }
  // The same opening as the byte extension's route, so both answer alike.
  auto opened = open_asset(scope, *text);
  if (const auto* refusal = std::get_if<AssetRefusal>(&opened)) {
    finish_with_error_text(request, refusal->status, refusal->text, kCors);
    return;
  }
  auto& asset = std::get<OpenAsset>(opened);
  // WebKit reads the stream to its end as fast as it can queue it for the web process, whether
  // or not the page reads the response: open_asset bounds what one response carries, and the
  // budget keeps the host from holding several at once.
  const auto size = static_cast<goffset>(asset.size);
  std::shared_ptr<WebKitURISchemeRequest> kept(
      static_cast<WebKitURISchemeRequest*>(g_object_ref(request)), g_object_unref);
  std::shared_ptr<GInputStream> file_stream(g_unix_input_stream_new(asset.file.release(), TRUE),
                                            g_object_unref);
  const bool taken = byte_budget_of(webkit_uri_scheme_request_get_web_view(request))
                         .request(static_cast<std::uint64_t>(size),
                                  [kept, file_stream, size](ByteBudget::Lease lease) {
                                    finish_with_stream(kept.get(), 200,
                                                       file_stream.get(), size,
                                                       {"application/pdf", kCors},
                                                       std::move(lease));
                                  });
  if (!taken) finish_with_error_text(request, 503, kTooManyReads, kCors);
}

}  // namespace leafmere
