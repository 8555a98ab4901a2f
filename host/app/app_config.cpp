#include "app/app_config.h"

#include <string>

namespace leafmere {

Result<AppConfig> build_app_config() {
  AppConfig config{
      .identity = kIdentity,
      .window = kMainWindow,
      .permissions = permission_table(),
      .commands = command_table(),
      .asset_scope_pattern = "**",
  };
  // A window the bridge refuses could not even load its own state.
  if (!is_permitted(config.window.label, "invoke")) {
    return error("window \"" + std::string(config.window.label) + "\" has no bridge permissions");
  }
  if (config.identity.identifier.empty() || config.commands.empty()) {
    return error("incomplete application identity or command table");
  }
  return config;
}

}  // namespace leafmere
