#pragma once
// JSON text for the page. Paths are file-system bytes and may not be UTF-8; the page only
// takes text, so ill-formed sequences become U+FFFD instead of failing the whole answer.
#include <nlohmann/json.hpp>

#include <string>

namespace leafmere {

inline std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The bridge's success answer { ok: true, value } around JSON text that is already written,
// as to_json_text writes it for a value. The text is widened where it lies: an answer text
// with room to spare (read_pdf_bytes keeps some) is never copied.
inline std::string ok_answer_around(std::string value_text) {
  value_text.insert(0, R"({"ok":true,"value":)");
  value_text.push_back('}');
  return value_text;
}

}  // namespace leafmere
