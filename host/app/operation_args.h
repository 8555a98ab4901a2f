#pragma once
// The arguments of the shell operations that take any, checked by the bridge before the
// operation runs. Operations not listed take none (extra keys are ignored).
#include <span>
#include <string_view>

#include "app/arg_spec.h"

namespace leafmere {

std::span<const ArgSpec> operation_args(std::string_view operation);

}  // namespace leafmere
