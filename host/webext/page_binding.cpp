#include "webext/page_binding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "app/byte_protocol.h"
#include "commands/chunk_read.h"
#include "shell/gobject_ptr.h"
#include "webext/heap_release.h"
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
// Nothing of the page runs while the read fills it.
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

// A read the host approved: its open file and the range it may be read in.
struct ApprovedRead {
  UniqueFd file;
  std::uint64_t start = 0;  // the piece's offset, or 0 for a whole file
  std::uint64_t len = 0;    // the piece's len, or the whole file's size
};
using SharedRead = std::shared_ptr<ApprovedRead>;

void free_read(gpointer data) { std::unique_ptr<SharedRead> owned(static_cast<SharedRead*>(data)); }

// reader.read(staging, done): the bytes from `done` bytes into the approved range, as many as
// the staging array holds and the range has left; answers the count, 0 at the end of the file
// or the range. Throws the system's text on a failed read. Positions are relative, so that a
// range far into a file never passes through a JavaScript number.
double reader_read(GPtrArray* args, gpointer data) {
  auto& read = **static_cast<SharedRead*>(data);
  JSCValue* staging = argument(args, 0);
  JSCValue* at = argument(args, 1);
  JSCContext* context = jsc_context_get_current();
  const double done = at != nullptr && jsc_value_is_number(at) ? jsc_value_to_double(at) : -1;
  if (!is_byte_array(staging) || !(done >= 0) || std::floor(done) != done ||
      done > static_cast<double>(read.len)) {
    jsc_context_throw(context, "reader.read(staging, done)");
    return 0;
  }
  if (read.file.get() < 0) {
    jsc_context_throw(context, "the reader is closed");
    return 0;
  }
  const auto skip = static_cast<std::uint64_t>(done);
  const auto dest = bytes_of(staging);
  const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(dest.size(), read.len - skip));
  // Past the largest position there is no file: read_chunk_into answers the end there.
  constexpr auto kLast = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t position = read.start > kLast - skip ? kLast : read.start + skip;
  auto count = read_chunk_into(read.file.get(), position, dest.first(room));
  if (!count) {
    jsc_context_throw(context, count.error().c_str());
    return 0;
  }
  return static_cast<double>(*count);
}

// reader.close(): lets the file go at once rather than when the page drops the reader.
void reader_close(GPtrArray*, gpointer data) {
  (*static_cast<SharedRead*>(data))->file = UniqueFd();
}

template <typename Callback>
void add_function(JSCContext* context, JSCValue* object, const char* name, Callback callback,
                  gpointer data, GDestroyNotify destroy, GType returns) {
  Value function = adopt_object(
      jsc_value_new_function_variadic(context, name, G_CALLBACK(callback), data, destroy, returns));
  jsc_value_object_set_property(object, name, function.get());
}

Value make_reader(JSCContext* context, HostYes yes) {
  auto shared =
      std::make_shared<ApprovedRead>(ApprovedRead{std::move(yes.file), yes.offset, yes.len});
  Value reader = adopt_object(jsc_value_new_object(context, nullptr, nullptr));
  add_function(context, reader.get(), "read", reader_read, new SharedRead(shared), free_read,
               G_TYPE_DOUBLE);
  add_function(context, reader.get(), "close", reader_close, new SharedRead(shared), free_read,
               G_TYPE_NONE);
  return reader;
}

// readChunk(argsJson, done)
void read_chunk(GPtrArray* args, gpointer data) {
  JSCValue* json = argument(args, 0);
  JSCValue* done = argument(args, 1);
  if (json == nullptr || !jsc_value_is_string(json) || !is_function(done)) {
    jsc_context_throw(jsc_context_get_current(), "readChunk(argsJson, done)");
    return;
  }
  const auto& page = *static_cast<PageRef*>(data);
  g_autofree char* text = jsc_value_to_string(json);
  auto held = std::make_shared<Value>(share_object(done));
  ask_host(page.extension, page.page_id, bp::kReadChunk, text, [held](HostAnswer answer) {
    JSCValue* done = held->get();
    if (auto* no = std::get_if<HostNo>(&answer)) return call_text(done, bp::kRefused, no->text);
    if (auto* none = std::get_if<NoAnswer>(&answer))
      return call_text(done, "unavailable", none->text);
    JSCContext* context = jsc_value_get_context(done);
    call(done, string_value(context, "ok"),
         make_reader(context, std::move(std::get<HostYes>(answer))));
  });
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

// collect(): a full collection of the page's heap now, and the allocator's free pages back to
// the system (webext/heap_release.h).
JSGlobalContextRef page_global_context(const PageRef& page) {
  WebKitWebPage* web_page = webkit_web_extension_get_page(page.extension, page.page_id);
  if (web_page == nullptr) return nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return webkit_frame_get_javascript_global_context(webkit_web_page_get_main_frame(web_page));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void collect(GPtrArray*, gpointer data) {
  release_heap(page_global_context(*static_cast<PageRef*>(data)));
}

// heapStatistics(): the page heap's figures as JSON text.
char* heap_statistics_json(GPtrArray*, gpointer data) {
  return g_strdup(heap_statistics(page_global_context(*static_cast<PageRef*>(data))).c_str());
}

void free_page_ref(gpointer data) { std::unique_ptr<PageRef> owned(static_cast<PageRef*>(data)); }

}  // namespace

void install_page_binding(JSCContext* context, WebKitWebExtension* extension, guint64 page_id) {
  Value binding = adopt_object(jsc_value_new_object(context, nullptr, nullptr));
  add_function(context, binding.get(), "readChunk", read_chunk, new PageRef{extension, page_id},
               free_page_ref, G_TYPE_NONE);
  add_function(context, binding.get(), "openAsset", open_asset, new PageRef{extension, page_id},
               free_page_ref, G_TYPE_NONE);
  add_function(context, binding.get(), "collect", collect, new PageRef{extension, page_id},
               free_page_ref, G_TYPE_NONE);
  add_function(context, binding.get(), "heapStatistics", heap_statistics_json,
               new PageRef{extension, page_id}, free_page_ref, G_TYPE_STRING);
  jsc_context_set_value(context, bp::kPageBinding, binding.get());
}

}  // namespace leafmere
