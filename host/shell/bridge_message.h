#pragma once
// The text of one bridge message, taken from the engine's value only when it is within the
// bound. Copying a string out of the engine costs a buffer of up to three bytes per character
// and a pass over all of it, so a message of a gigabyte used to cost the host seconds and
// gigabytes before it was refused; its length is known to the engine without any copy.
#include <jsc/jsc.h>

#include <string>

#include "util/result.h"

namespace leafmere {

// The message as UTF-8 text. Refusals: "bridge: a message must be JSON text" for anything but
// a string, kBridgeMessageTooLarge for one above kMaxBridgeMessage bytes (app/bridge_json.h).
Result<std::string> bridge_message_text(JSCValue* value);

}  // namespace leafmere
