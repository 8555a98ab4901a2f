#include "webext/page_binding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "app/byte_protocol.h"
#include "commands/chunk_read.h"
#include "shell/gobject_ptr.h"
#include "webext/host_request.h"

namespace leafmere {
namespace {

namespace bp = byte_protocol;
using Value = GObjectPtr<JSCValue>;

// Which page a function belongs to. Looked up by id at each call: the page may be gone.
struct PageRef {
  WebKitWebExtension* extension;  // lives as long as the web process
  guint64 page_id;
};

Value string_value(JSCContext* context, const std::string& text) {
  return adopt_object(jsc_value_new_string(context, text.c_str()));
}

Value number_value(JSCContext* context, double number) {
  return adopt_object(jsc_value_new_number(context, number));
}

// Calls the page's `done` once. Anything it throws is reported here and goes no further: the
// bridge's own callback is not expected to throw.
template <typename... Values>
void call(JSCValue* done, const Values&... values) {
  JSCContext* context = jsc_value_get_context(done);
  std::array<JSCValue*, sizeof...(Values)> raw{values.get()...};
  Value ignored =
      adopt_object(jsc_value_function_callv(done, static_cast<guint>(raw.size()), raw.data()));
  if (JSCException* thrown = jsc_context_get_exception(context)) {
    std::fprintf(stderr, "leafmere: byte extension callback threw: %s\n",
                 jsc_exception_get_message(thrown));
    jsc_context_clear_exception(context);
  }
}

void call_text(JSCValue* done, const char* kind, const std::string& text) {
  JSCContext* context = jsc_value_get_context(done);
  call(done, string_value(context, kind), string_value(context, text));
}

bool is_byte_array(JSCValue* value) {
  return value != nullptr && jsc_value_is_typed_array(value) &&
         jsc_value_typed_array_get_type(value) == JSC_TYPED_ARRAY_UINT8;
}

// The bytes of the bridge's staging array, taken just before a read fills them. The engine pins
// an array whose bytes are reached this way (it can never be detached or handed to a worker),
// so only the bridge's own staging array comes here, never a buffer the page passes on.
std::span<std::uint8_t> bytes_of(JSCValue* array) {
  gsize length = 0;
  auto* data = static_cast<std::uint8_t*>(jsc_value_typed_array_get_data(array, &length));
  if (data == nullptr) return {};
  return {data, length};
}

JSCValue* argument(GPtrArray* args, guint index) {
  return index < args->len ? static_cast<JSCValue*>(g_ptr_array_index(args, index)) : nullptr;
}

bool is_function(JSCValue* value) { return value != nullptr && jsc_value_is_function(value); }

// readChunk(argsJson, staging, done)
void read_chunk(GPtrArray* args, gpointer data) {
  JSCValue* json = argument(args, 0);
  JSCValue* staging = argument(args, 1);
  JSCValue* done = argument(args, 2);
  if (json == nullptr || !jsc_value_is_string(json) || !is_byte_array(staging) ||
      !is_function(done)) {
    jsc_context_throw(jsc_context_get_current(), "readChunk(argsJson, staging, done)");
    return;
  }
  const auto& page = *static_cast<PageRef*>(data);
  g_autofree char* text = jsc_value_to_string(json);
  auto held = std::make_shared<std::pair<Value, Value>>(share_object(staging), share_object(done));
  ask_host(page.extension, page.page_id, bp::kReadChunk, text, [held](HostAnswer answer) {
    JSCValue* done = held->second.get();
    if (auto* no = std::get_if<HostNo>(&answer)) return call_text(done, bp::kRefused, no->text);
    if (auto* none = std::get_if<NoAnswer>(&answer))
      return call_text(done, "unavailable", none->text);
    auto& yes = std::get<HostYes>(answer);
    const auto dest = bytes_of(held->first.get());
    if (dest.size() < yes.len) {
      return call_text(done, bp::kRefused,
                       "read_pdf_chunk: the staging array holds fewer than len bytes");
    }
    auto count =
        read_chunk_into(yes.file.get(), yes.offset, dest.first(static_cast<std::size_t>(yes.len)));
    if (!count) return call_text(done, bp::kRefused, count.error());
    JSCContext* context = jsc_value_get_context(done);
    call(done, string_value(context, "ok"), number_value(context, static_cast<double>(*count)));
  });
}

// One approved asset GET: the open file, read into the staging array piece by piece.
struct AssetReader {
  UniqueFd file;
  std::uint64_t size = 0;
};
using SharedReader = std::shared_ptr<AssetReader>;

void free_reader(gpointer data) {
  std::unique_ptr<SharedReader> owned(static_cast<SharedReader*>(data));
}

// reader.read(staging, offset): the bytes from `offset` up to the size the host gave, as many
// as the staging array holds; answers the count. Throws the system's text on a failed read.
double reader_read(GPtrArray* args, gpointer data) {
  auto& reader = **static_cast<SharedReader*>(data);
  JSCValue* staging = argument(args, 0);
  JSCValue* at = argument(args, 1);
  JSCContext* context = jsc_context_get_current();
  const double offset = at != nullptr && jsc_value_is_number(at) ? jsc_value_to_double(at) : -1;
  if (!is_byte_array(staging) || !(offset >= 0) || std::floor(offset) != offset ||
      offset > static_cast<double>(reader.size)) {
    jsc_context_throw(context, "reader.read(staging, offset)");
    return 0;
  }
  if (reader.file.get() < 0) {
    jsc_context_throw(context, "the asset reader is closed");
    return 0;
  }
  const auto from = static_cast<std::uint64_t>(offset);
  const auto dest = bytes_of(staging);
  const auto room =
      static_cast<std::size_t>(std::min<std::uint64_t>(dest.size(), reader.size - from));
  auto count = read_chunk_into(reader.file.get(), from, dest.first(room));
  if (!count) {
    jsc_context_throw(context, count.error().c_str());
    return 0;
  }
  return static_cast<double>(*count);
}

// reader.close(): lets the file go at once rather than when the page drops the reader.
void reader_close(GPtrArray*, gpointer data) {
  (*static_cast<SharedReader*>(data))->file = UniqueFd();
}

template <typename Callback>
void add_function(JSCContext* context, JSCValue* object, const char* name, Callback callback,
                  gpointer data, GDestroyNotify destroy, GType returns) {
  Value function = adopt_object(
      jsc_value_new_function_variadic(context, name, G_CALLBACK(callback), data, destroy, returns));
  jsc_value_object_set_property(object, name, function.get());
}

Value make_reader(JSCContext* context, HostYes yes) {
  auto shared = std::make_shared<AssetReader>(AssetReader{std::move(yes.file), yes.len});
  Value reader = adopt_object(jsc_value_new_object(context, nullptr, nullptr));
  add_function(context, reader.get(), "read", reader_read, new SharedReader(shared), free_reader,
               G_TYPE_DOUBLE);
  add_function(context, reader.get(), "close", reader_close, new SharedReader(shared), free_reader,
               G_TYPE_NONE);
  return reader;
}

// openAsset(address, done)
void open_asset(GPtrArray* args, gpointer data) {
  JSCValue* address = argument(args, 0);
  JSCValue* done = argument(args, 1);
  if (address == nullptr || !jsc_value_is_string(address) || !is_function(done)) {
    jsc_context_throw(jsc_context_get_current(), "openAsset(address, done)");
    return;
  }
  const auto& page = *static_cast<PageRef*>(data);
  g_autofree char* text = jsc_value_to_string(address);
  auto held = std::make_shared<Value>(share_object(done));
  ask_host(page.extension, page.page_id, bp::kReadAsset, text, [held](HostAnswer answer) {
    JSCValue* done = held->get();
    JSCContext* context = jsc_value_get_context(done);
    if (auto* no = std::get_if<HostNo>(&answer)) {
      return call(done, string_value(context, bp::kRefused), number_value(context, no->status),
                  string_value(context, no->text));
    }
    if (auto* none = std::get_if<NoAnswer>(&answer))
      return call_text(done, "unavailable", none->text);
    auto& yes = std::get<HostYes>(answer);
    const double size = static_cast<double>(yes.len);
    call(done, string_value(context, "ok"), number_value(context, size),
         make_reader(context, std::move(yes)));
  });
}

void free_page_ref(gpointer data) { std::unique_ptr<PageRef> owned(static_cast<PageRef*>(data)); }

}  // namespace

void install_page_binding(JSCContext* context, WebKitWebExtension* extension, guint64 page_id) {
  Value binding = adopt_object(jsc_value_new_object(context, nullptr, nullptr));
  add_function(context, binding.get(), "readChunk", read_chunk, new PageRef{extension, page_id},
               free_page_ref, G_TYPE_NONE);
  add_function(context, binding.get(), "openAsset", open_asset, new PageRef{extension, page_id},
               free_page_ref, G_TYPE_NONE);
  jsc_context_set_value(context, bp::kPageBinding, binding.get());
}

}  // namespace leafmere
