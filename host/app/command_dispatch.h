#pragma once
// Running a checked command through a table of handlers.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/bridge_check.h"
#include "util/result.h"

namespace leafmere {

// JSON text already written (read_pdf_bytes): sent as it stands. A value built from a large
// answer would take many times its size in memory.
struct JsonText {
  std::string text;
};

// A JSON value, raw bytes (read_pdf_chunk), which the transport sends as they are, or JSON text.
using CommandAnswer = std::variant<nlohmann::json, std::vector<std::uint8_t>, JsonText>;
using CommandHandler = std::function<Result<CommandAnswer>(const nlohmann::json& args)>;
using CommandHandlers = std::map<std::string, CommandHandler, std::less<>>;

// Runs the handler of an already checked "invoke" call. A handler that throws answers an
// error text: nothing the page sends can stop the host.
Result<CommandAnswer> run_command(const CommandHandlers& handlers, const BridgeCall& call);

// check_request for "invoke", then run_command: what both transports do.
Result<CommandAnswer> call_command(const CommandHandlers& handlers, std::string_view label,
                                   const nlohmann::json& request);

}  // namespace leafmere
