#include "app/bridge_json.h"

namespace leafmere {

nlohmann::json parse_bridge_json(std::string_view text) {
  using json = nlohmann::json;
  bool too_deep = false;
  // `depth` counts the containers already open around the event's value; a container that
  // would go past the bound is not kept, so the parser never builds it.
  const json::parser_callback_t limit = [&too_deep](int depth, json::parse_event_t event,
                                                    json&) {
    const bool opens =
        event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= kMaxBridgeJsonDepth) too_deep = true;
    return !too_deep;
  };
  json value = json::parse(text, limit, false);
  if (too_deep) return json(json::value_t::discarded);
  return value;
}

}  // namespace leafmere
