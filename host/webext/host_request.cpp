#include "webext/host_request.h"

#include <gio/gunixfdlist.h>

#include <memory>

#include "app/byte_protocol.h"
#include "shell/gobject_ptr.h"

namespace leafmere {
namespace {

namespace bp = byte_protocol;

struct Pending {
  bool chunk;
  std::function<void(HostAnswer)> then;
};

bool has_type(GVariant* parameters, const char* type) {
  return parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type));
}

// The one open file that came with the host's yes.
Result<UniqueFd> take_file(WebKitUserMessage* reply) {
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
  if (fds == nullptr || g_unix_fd_list_get_length(fds) != 1) return error("the host sent no file");
  g_autoptr(GError) failure = nullptr;
  const int fd = g_unix_fd_list_get(fds, 0, &failure);  // a duplicate of our own
  if (fd < 0) return error(failure->message);
  return UniqueFd(fd);
}

HostAnswer read_reply(WebKitUserMessage* reply, bool chunk) {
  const char* name = webkit_user_message_get_name(reply);
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  if (g_strcmp0(name, bp::kRefused) == 0) {
    if (chunk && has_type(parameters, bp::kChunkRefusedType)) {
      const char* text = nullptr;
      g_variant_get(parameters, "(&s)", &text);
      return HostNo{0, text};
    }
    if (!chunk && has_type(parameters, bp::kAssetRefusedType)) {
      guint32 status = 0;
      const char* text = nullptr;
      g_variant_get(parameters, "(u&s)", &status, &text);
      return HostNo{status, text};
    }
  }
  if (g_strcmp0(name, bp::kOpened) != 0) return NoAnswer{"unexpected reply from the host"};
  HostYes yes;
  if (chunk && has_type(parameters, bp::kChunkOpenedType)) {
    g_variant_get(parameters, "(tt)", &yes.offset, &yes.len);
  } else if (!chunk && has_type(parameters, bp::kAssetOpenedType)) {
    g_variant_get(parameters, "(t)", &yes.len);
  } else {
    return NoAnswer{"unexpected reply from the host"};
  }
  auto file = take_file(reply);
  if (!file) return NoAnswer{file.error()};
  yes.file = std::move(*file);
  return yes;
}

void on_reply(GObject* page, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  g_autoptr(GError) failure = nullptr;
  GObjectPtr<WebKitUserMessage> reply = adopt_object(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &failure));
  if (!reply) return pending->then(NoAnswer{failure ? failure->message : "no reply"});
  pending->then(read_reply(reply.get(), pending->chunk));
}

}  // namespace

void ask_host(WebKitWebExtension* extension, guint64 page_id, const char* request,
              const std::string& text, std::function<void(HostAnswer)> then) {
  WebKitWebPage* page = webkit_web_extension_get_page(extension, page_id);
  if (page == nullptr) return then(NoAnswer{"the page is gone"});
  auto pending =
      std::make_unique<Pending>(Pending{g_strcmp0(request, bp::kReadChunk) == 0, std::move(then)});
  // The message is floating; sending sinks it.
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(request, g_variant_new("(s)", text.c_str())), nullptr, on_reply,
      pending.release());
}

}  // namespace leafmere
