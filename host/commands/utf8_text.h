#pragma once
// UTF-8 checks for texts that reach the page: file contents and file-system paths are bytes,
// the page only takes text.
#include <string>
#include <string_view>

namespace leafmere {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF). NUL bytes are valid.
bool is_valid_utf8(std::string_view bytes);

// The bytes as text, each ill-formed sequence (its maximal subpart, as the Unicode standard
// recommends) replaced by one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The text without Unicode white space (the White_Space property) at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace leafmere
