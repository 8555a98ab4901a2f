#pragma once
// The commands the page may invoke, with their arguments.
#include <span>
#include <string_view>

#include "app/arg_spec.h"

namespace leafmere {

struct CommandSpec {
  std::string_view name;
  std::span<const ArgSpec> args;
};

std::span<const CommandSpec> command_table();

const CommandSpec* find_command(std::string_view name);

}  // namespace leafmere
