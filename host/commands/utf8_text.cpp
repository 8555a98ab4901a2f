#include "commands/utf8_text.h"

#include <cstdint>

namespace leafmere {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `pos`, or of its maximal ill-formed
// subpart as a negative number (at least -1), following the Unicode table of
// well-formed byte sequences.
int sequence_length(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) -> int {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : -1;
  };
  const int b0 = byte(pos);
  if (b0 < 0x80) return 1;
  int need = 0;
  int lo = 0x80;
  int hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i <= need; ++i) {
    const int b = byte(pos + i);
    const int min = i == 1 ? lo : 0x80;
    const int max = i == 1 ? hi : 0xBF;
    if (b < min || b > max) return -i;
  }
  return need + 1;
}

// Code point of the well-formed sequence of `len` bytes at `pos`.
std::uint32_t decode(std::string_view s, std::size_t pos, int len) {
  const auto b = [&](int i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[pos + i]));
  };
  switch (len) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const int len = sequence_length(bytes, pos);
    if (len < 0) return false;
    pos += static_cast<std::size_t>(len);
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const int len = sequence_length(bytes, pos);
    if (len > 0) {
      text.append(bytes.substr(pos, static_cast<std::size_t>(len)));
      pos += static_cast<std::size_t>(len);
    } else {
      text.append(kReplacement);
      pos += static_cast<std::size_t>(-len);
    }
  }
  return text;
}

std::string_view trim_white_space(std::string_view text) {
  // From the front: decode forwards while the characters are white space.
  std::size_t start = 0;
  while (start < text.size()) {
    const int len = sequence_length(text, start);
    if (len < 0 || !is_white_space(decode(text, start, len))) break;
    start += static_cast<std::size_t>(len);
  }
  // From the back: step over continuation bytes to the start of the last character.
  std::size_t end = text.size();
  while (end > start) {
    std::size_t begin = end - 1;
    while (begin > start && end - begin < 4 &&
           (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80)
      --begin;
    const int len = sequence_length(text, begin);
    if (len < 0 || begin + static_cast<std::size_t>(len) != end ||
        !is_white_space(decode(text, begin, len)))
      break;
    end = begin;
  }
  return text.substr(start, end - start);
}

}  // namespace leafmere
