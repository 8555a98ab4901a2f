#include "shell/bridge_message.h"

#include <cstring>

#include "app/bridge_json.h"
#include "shell/gobject_ptr.h"

namespace leafmere {

Result<std::string> bridge_message_text(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_string(value)) {
    return error("bridge: a message must be JSON text");
  }
  // The length in UTF-16 units. Each unit becomes at least one byte of UTF-8, so a string
  // longer than the bound in units is longer in bytes too, and is refused before any copy.
  GObjectPtr<JSCValue> length = adopt_object(jsc_value_object_get_property(value, "length"));
  if (!length || !jsc_value_is_number(length.get()) ||
      jsc_value_to_double(length.get()) > static_cast<double>(kMaxBridgeMessage)) {
    return error(kBridgeMessageTooLarge);
  }
  // Within the bound in units, the text can still be up to three times that in bytes.
  g_autofree char* text = jsc_value_to_string(value);
  if (text == nullptr) return error("bridge: a message must be JSON text");
  const std::size_t size = std::strlen(text);
  if (size > kMaxBridgeMessage) return error(kBridgeMessageTooLarge);
  return std::string(text, size);
}

}  // namespace leafmere
