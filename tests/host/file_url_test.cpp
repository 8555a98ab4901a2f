// File URLs as the WHATWG URL standard parses them, converted to local paths.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "util/file_url.h"

namespace leafmere {
namespace {

constexpr bool kParses = true;
constexpr bool kFails = false;
const std::optional<std::string> kNoPath;

TEST(FileUrlTest, ParsesAndConverts) {
  const struct {
    const char* url;
    bool parses;                      // a file URL at all (else: not a URL, other scheme, bad host)
    std::optional<std::string> path;  // the local path, when it converts
  } cases[] = {
      {"file:///home/u/a.pdf", kParses, "/home/u/a.pdf"},
      {"file:/one/slash.pdf", kParses, "/one/slash.pdf"},
      {"file:no/slash.pdf", kParses, "/no/slash.pdf"},
      {"file:", kParses, "/"},
      {"file://", kParses, "/"},
      {"FILE:///A.pdf", kParses, "/A.pdf"},
      {"FiLe:///a.pdf", kParses, "/a.pdf"},
      // Hosts: empty and localhost (any case, also percent-encoded) are local; others are not.
      {"file://localhost/a.pdf", kParses, "/a.pdf"},
      {"file://LocalHost/a.pdf", kParses, "/a.pdf"},
      {"file://%6Cocalhost/a.pdf", kParses, "/a.pdf"},
      {"file://otherhost/a.pdf", kParses, kNoPath},
      {"file://localhost./a.pdf", kParses, kNoPath},
      {"file://192.168.0.1/a.pdf", kParses, kNoPath},
      {"file://0x7f.1/a.pdf", kParses, kNoPath},
      {"file://[::1]/a.pdf", kParses, kNoPath},
      {"file://[::ffff:1.2.3.4]/a.pdf", kParses, kNoPath},
      {"file://[1:2:3:4:5:6:7:8]/a.pdf", kParses, kNoPath},
      // Hosts that make the whole URL fail.
      {"file://exa mple/a.pdf", kFails, kNoPath},
      {"file://user@host/a.pdf", kFails, kNoPath},
      {"file://host:8080/a.pdf", kFails, kNoPath},
      {"file://%zz/a.pdf", kFails, kNoPath},
      {"file://1.2.3.4.5/a.pdf", kFails, kNoPath},
      {"file://256.1.1.1/a.pdf", kFails, kNoPath},
      {"file://[::1/a.pdf", kFails, kNoPath},
      {"file://[1::2::3]/a.pdf", kFails, kNoPath},
      {"file://[]/a.pdf", kFails, kNoPath},
      // Percent-decoding yields bytes, UTF-8 or not; no file name holds NUL or "/".
      {"file:///home/u/my%20doc.pdf", kParses, "/home/u/my doc.pdf"},
      {"file:///%E4%B8%AD%E6%96%87.pdf", kParses, "/中文.pdf"},
      {"file:///中文 raw.pdf", kParses, "/中文 raw.pdf"},
      {"file:///100%25%zz.pdf", kParses, "/100%%zz.pdf"},
      {"file:///%FF.pdf", kParses, "/\xFF.pdf"},
      {"file:///a%00b.pdf", kParses, kNoPath},
      // Query and fragment are not part of the path; an encoded "?" is.
      {"file:///a.pdf?page=2#top", kParses, "/a.pdf"},
      {"file:///a.pdf#x?y", kParses, "/a.pdf"},
      {"file:///what%3F.pdf", kParses, "/what?.pdf"},
      // Backslashes act as slashes in special schemes.
      {"file:\\\\localhost\\dir\\a.pdf", kParses, "/dir/a.pdf"},
      {"file:///dir\\a.pdf", kParses, "/dir/a.pdf"},
      // Dot segments, also percent-encoded.
      {"file:///a/./b/../c.pdf", kParses, "/a/c.pdf"},
      {"file:///a/%2e%2E/c.pdf", kParses, "/c.pdf"},
      {"file:///a/.%2e/.%2E/../c.pdf", kParses, "/c.pdf"},
      {"file:///a/b/..", kParses, "/a/"},
      {"file:///a/b/.", kParses, "/a/b/"},
      {"file:///..%2fetc/x.pdf", kParses, kNoPath},
      {"file:///a%2Fb.pdf", kParses, kNoPath},
      // Windows drive letters: "|" becomes ":", ".." never climbs above the drive, and a
      // drive letter in the host place is a path segment.
      {"file:///C:/x.pdf", kParses, "/C:/x.pdf"},
      {"file:///c|/x.pdf", kParses, "/c:/x.pdf"},
      {"file://C:/x.pdf", kParses, "/C:/x.pdf"},
      {"file://C|/x.pdf", kParses, "/C:/x.pdf"},
      {"file:C|/x.pdf", kParses, "/C:/x.pdf"},
      {"file:///C:/../../x.pdf", kParses, "/C:/x.pdf"},
      {"file:///x/C|/a.pdf", kParses, "/x/C|/a.pdf"},
      // Leading and trailing controls and spaces go, tabs and newlines anywhere.
      {"\x01 file:///a.pdf\n ", kParses, "/a.pdf"},
      {"fi\tle:///a\n.pdf", kParses, "/a.pdf"},
      // Not file URLs.
      {"http://example.com/a.pdf", kFails, kNoPath},
      {"files:///a.pdf", kFails, kNoPath},
      {"/home/u/a.pdf", kFails, kNoPath},
      {"a.pdf", kFails, kNoPath},
      {"C:\\docs\\a.pdf", kFails, kNoPath},
      {"", kFails, kNoPath},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_file_url(c.url).has_value(), c.parses) << c.url;
    EXPECT_EQ(file_url_to_path(c.url), c.path) << c.url;
  }
}

TEST(FileUrlTest, InternationalisedLocalhostIsLocal) {
  // Full-width letters map to "localhost" under IDNA, as in browsers.
  EXPECT_EQ(file_url_to_path("file://ｌｏｃａｌｈｏｓｔ/a.pdf"), "/a.pdf");
  EXPECT_EQ(file_url_to_path("file://bücher.example/a.pdf"), std::nullopt);
  EXPECT_TRUE(parse_file_url("file://bücher.example/a.pdf").has_value());
}

}  // namespace
}  // namespace leafmere
