// The bridge's bound on one message is checked against the engine's own length of the string,
// before the host copies any of it.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <fstream>
#include <string>

#include "app/bridge_json.h"
#include "shell/bridge_message.h"
#include "shell/gobject_ptr.h"

namespace leafmere {
namespace {

std::size_t status_bytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::stoul(line.substr(std::string(field).size())) * 1024;
  }
  return 0;
}

// A string value made inside the engine, as a received message is.
GObjectPtr<JSCValue> engine_string(JSCContext* context, const std::string& text) {
  g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
  return adopt_object(jsc_value_new_string_from_bytes(context, bytes));
}

TEST(BridgeMessageTest, AMessageOverTheBoundIsRefusedBeforeAnyCopy) {
  GObjectPtr<JSCContext> context = adopt_object(jsc_context_new());
  constexpr std::size_t kSize = 64 << 20;
  GObjectPtr<JSCValue> huge = engine_string(context.get(), std::string(kSize, 'x'));

  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  const std::size_t before = status_bytes("VmHWM:");
  const auto refused = bridge_message_text(huge.get());
  const std::size_t grown = status_bytes("VmHWM:") - before;
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), kBridgeMessageTooLarge);
  EXPECT_LT(grown, kSize / 16) << "the host's peak grew by " << grown << " bytes";
}

TEST(BridgeMessageTest, TextWithinTheBoundComesThroughAndBytesCountToo) {
  GObjectPtr<JSCContext> context = adopt_object(jsc_context_new());
  const std::string message = R"({"op":"app:version","args":{"t":"caf\u00e9 €"}})";
  const auto text = bridge_message_text(engine_string(context.get(), message).get());
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, message);

  // Within the bound in characters, over it in UTF-8 bytes (three per euro sign).
  std::string euros;
  for (std::size_t i = 0; i < kMaxBridgeMessage / 3 + 1; ++i) euros += "€";
  const auto wide = bridge_message_text(engine_string(context.get(), euros).get());
  ASSERT_FALSE(wide.ok());
  EXPECT_EQ(wide.error(), kBridgeMessageTooLarge);

  GObjectPtr<JSCValue> number = adopt_object(jsc_value_new_number(context.get(), 5));
  EXPECT_EQ(bridge_message_text(number.get()).error(), "bridge: a message must be JSON text");
}

}  // namespace
}  // namespace leafmere
