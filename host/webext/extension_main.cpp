// The byte extension's entry point, loaded by WebKit into the web process. It gives the page's
// main frame one object (byte_protocol::kPageBinding) whose functions read document bytes
// straight into the page's memory, each read first approved by the host (page_binding.cpp).
#include <webkit2/webkit-web-extension.h>

#include <cstdio>

#include "app/byte_protocol.h"
#include "webext/message_guard.h"
#include "webext/page_binding.h"

namespace {

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer extension) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  // Every frame: a frame made by a script in the page would otherwise hold an unguarded channel.
  leafmere::guard_bridge_channel(context);
  // The bridge lives in the top frame only; frames inside it get nothing.
  if (webkit_frame_is_main_frame(frame)) {
    leafmere::install_page_binding(context, WEBKIT_WEB_EXTENSION(extension),
                                   webkit_web_page_get_id(page));
  }
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  const bool ours =
      data != nullptr && g_variant_is_of_type(data, G_VARIANT_TYPE_STRING) &&
      g_strcmp0(g_variant_get_string(data, nullptr), leafmere::byte_protocol::kHandshake) == 0;
  if (!ours) {
    std::fprintf(stderr, "leafmere: the byte extension belongs to another build; not used\n");
    return;
  }
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), extension);
}
