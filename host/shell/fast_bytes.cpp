#include "shell/fast_bytes.h"

#include <gio/gunixfdlist.h>

#include <cstdio>
#include <exception>
#include <string>
#include <variant>

#include "app/bridge_json.h"
#include "app/byte_protocol.h"
#include "app/command_dispatch.h"
#include "app/extension_dir.h"
#include "commands/asset_open.h"
#include "commands/chunk_read.h"
#include "commands/utf8_text.h"
#include "shell/asset_scheme.h"
#include "shell/gobject_ptr.h"
#include "shell/shell.h"
#include "shell/view_label.h"

namespace leafmere {
namespace {

namespace bp = byte_protocol;
using json = nlohmann::json;

void reply(WebKitUserMessage* message, const char* name, GVariant* parameters) {
  // The new message is floating; sending the reply sinks it.
  webkit_user_message_send_reply(message, webkit_user_message_new(name, parameters));
}

// Hands the open file over with the reply. The list holds its own duplicate, so `file` still
// closes ours.
void reply_with_file(WebKitUserMessage* message, GVariant* parameters, const UniqueFd& file) {
  GObjectPtr<GUnixFDList> fds = adopt_object(g_unix_fd_list_new());
  g_autoptr(GError) failure = nullptr;
  if (g_unix_fd_list_append(fds.get(), file.get(), &failure) < 0) {
    g_variant_unref(g_variant_ref_sink(parameters));
    reply(message, bp::kRefused, g_variant_new("(s)", failure->message));
    return;
  }
  webkit_user_message_send_reply(
      message, webkit_user_message_new_with_fd_list(bp::kOpened, parameters, fds.get()));
}

// read_pdf_chunk's checks, as the bridge and the app scheme run them, then the opening.
void answer_chunk(WebKitWebView* view, Shell& shell, WebKitUserMessage* message, const char* text) {
  const json args = parse_bridge_json(text);
  if (args.is_discarded()) {
    reply(message, bp::kRefused, g_variant_new("(s)", kChunkArgumentsNotJson));
    return;
  }
  auto call =
      check_request(view_label(view), "invoke", {{"command", "read_pdf_chunk"}, {"args", args}});
  if (!call) {
    reply(message, bp::kRefused, g_variant_new("(s)", call.error().c_str()));
    return;
  }
  // The command's handler must exist, as the bridge requires before running one.
  if (!shell.handlers.contains("read_pdf_chunk")) {
    reply(message, bp::kRefused, g_variant_new("(s)", "command has no handler: read_pdf_chunk"));
    return;
  }
  const auto path = shell.state.asset_scope.file_for(call->args.at("path").get<std::string>());
  const auto offset = call->args.at("offset").get<std::uint64_t>();
  const auto len = call->args.at("len").get<std::uint64_t>();
  auto file = open_pdf_chunk(path, len);
  if (!file) {
    reply(message, bp::kRefused, g_variant_new("(s)", file.error().c_str()));
    return;
  }
  reply_with_file(message, g_variant_new("(tt)", guint64{offset}, guint64{len}), *file);
}

// A GET of the asset address, as the asset scheme serves it.
void answer_asset(Shell& shell, WebKitUserMessage* message, const char* address) {
  const auto refuse = [message](unsigned status, const std::string& text) {
    // A refusal may name the path asked for, whose bytes need not be UTF-8; a GVariant string
    // must be, and the page reads the scheme's text body with U+FFFD for them too.
    reply(message, bp::kRefused, g_variant_new("(us)", status, lossy_utf8(text).c_str()));
  };
  g_autoptr(GUri) uri = g_uri_parse(address, G_URI_FLAGS_ENCODED_PATH, nullptr);
  if (uri == nullptr || g_strcmp0(g_uri_get_scheme(uri), kAssetScheme) != 0) {
    refuse(400, "bad asset address");
    return;
  }
  const auto path = asset_path_from_uri_path(g_uri_get_path(uri));
  if (!path) {
    refuse(400, "bad asset address");
    return;
  }
  auto opened = open_asset(shell.state.asset_scope, *path);
  if (auto* refusal = std::get_if<AssetRefusal>(&opened)) {
    refuse(refusal->status, refusal->text);
    return;
  }
  auto& asset = std::get<OpenAsset>(opened);
  reply_with_file(message, g_variant_new("(t)", guint64{asset.size}), asset.file);
}

gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  const char* name = webkit_user_message_get_name(message);
  const bool chunk = g_strcmp0(name, bp::kReadChunk) == 0;
  if (!chunk && g_strcmp0(name, bp::kReadAsset) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) {
    reply(message, bp::kRefused,
          chunk ? g_variant_new("(s)", "malformed request")
                : g_variant_new("(us)", 400u, "malformed request"));
    return TRUE;
  }
  const char* text = nullptr;
  g_variant_get(parameters, "(&s)", &text);
  try {
    if (chunk) {
      answer_chunk(view, shell, message, text);
    } else {
      answer_asset(shell, message, text);
    }
  } catch (const std::exception& e) {
    // Nothing the page sends stops the host; the extension reports the text.
    reply(message, bp::kRefused,
          chunk ? g_variant_new("(s)", e.what()) : g_variant_new("(us)", 500u, e.what()));
  }
  return TRUE;
}

}  // namespace

void prepare_byte_extension(WebKitWebContext* context) {
  const auto exe = own_executable();
  const auto dir = exe ? find_extension_dir(*exe, bp::kModuleFile) : std::nullopt;
  if (!dir) {
    std::fprintf(stderr,
                 "leafmere: %s not found beside the executable; documents are read "
                 "through the app scheme\n",
                 bp::kModuleFile);
    return;
  }
  webkit_web_context_set_web_extensions_directory(context, dir->c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new_string(bp::kHandshake));
}

void answer_byte_requests(WebKitWebView* view, Shell& shell) {
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), &shell);
}

}  // namespace leafmere
