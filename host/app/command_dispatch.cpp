/*
 * Turns a checked bridge call into a handler's answer: call_command checks the request as "invoke"
 * for the window label, then run_command looks the command's name up in the handler table and runs
 * the handler.
 */
#include "app/command_dispatch.h"

#include <exception>

namespace leafmere {

Result<CommandAnswer> run_command(const CommandHandlers& handlers, const BridgeCall& call) {
  if (call.command == nullptr) return error("not a command: " + call.operation);
  const auto handler = handlers.find(call.command->name);
  if (handler == handlers.end()) {
    return error("command has no handler: " + std::string(call.command->name));
  }
  // An exception thrown by args.at or get becomes error text.
  try {
    return handler->second(call.args);
  } catch (const std::exception& e) {
    return error(std::string(call.command->name) + " failed: " + e.what());
  }
}

Result<CommandAnswer> call_command(const CommandHandlers& handlers, std::string_view label,
                                   const nlohmann::json& request) {
  auto call = check_request(label, "invoke", request);
  if (!call) return error(call.error());
  return run_command(handlers, *call);
}

}  // namespace leafmere
