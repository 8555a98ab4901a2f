#pragma once
// Which bridge operations a window may call: a table of operation name → granted window
// labels. Anything not listed is refused.
#include <span>
#include <string_view>

namespace leafmere {

struct Permission {
  std::string_view operation;
  std::span<const std::string_view> labels;
};

std::span<const Permission> permission_table();

bool is_permitted(std::string_view label, std::string_view operation);

}  // namespace leafmere
