#include "app/bridge_check.h"

#include "app/operation_args.h"
#include "app/permissions.h"
#include "app/window_config.h"

namespace leafmere {
namespace {

Result<BridgeCall> check_invoke(const nlohmann::json& request) {
  if (!request.is_object()) return error("invoke: the request must be a JSON object");
  const auto name = request.find("command");
  if (name == request.end() || !name->is_string()) {
    return error("invoke: missing command name");
  }
  const auto& command_name = name->get_ref<const std::string&>();
  const CommandSpec* command = find_command(command_name);
  if (command == nullptr) return error("unknown command: " + command_name);

  // A command without arguments may be sent without an argument object.
  const auto args = request.find("args");
  nlohmann::json command_args =
      (args == request.end() || args->is_null()) ? nlohmann::json::object() : *args;
  if (auto checked = check_args("command " + command_name, command->args, command_args);
      !checked) {
    return error(checked.error());
  }
  return BridgeCall{"invoke", command, std::move(command_args)};
}

}  // namespace

Result<BridgeCall> check_request(std::string_view label, std::string_view operation,
                                 const nlohmann::json& args) {
  // The bridge serves the main window only; a label is never a reason to look further.
  if (label != kMainWindow.label) {
    return error("window \"" + std::string(label) + "\" may not use the bridge");
  }
  if (!is_permitted(label, operation)) {
    return error("operation not permitted: " + std::string(operation));
  }
  if (operation == "invoke") return check_invoke(args);

  nlohmann::json op_args = args.is_null() ? nlohmann::json::object() : args;
  if (auto checked = check_args(operation, operation_args(operation), op_args); !checked) {
    return error(checked.error());
  }
  return BridgeCall{std::string(operation), nullptr, std::move(op_args)};
}

}  // namespace leafmere
