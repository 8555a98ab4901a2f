#include "webext/page_binding.h"

#include <gio/gunixfdlist.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "app/byte_protocol.h"
#include "commands/chunk_read.h"
#include "commands/posix_file.h"
#include "shell/gobject_ptr.h"

namespace leafmere {
namespace {

namespace bp = byte_protocol;
using Value = GObjectPtr<JSCValue>;

// Which page a function belongs to. Looked up by id at each call: the page may be gone.
struct PageRef {
  WebKitWebExtension* extension;  // lives as long as the web process
  guint64 page_id;
};

// A request on its way to the host: the page's values it will be answered with.
struct Request {
  Value target;  // null for readAsset, or readChunk without a target
  Value done;
};

Value string_value(JSCContext* context, const std::string& text) {
  return adopt_object(jsc_value_new_string(context, text.c_str()));
}

Value number_value(JSCContext* context, double number) {
  return adopt_object(jsc_value_new_number(context, number));
}

// Calls the page's `done` once with `values`. Anything it throws is reported here and goes no
// further: the page's own wrapper is expected never to throw.
template <typename... Values>
void settle(const Request& request, const Values&... values) {
  JSCContext* context = jsc_value_get_context(request.done.get());
  std::array<JSCValue*, sizeof...(Values)> raw{values.get()...};
  Value result = adopt_object(
      jsc_value_function_callv(request.done.get(), static_cast<guint>(raw.size()), raw.data()));
  if (JSCException* thrown = jsc_context_get_exception(context)) {
    std::fprintf(stderr, "leafmere: byte extension callback threw: %s\n",
                 jsc_exception_get_message(thrown));
    jsc_context_clear_exception(context);
  }
}

void settle_text(const Request& request, const char* kind, const std::string& text) {
  JSCContext* context = jsc_value_get_context(request.done.get());
  settle(request, string_value(context, kind), string_value(context, text));
}

void settle_status(const Request& request, unsigned status, const std::string& text) {
  JSCContext* context = jsc_value_get_context(request.done.get());
  settle(request, string_value(context, bp::kRefused), number_value(context, status),
         string_value(context, text));
}

// The open file that came with the host's yes.
Result<UniqueFd> take_file(WebKitUserMessage* reply) {
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
  if (fds == nullptr || g_unix_fd_list_get_length(fds) != 1) return error("the host sent no file");
  g_autoptr(GError) failure = nullptr;
  const int fd = g_unix_fd_list_get(fds, 0, &failure);  // a duplicate of our own
  if (fd < 0) return error(failure->message);
  return UniqueFd(fd);
}

// A new Uint8Array of `size` bytes made by the page's own engine, so its memory counts in the
// page's heap like any other array.
Result<Value> new_byte_array(JSCContext* context, std::uint64_t size) {
  Value array = adopt_object(jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size));
  if (JSCException* thrown = jsc_context_get_exception(context)) {
    std::string text = jsc_exception_get_message(thrown);
    jsc_context_clear_exception(context);
    return error(text);
  }
  if (!array || !jsc_value_is_typed_array(array.get())) return error("cannot allocate " + std::to_string(size) + " bytes");
  return array;
}

// The bytes of a Uint8Array, taken just before they are written: nothing of the page runs
// while the read fills them, so the array can neither move nor be detached meanwhile.
std::span<std::uint8_t> bytes_of(JSCValue* array) {
  if (!jsc_value_is_typed_array(array) || jsc_value_typed_array_get_type(array) != JSC_TYPED_ARRAY_UINT8) return {};
  gsize length = 0;
  auto* data = static_cast<std::uint8_t*>(jsc_value_typed_array_get_data(array, &length));
  if (data == nullptr) return {};
  return {data, length};
}

// Finishes the exchange with the host; null (and the request settled "unavailable") when
// there was no answer.
GObjectPtr<WebKitUserMessage> finish(GObject* page, GAsyncResult* result, const Request& request) {
  g_autoptr(GError) failure = nullptr;
  GObjectPtr<WebKitUserMessage> reply = adopt_object(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &failure));
  if (!reply) settle_text(request, "unavailable", failure ? failure->message : "no reply");
  return reply;
}

void on_chunk_reply(GObject* page, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  auto reply = finish(page, result, *request);
  if (!reply) return;
  GVariant* parameters = webkit_user_message_get_parameters(reply.get());
  const char* name = webkit_user_message_get_name(reply.get());
  if (g_strcmp0(name, bp::kRefused) == 0 && parameters != nullptr &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE(bp::kChunkRefusedType))) {
    const char* text = nullptr;
    g_variant_get(parameters, "(&s)", &text);
    settle_text(*request, bp::kRefused, text);
    return;
  }
  if (g_strcmp0(name, bp::kOpened) != 0 || parameters == nullptr ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE(bp::kChunkOpenedType))) {
    settle_text(*request, "unavailable", "unexpected reply from the host");
    return;
  }
  guint64 offset = 0;
  guint64 len = 0;
  g_variant_get(parameters, "(tt)", &offset, &len);
  auto file = take_file(reply.get());
  if (!file) {
    settle_text(*request, "unavailable", file.error());
    return;
  }
  JSCContext* context = jsc_value_get_context(request->done.get());
  Value array = std::move(request->target);
  if (!array) {
    auto made = new_byte_array(context, len);
    if (!made) {
      settle_text(*request, bp::kRefused, "read_pdf_chunk: " + made.error());
      return;
    }
    array = std::move(*made);
  }
  const auto dest = bytes_of(array.get());
  if (dest.size() < len) {
    settle_text(*request, bp::kRefused, "read_pdf_chunk: the target holds fewer than len bytes");
    return;
  }
  auto count = read_chunk_into(file->get(), offset, dest.first(static_cast<std::size_t>(len)));
  file->close();
  if (!count) {
    settle_text(*request, bp::kRefused, count.error());
    return;
  }
  settle(*request, string_value(context, "ok"), number_value(context, static_cast<double>(*count)),
         array);
}

