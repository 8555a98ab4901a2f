/*
 * Checks a command's JSON arguments against its declared specs: check_args walks the specs in
 * order, finds each key, skips an optional one that is absent or null, and tests the rest with
 * has_kind, wording any failure with kind_name. It returns at the first failing spec, and keys the
 * specs do not name are never looked at.
 */
#include "app/arg_spec.h"

#include <cmath>
#include <cstdint>

namespace leafmere {
namespace {

bool has_kind(const nlohmann::json& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::Text:
      return value.is_string();
    case ArgKind::NonNegativeInteger:
      // Whole numbers only: a fractional one, or one past 64 bits, is number_float.
      return value.is_number_unsigned() ||
             (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    case ArgKind::Integer:
      return value.is_number_integer();
    case ArgKind::Number:
      // Finite only: a NaN or infinite float stored in the JSON value fails, though it is a
      // number.
      return value.is_number() && std::isfinite(value.get<double>());
    case ArgKind::Boolean:
      return value.is_boolean();
    case ArgKind::Object:
      return value.is_object();
  }
  return false;
}

std::string_view kind_name(ArgKind kind) {
  switch (kind) {
    case ArgKind::Text:
      return "a string";
    case ArgKind::NonNegativeInteger:
      return "a non-negative integer";
    case ArgKind::Integer:
      return "an integer";
    case ArgKind::Number:
      return "a number";
    case ArgKind::Boolean:
      return "a boolean";
    case ArgKind::Object:
      return "an object";
  }
  return "of another kind";
}

}  // namespace

Status check_args(std::string_view what, std::span<const ArgSpec> specs,
                  const nlohmann::json& args) {
  if (!args.is_object()) {
    return error(std::string(what) + ": arguments must be a JSON object");
  }
  for (const auto& declared : specs) {
    const auto it = args.find(declared.key);
    // Null stands for absent only when optional; a required key sent as null fails has_kind
    // instead, reported as "must be", not "missing".
    if (it == args.end() || (it->is_null() && !declared.required)) {
      if (declared.required) {
        return error(std::string(what) + ": missing argument " + std::string(declared.key));
      }
      continue;
    }
    if (!has_kind(*it, declared.kind)) {
      return error(std::string(what) + ": argument " + std::string(declared.key) + " must be " +
                   std::string(kind_name(declared.kind)));
    }
  }
  return success();
}

}  // namespace leafmere
