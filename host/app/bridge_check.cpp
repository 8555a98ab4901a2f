#include "app/bridge_check.h"

#include "app/permissions.h"
#include "app/window_config.h"

namespace leafmere {
namespace {

// An optional argument sent as null counts as absent (check_args), so it goes before the call
// runs: operations read optional keys with defaults, which null would make them throw on.
void drop_null_optionals(std::span<const ArgSpec> specs, nlohmann::json& args) {
  for (const auto& declared : specs) {
    const auto it = args.find(declared.key);
    if (!declared.required && it != args.end() && it->is_null()) args.erase(it);
  }
}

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
  drop_null_optionals(command->args, command_args);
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
  const Permission& permission = *find_permission(operation);
  if (!permission.built) return error("operation not available: " + std::string(operation));
  if (operation == "invoke") return check_invoke(args);

  nlohmann::json op_args = args.is_null() ? nlohmann::json::object() : args;
  const auto specs = permission.args;
  if (auto checked = check_args(operation, specs, op_args); !checked) {
    return error(checked.error());
  }
  drop_null_optionals(specs, op_args);
  return BridgeCall{std::string(operation), nullptr, std::move(op_args)};
}

}  // namespace leafmere
