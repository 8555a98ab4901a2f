/*
 * Parses file URLs with the WHATWG state machine, cut down to the file scheme and no base URL.
 * parse_file_url strips the text, checks the scheme, then walks the File, FileSlash, FileHost,
 * PathStart and Path states. A non-empty host goes through parse_host (IPv6 check,
 * percent-decoding, conversion to ASCII, forbidden code points, IPv4 check), and dot segments are
 * resolved as each segment ends. file_url_path then refuses any host and joins the percent-decoded
 * segments into a local path.
 */
#include "util/file_url.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <glib.h>

namespace leafmere {
namespace {

constexpr int kEof = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects c to have passed is_hex. OR-ing with 0x20 lower-cases a letter, so 'B' and 'b' both give
// 11.
int hex_value(int c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

// Always answers at least one part, which is what back() relies on in the callers. "a..b" gives
// "a", "", "b", and "" gives a single empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // '%' is decoded only when two hex digits follow it; "%4" at the end or "%zz" is copied as
    // written.
    if (c == '%' && i + 2 < s.size() && is_hex(static_cast<unsigned char>(s[i + 1])) &&
        is_hex(static_cast<unsigned char>(s[i + 2]))) {
      out.push_back(static_cast<char>(hex_value(static_cast<unsigned char>(s[i + 1])) * 16 +
                                      hex_value(static_cast<unsigned char>(s[i + 2]))));
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
std::string strip_for_parsing(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

// A letter followed by ':' or '|', so "C|" counts; the parser later rewrites it to "C:" when it is
// the first path segment.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

bool is_single_dot_segment(std::string_view s) {
  return s == "." || equals_ignoring_case(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

// --- Hosts -----------------------------------------------------------------------------

// The IPv6 parser's acceptance test (the address itself is never needed here).
bool is_ipv6_address(std::string_view in) {
  std::array<std::uint32_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) -> int {
    return i < in.size() ? static_cast<unsigned char>(in[i]) : kEof;
  };
  // A leading ':' must be "::". compress records the piece that follows the gap, here 1, so "::1"
  // ends with piece 2 and passes because a gap was seen.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return false;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != kEof) {
    if (piece == 8) return false;
    if (at(p) == ':') {
      // A ':' at the start of a piece means a second "::", and only one gap may be compressed.
      if (compress != -1) return false;
      ++p;
      compress = ++piece;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    // At most four hex digits make a piece. A fifth digit is still at p afterwards and fails the
    // ':' or end test below.
    while (length < 4 && is_hex(at(p))) {
      value = value * 0x10 + static_cast<std::uint32_t>(hex_value(at(p)));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return false;
      p -= length;
      if (piece > 6) return false;
      int numbers_seen = 0;
      while (at(p) != kEof) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return false;
          }
        }
        if (!is_digit(at(p))) return false;
        while (is_digit(at(p))) {
          const int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return false;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return false;
          ++p;
        }
        address[static_cast<std::size_t>(piece)] =
            address[static_cast<std::size_t>(piece)] * 0x100 +
            static_cast<std::uint32_t>(ipv4_piece);
        ++numbers_seen;
        // Two dotted numbers fill one 16-bit piece, so the piece advances after the second and the
        // fourth number.
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return false;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single trailing ':' after a piece, as in "1::2:", fails.
      if (at(p) == kEof) return false;
    } else if (at(p) != kEof) {
      return false;
    }
    address[static_cast<std::size_t>(piece)] = value;
    ++piece;
  }
  // Without a "::" gap, all eight pieces must be present.
  return compress != -1 || piece == 8;
}

// An IPv4 number in decimal, octal ("0" prefix) or hexadecimal ("0x"), saturated far above
// 2^32 so that range checks still see it as too large.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  // "0x" on its own leaves s empty, so the loop adds nothing and the number parses as zero.
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char ch : s) {
    const int c = static_cast<unsigned char>(ch);
    int digit = -1;
    if (radix == 16 && is_hex(c)) digit = hex_value(c);
    if (radix == 10 && is_digit(c)) digit = c - '0';
    if (radix == 8 && c >= '0' && c <= '7') digit = c - '0';
    if (digit < 0) return std::nullopt;
    // Capping at 2^40 means that multiplying by 16 and adding a digit can never overflow 64 bits,
    // however many digits follow. The capped value is still above every limit that is checked
    // later.
    value = std::min<std::uint64_t>(
        value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit),
        std::uint64_t{1} << 40);
  }
  return value;
}

bool ends_in_a_number(std::string_view domain) {
  auto parts = split(domain, '.');
  // One trailing dot is ignored: "1.2.3.4." checks "4", and "a." checks "a". An empty domain is
  // not a number.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // A last label made only of decimal digits counts even when it is out of range. Other labels
  // count only when they parse, as "0x1f" does and "abc" does not.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

bool is_ipv4_address(std::string_view domain) {
  auto parts = split(domain, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return false;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return false;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return false;
  }
  // The last number fills whatever bytes the earlier numbers leave. With two numbers it must be
  // below 2^24, so "127.1" is valid and "1.16777216" is not. With four numbers the limit is 2^8,
  // and with one it is 2^32.
  return numbers.back() < (std::uint64_t{1} << (8 * (5 - numbers.size())));
}

bool is_forbidden_domain_code_point(unsigned char c) {
  // Controls, space, '%' and DEL cannot appear in a host after it has been decoded.
  if (c <= 0x20 || c == 0x25 || c == 0x7F) return true;
  constexpr std::string_view kForbiddenHost = "#/:<>?@[\\]^|";
  return kForbiddenHost.find(static_cast<char>(c)) != std::string_view::npos;
}

// Domain to ASCII. Plain ASCII domains without punycode labels are only lower-cased, as the
// standard allows; the rest goes through GLib's IDNA conversion (nameprep: case folding and
// NFKC, so full-width "ｌｏｃａｌｈｏｓｔ" still becomes "localhost").
std::optional<std::string> domain_to_ascii(const std::string& domain) {
  bool plain = true;
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) plain = false;
  }
  for (auto label : split(domain, '.')) {
    // Any xn-- label also goes through GLib's conversion, so punycode is handled there and not
    // copied unchanged.
    if (label.size() >= 4 && equals_ignoring_case(label.substr(0, 4), "xn--")) plain = false;
  }
  std::string ascii;
  if (plain) {
    ascii = domain;
  } else {
    // Decoded bytes that are not valid UTF-8 fail the host before GLib sees them.
    if (!g_utf8_validate_len(domain.data(), domain.size(), nullptr)) return std::nullopt;
    gchar* converted = g_hostname_to_ascii(domain.c_str());
    if (converted == nullptr) return std::nullopt;
    ascii = converted;
    g_free(converted);
  }
  for (char& c : ascii) c = to_lower(c);
  if (ascii.empty()) return std::nullopt;
  return ascii;
}

