#pragma once
// The one gate every bridge request passes before anything runs: the window label, the
// operation against the permission table (granted, and built), then (for "invoke") the
// command and its arguments, or the operation's own arguments.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "app/command_table.h"
#include "util/result.h"

namespace leafmere {

struct BridgeCall {
  std::string operation;
  const CommandSpec* command = nullptr;  // set for "invoke"
  nlohmann::json args;                   // the command's arguments, or the operation's
};

// `args` is the request's argument object; for "invoke" it is {"command": name, "args": {...}}.
// The call's arguments leave out optional ones sent as null.
Result<BridgeCall> check_request(std::string_view label, std::string_view operation,
                                 const nlohmann::json& args);

}  // namespace leafmere
