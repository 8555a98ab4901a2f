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

// A JSON value, or raw bytes (read_pdf_chunk, read_pdf_bytes), which the transport sends as
// they are.
using CommandAnswer = std::variant<nlohmann::json, std::vector<std::uint8_t>>;
using CommandHandler = std::function<Result<CommandAnswer>(const nlohmann::json& args)>;
using CommandHandlers = std::map<std::string, CommandHandler, std::less<>>;

// Runs the handler of an already checked "invoke" call. A handler that throws answers an
// error text: nothing the page sends can stop the host.
Result<CommandAnswer> run_command(const CommandHandlers& handlers, const BridgeCall& call);

// check_request for "invoke", then run_command: what both transports do.
Result<CommandAnswer> call_command(const CommandHandlers& handlers, std::string_view label,
                                   const nlohmann::json& request);

}  // namespace leafmere
