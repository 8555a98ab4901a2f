#pragma once
// Declared argument lists of bridge calls and their check against a JSON object.
#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

#include "util/result.h"

namespace leafmere {

enum class ArgKind { Text, NonNegativeInteger, Integer, Number, Boolean, Object };

struct ArgSpec {
  std::string_view key;
  ArgKind kind;
  bool required = true;
};

// Checks `args` against `specs`: an object, every required key present, every present key of
// the declared kind. Keys not declared are ignored. `what` names the call in refusals.
Status check_args(std::string_view what, std::span<const ArgSpec> specs,
                  const nlohmann::json& args);

}  // namespace leafmere
