#pragma once
// Bytes as the text of a JSON array of numbers ("37,80,68"), written without building a JSON
// value: a value holds each byte in an element of its own, many times the byte's size.
#include <charconv>
#include <cstdint>
#include <span>
#include <string>

namespace leafmere {

// Appends the bytes' values, each followed by a comma; the caller closes the array.
inline void append_byte_values(std::string& text, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    char digits[4];
    const auto end = std::to_chars(digits, digits + sizeof digits, byte).ptr;
    text.append(digits, end);
    text.push_back(',');
  }
}

// "[" + the values + "]", with room for the bridge's wrapping of an answer kept spare.
inline std::string byte_array_text(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 4 + 64);
  text.push_back('[');
  append_byte_values(text, bytes);
  if (text.back() == ',') text.pop_back();
  text.push_back(']');
  return text;
}

}  // namespace leafmere
