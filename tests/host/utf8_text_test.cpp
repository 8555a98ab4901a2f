// Byte strings that reach the page as text.
#include <gtest/gtest.h>

#include "commands/utf8_text.h"

namespace leafmere {
namespace {

// Each invalid run becomes one U+FFFD (EF BF BD): a truncated but well-begun sequence like E2 82
// counts as one run, while overlong, surrogate and out-of-range leads give one replacement per
// byte.
TEST(Utf8TextTest, ReplacesEachMaximalIllFormedSubpartOnce) {
  const struct {
    std::string_view bytes;
    bool valid;
    std::string_view text;
  } cases[] = {
      {"plain", true, "plain"},
      {"中文 ✓ \xF0\x9F\x93\x96", true, "中文 ✓ \xF0\x9F\x93\x96"},
      {std::string_view("a\0b", 3), true, std::string_view("a\0b", 3)},
      {"caf\xE9.pdf", false, "caf\xEF\xBF\xBD.pdf"},
      {"a\xE2\x82z", false, "a\xEF\xBF\xBDz"},                          // truncated sequence: one
      {"\xFF\xFE", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // two stray bytes: two
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong "/"
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", false,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"end\xF0\x9F\x93", false, "end\xEF\xBF\xBD"},
  };
  // Both checks run on every case, so the validator and the lossy converter must agree on what is
  // ill-formed.
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(lossy_utf8(c.bytes), c.text) << c.bytes;
  }
}

TEST(Utf8TextTest, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space(" \t\n\v\f\r a b \r\n"), "a b");
  // Ideographic space, no-break space, line separator and next-line, all UTF-8 encoded, count as
  // white space at either end.
  EXPECT_EQ(trim_white_space("\xE3\x80\x80\xC2\xA0x\xE2\x80\xA8\xC2\x85"), "x");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx")
      << "zero-width space is not white space";
  // An invalid byte is kept, yet the trailing space after it is still trimmed.
  EXPECT_EQ(trim_white_space("x\xFF "), "x\xFF");
  EXPECT_EQ(trim_white_space(" \xC2"), "\xC2");
  // Input that is all white space trims to empty.
  EXPECT_EQ(trim_white_space("   "), "");
}

}  // namespace
}  // namespace leafmere
