#pragma once
// Parsing the JSON that reaches the host from the page (bridge messages, read_pdf_chunk's
// arguments on both byte routes). nlohmann copies, compares and prints values recursively, so
// an array nested a hundred thousand deep would overflow the main thread's stack the first
// time the bridge copies its arguments: such text is refused here, before any value is built.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace leafmere {

// Far deeper than any request of the interface (a dialog's filters reach 4).
inline constexpr int kMaxBridgeJsonDepth = 64;

// The largest bridge message taken. The page's largest is save_data with its whole store
// (thumbnails of the recent documents included), well under a megabyte.
inline constexpr std::size_t kMaxBridgeMessage = 8 * 1024 * 1024;
inline constexpr char kBridgeMessageTooLarge[] =
    "bridge: message too large (over 8388608 bytes)";

// read_pdf_chunk's refusal of arguments parse_bridge_json does not take, the same on both byte
// routes (the app scheme's POST and the byte extension).
inline constexpr char kChunkArgumentsNotJson[] = "read_pdf_chunk: the arguments are not JSON";

// The parsed value, or a discarded one (is_discarded()) when `text` is not JSON or nests
// arrays and objects more than kMaxBridgeJsonDepth deep.
nlohmann::json parse_bridge_json(std::string_view text);

}  // namespace leafmere