void on_asset_reply(GObject* page, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  auto reply = finish(page, result, *request);
  if (!reply) return;
  GVariant* parameters = webkit_user_message_get_parameters(reply.get());
  const char* name = webkit_user_message_get_name(reply.get());
  if (g_strcmp0(name, bp::kRefused) == 0 && parameters != nullptr &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE(bp::kAssetRefusedType))) {
    guint32 status = 0;
    const char* text = nullptr;
    g_variant_get(parameters, "(u&s)", &status, &text);
    settle_status(*request, status, text);
    return;
  }
  if (g_strcmp0(name, bp::kOpened) != 0 || parameters == nullptr ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE(bp::kAssetOpenedType))) {
    settle_text(*request, "unavailable", "unexpected reply from the host");
    return;
  }
  guint64 size = 0;
  g_variant_get(parameters, "(t)", &size);
  auto file = take_file(reply.get());
  if (!file) {
    settle_text(*request, "unavailable", file.error());
    return;
  }
  JSCContext* context = jsc_value_get_context(request->done.get());
  auto array = new_byte_array(context, size);
  if (!array) {
    settle_status(*request, 500, array.error());
    return;
  }
  auto count = read_chunk_into(file->get(), 0, bytes_of(array->get()));
  file->close();
  if (!count) {
    settle_status(*request, 500, count.error());
    return;
  }
  settle(*request, string_value(context, "ok"), *array,
         number_value(context, static_cast<double>(*count)));
}

// Sends one request of the page to the host; the reply goes to `on_reply` with the request.
void send(const PageRef& ref, const char* name, const char* text, std::unique_ptr<Request> request,
          GAsyncReadyCallback on_reply) {
  WebKitWebPage* page = webkit_web_extension_get_page(ref.extension, ref.page_id);
  if (page == nullptr) {
    settle_text(*request, "unavailable", "the page is gone");
    return;
  }
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, g_variant_new("(s)", text)),
                                       nullptr, on_reply, request.release());
}

bool is_function(JSCValue* value) { return value != nullptr && jsc_value_is_function(value); }

JSCValue* argument(GPtrArray* args, guint index) {
  return index < args->len ? static_cast<JSCValue*>(g_ptr_array_index(args, index)) : nullptr;
}

void read_chunk(GPtrArray* args, gpointer data) {
  JSCValue* json = argument(args, 0);
  JSCValue* target = argument(args, 1);
  JSCValue* done = argument(args, 2);
  JSCContext* context = jsc_context_get_current();
  if (json == nullptr || !jsc_value_is_string(json) || !is_function(done)) {
    jsc_context_throw(context, "readChunk(argsJson, target, done)");
    return;
  }
  const bool has_target = target != nullptr && !jsc_value_is_null(target) && !jsc_value_is_undefined(target);
  if (has_target && (!jsc_value_is_typed_array(target) ||
                     jsc_value_typed_array_get_type(target) != JSC_TYPED_ARRAY_UINT8)) {
    jsc_context_throw(context, "readChunk: the target must be a Uint8Array");
    return;
  }
  auto request = std::make_unique<Request>(
      Request{has_target ? share_object(target) : Value(), share_object(done)});
  g_autofree char* text = jsc_value_to_string(json);
  send(*static_cast<PageRef*>(data), bp::kReadChunk, text, std::move(request), on_chunk_reply);
}

void read_asset(GPtrArray* args, gpointer data) {
  JSCValue* address = argument(args, 0);
  JSCValue* done = argument(args, 1);
  if (address == nullptr || !jsc_value_is_string(address) || !is_function(done)) {
    jsc_context_throw(jsc_context_get_current(), "readAsset(address, done)");
    return;
  }
  auto request = std::make_unique<Request>(Request{Value(), share_object(done)});
  g_autofree char* text = jsc_value_to_string(address);
  send(*static_cast<PageRef*>(data), bp::kReadAsset, text, std::move(request), on_asset_reply);
}

void free_page_ref(gpointer data) { std::unique_ptr<PageRef> owned(static_cast<PageRef*>(data)); }

void add_function(JSCContext* context, JSCValue* object, const char* name, GCallback callback,
                  const PageRef& ref) {
  Value function = adopt_object(jsc_value_new_function_variadic(
      context, name, callback, new PageRef(ref), free_page_ref, G_TYPE_NONE));
  jsc_value_object_set_property(object, name, function.get());
}

}  // namespace

void install_page_binding(JSCContext* context, WebKitWebExtension* extension, guint64 page_id) {
  const PageRef ref{extension, page_id};
  Value binding = adopt_object(jsc_value_new_object(context, nullptr, nullptr));
  add_function(context, binding.get(), "readChunk", G_CALLBACK(read_chunk), ref);
  add_function(context, binding.get(), "readAsset", G_CALLBACK(read_asset), ref);
  jsc_context_set_value(context, bp::kPageBinding, binding.get());
}

}  // namespace leafmere
