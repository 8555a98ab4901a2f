#include "shell/asset_scheme.h"

#include <memory>

#include "shell/gobject_ptr.h"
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
  const std::string path = scope.file_for(*text);
  if (!scope.permits(path)) {
    finish_with_error_text(request, 403, "asset not allowed: " + *text, kCors);
    return;
  }
  GObjectPtr<GFile> file = adopt_object(g_file_new_for_path(path.c_str()));
  g_autoptr(GError) failure = nullptr;
  GObjectPtr<GFileInputStream> stream =
      adopt_object(g_file_read(file.get(), nullptr, &failure));
  if (!stream) {
    finish_with_error_text(request, 404, failure->message, kCors);
    return;
  }
  // The length comes from the open file itself, so it matches what the stream will give.
  g_autoptr(GFileInfo) info = g_file_input_stream_query_info(
      stream.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, &failure);
  if (info == nullptr) {
    finish_with_error_text(request, 500, failure->message, kCors);
    return;
  }
  // WebKit reads the stream a piece at a time as it forwards it; the budget keeps several large
  // responses from being read at once.
  const goffset size = g_file_info_get_size(info);
  std::shared_ptr<WebKitURISchemeRequest> kept(
      static_cast<WebKitURISchemeRequest*>(g_object_ref(request)), g_object_unref);
  std::shared_ptr<GFileInputStream> file_stream(stream.release(), g_object_unref);
  const bool taken = byte_budget_of(webkit_uri_scheme_request_get_web_view(request))
                         .request(static_cast<std::uint64_t>(size),
                                  [kept, file_stream, size](ByteBudget::Lease lease) {
                                    finish_with_stream(kept.get(), 200,
                                                       G_INPUT_STREAM(file_stream.get()), size,
                                                       {"application/pdf", kCors},
                                                       std::move(lease));
                                  });
  if (!taken) finish_with_error_text(request, 503, kTooManyReads, kCors);
}

}  // namespace leafmere
