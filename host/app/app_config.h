#pragma once
// The configuration the application is assembled from, fixed at build time: identity, the
// main window, the permission and command tables, the asset scope's starting pattern.
#include <span>
#include <string_view>

#include "app/command_table.h"
#include "app/identity.h"
#include "app/permissions.h"
#include "app/window_config.h"
#include "util/result.h"

namespace leafmere {

struct AppConfig {
  Identity identity;
  WindowConfig window;
  std::span<const Permission> permissions;
  std::span<const CommandSpec> commands;
  std::string_view asset_scope_pattern;
};

// Assembles the configuration and checks that its tables agree with each other.
Result<AppConfig> build_app_config();

}  // namespace leafmere
