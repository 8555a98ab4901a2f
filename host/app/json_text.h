#pragma once
// JSON text for the page. Paths are file-system bytes and may not be UTF-8; the page only
// takes text, so ill-formed sequences become U+FFFD instead of failing the whole answer.
#include <nlohmann/json.hpp>

#include <glib.h>

#include <cstdint>
#include <span>
#include <string>

namespace leafmere {

inline std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The bridge's success answer for bytes: {"ok":true,"base64":"..."}, which bridge.js turns back
// into an ArrayBuffer. A reply carries text, not an ArrayBuffer; as base64 the bytes take a third
// more room, where the array of numbers ("37,80,...") took about four times theirs.
inline std::string bytes_answer_text(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kHead = R"({"ok":true,"base64":")";
  std::string text(kHead.size() + (bytes.size() / 3 + 2) * 4 + 4 + 2, '\0');
  text.replace(0, kHead.size(), kHead);
  gint state = 0;
  gint save = 0;
  gsize used = kHead.size();
  used += g_base64_encode_step(bytes.data(), bytes.size(), FALSE, text.data() + used, &state, &save);
  used += g_base64_encode_close(FALSE, text.data() + used, &state, &save);
  text.resize(used);
  text += "\"}";
  return text;
}

}  // namespace leafmere
