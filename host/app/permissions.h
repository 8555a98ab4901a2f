#pragma once
// Which bridge operations a window may call, and which of those the shell carries out: one
// table of operation name → granted window labels, whether it is built, and its arguments.
// Anything not listed is refused; a listed operation that is not built answers
// "operation not available: <operation>".
#include <span>
#include <string_view>

#include "app/arg_spec.h"

namespace leafmere {

struct Permission {
  std::string_view operation;
  std::span<const std::string_view> labels;
  bool built;                    // carried out by the shell
  std::span<const ArgSpec> args;  // checked before a built operation runs
};

std::span<const Permission> permission_table();

// The table's entry for `operation`, or null.
const Permission* find_permission(std::string_view operation);

bool is_permitted(std::string_view label, std::string_view operation);

}  // namespace leafmere