// The host parser for special schemes; none is a parse failure of the whole URL.
std::optional<std::string> parse_host(std::string_view input) {
  // A bracketed host is only checked as IPv6. It is kept as written, brackets included, and is not
  // re-serialized.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    if (!is_ipv6_address(input.substr(1, input.size() - 2))) return std::nullopt;
    return std::string(input);
  }
  // Decoding comes before conversion, so an encoded name reaches the same lower-cased form as the
  // plain one; the localhost check depends on this.
  const auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii) return std::nullopt;
  for (char c : *ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (ends_in_a_number(*ascii) && !is_ipv4_address(*ascii)) return std::nullopt;
  return ascii;
}

void shorten(std::vector<std::string>& path) {
  if (path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
  if (!path.empty()) path.pop_back();
}

}  // namespace

std::optional<FileUrl> parse_file_url(std::string_view text) {
  // All later indexing uses this stripped copy. at() answers kEof past the end, so the state
  // machine can treat the end of input like a character.
  const std::string in = strip_for_parsing(text);
  const std::size_t n = in.size();
  const auto at = [&](std::size_t i) -> int {
    return i < n ? static_cast<unsigned char>(in[i]) : kEof;
  };

  // Scheme: a letter, then letters, digits, "+", "-" and "."; then ":". Without one the text
  // is a relative reference, which fails to parse without a base URL.
  if (!is_alpha(at(0))) return std::nullopt;
  std::size_t colon = 1;
  while (colon < n && (is_alpha(at(colon)) || is_digit(at(colon)) || at(colon) == '+' ||
                       at(colon) == '-' || at(colon) == '.')) {
    ++colon;
  }
  // Only "file" passes, in any letter case: "FILE:x" parses and "files:x" does not.
  if (at(colon) != ':' || !equals_ignoring_case(std::string_view(in).substr(0, colon), "file"))
    return std::nullopt;

  enum class State { File, FileSlash, FileHost, PathStart, Path };
  State state = State::File;
  FileUrl url;
  std::string buffer;
  const auto is_slash = [](int c) { return c == '/' || c == '\\'; };
  // Each turn of the loop handles one position. A state that passes a character on decrements p,
  // so the next state reads that character again.
  for (std::size_t p = colon + 1;; ++p) {
    const int c = at(p);
    switch (state) {
      case State::File:
        if (is_slash(c)) {
          state = State::FileSlash;
        } else {
          // With no slash, the rest of the text is path: "file:a/b" gives the segments "a" and
          // "b".
          state = State::Path;
          --p;
        }
        break;
      case State::FileSlash:
        if (is_slash(c)) {
          state = State::FileHost;
        } else {
          state = State::Path;
          --p;
        }
        break;
      case State::FileHost:
        // The host ends at a slash, '?', '#' or the end of input. Stepping p back lets Path or
        // PathStart read that character.
        if (c == kEof || is_slash(c) || c == '?' || c == '#') {
          --p;
          if (is_windows_drive_letter(buffer)) {
            // "file://C:/x": the drive letter is the first path segment, not a host.
            state = State::Path;
          } else if (buffer.empty()) {
            state = State::PathStart;
          } else {
            auto host = parse_host(buffer);
            if (!host) return std::nullopt;
            url.host = *host == "localhost" ? std::string() : std::move(*host);
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;
      case State::PathStart:
        state = State::Path;
        // PathStart consumes one slash; any other character is handed to Path unread.
        if (!is_slash(c)) --p;
        break;
      case State::Path:
        if (c == kEof || is_slash(c) || c == '?' || c == '#') {
          if (is_double_dot_segment(buffer)) {
            shorten(url.path);
            if (!is_slash(c)) url.path.emplace_back();
          } else if (is_single_dot_segment(buffer)) {
            if (!is_slash(c)) url.path.emplace_back();
          } else {
            // Only the first segment is normalized: a leading "C|" becomes "C:", while a later
            // "C|" stays as it is.
            if (url.path.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
            url.path.push_back(buffer);
          }
          buffer.clear();
          // The query and the fragment never fail and never change the path.
          if (!is_slash(c)) return url;
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;
    }
  }
}

std::optional<std::string> file_url_path(const FileUrl& url) {
  // Any host other than localhost, including an IP address, names a file that is not local.
  if (!url.host.empty()) return std::nullopt;
  std::string path;
  for (const auto& segment : url.path) {
    // A file name holds neither "/" nor NUL: an encoded one ("%2F", "%00") would smuggle a
    // separator or cut the path short, so such a URL names no local file.
    const std::string name = percent_decode(segment);
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) return std::nullopt;
    // Every segment adds a leading '/', so the segments "a" and "" give "/a/".
    path.push_back('/');
    path += name;
  }
  return path;
}

std::optional<std::string> file_url_to_path(std::string_view url) {
  const auto parsed = parse_file_url(url);
  if (!parsed) return std::nullopt;
  return file_url_path(*parsed);
}

}  // namespace leafmere
