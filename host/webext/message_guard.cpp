#include "webext/message_guard.h"

#include <string>

#include "app/bridge_json.h"

namespace leafmere {
namespace {

// Evaluated in the frame's page world as its window object is made. The refusals are the host's
// answers word for word, so the page sees the same either way.
std::string guard_script() {
  return std::string(R"JS((() => {
  const handler = globalThis.webkit?.messageHandlers?.leafmere;
  if (!handler) return;
  const proto = Object.getPrototypeOf(handler);
  const post = proto.postMessage;
  const refuse = (error) => Promise.resolve(JSON.stringify({ ok: false, error }));
  Object.defineProperty(proto, 'postMessage', {
    value: function postMessage(message) {
      if (typeof message !== 'string') return refuse('bridge: a message must be JSON text');
      // A character is at least one byte of the host's text, so this never refuses what the
      // host would take.
      if (message.length > )JS") +
         std::to_string(kMaxBridgeMessage) + R"JS() return refuse()JS" + "'" +
         kBridgeMessageTooLarge + "'" + R"JS();
      return Reflect.apply(post, this, [message]);
    },
    writable: false,
    configurable: false,
    enumerable: true,
  });
})();)JS";
}

}  // namespace

void guard_bridge_channel(JSCContext* context) {
  const std::string script = guard_script();
  g_autoptr(JSCValue) result = jsc_context_evaluate(context, script.c_str(), -1);
  if (JSCException* thrown = jsc_context_get_exception(context)) {
    g_printerr("leafmere: the bridge guard did not install: %s\n", jsc_exception_get_message(thrown));
    jsc_context_clear_exception(context);
  }
}

}  // namespace leafmere
