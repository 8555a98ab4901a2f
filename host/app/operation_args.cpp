/*
 * Maps an operation name to the arguments its call must carry, through one fixed table searched in
 * order with an exact, case-sensitive comparison.
 */
#include "app/operation_args.h"

namespace leafmere {
namespace {

struct OperationArgs {
  std::string_view operation;
  std::span<const ArgSpec> args;
};

constexpr ArgSpec kEvent[] = {{"event", ArgKind::Text}};
constexpr ArgSpec kFullscreen[] = {{"fullscreen", ArgKind::Boolean}};
constexpr ArgSpec kPosition[] = {{"x", ArgKind::Number}, {"y", ArgKind::Number}};
constexpr ArgSpec kUrl[] = {{"url", ArgKind::Text}};
constexpr ArgSpec kDialogOpen[] = {
    {"title", ArgKind::Text, false},
    {"multiple", ArgKind::Boolean, false},
    {"directory", ArgKind::Boolean, false},
};

// The spans point into the constexpr arrays above, so a returned span stays valid for the whole
// run.
constexpr OperationArgs kTable[] = {
    {"event:listen", kEvent},
    {"event:unlisten", kEvent},
    {"window:set_fullscreen", kFullscreen},
    {"window:set_position", kPosition},
    {"opener:open_url", kUrl},
    {"dialog:open", kDialogOpen},
};

}  // namespace

std::span<const ArgSpec> operation_args(std::string_view operation) {
  for (const auto& entry : kTable) {
    if (entry.operation == operation) return entry.args;
  }
  // An unlisted name gets an empty span: the operation takes no arguments.
  return {};
}

}  // namespace leafmere
