#pragma once
// JSON text for the page. Paths are file-system bytes and may not be UTF-8; the page only
// takes text, so ill-formed sequences become U+FFFD instead of failing the whole answer.
#include <nlohmann/json.hpp>

#include <string>

namespace leafmere {

inline std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace leafmere
