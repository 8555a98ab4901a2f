// Mail addresses handed to the mail program carry recipients, subject and body only.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/mail_address.h"

namespace leafmere {
namespace {

TEST(MailAddressTest, OnlySubjectAndBodyGoOn) {
  const struct {
    const char* url;
    std::optional<std::string> narrowed;
  } cases[] = {
      {"mailto:languages@leafmere.example?subject=Leafmere%20language%20request%3A%20Thai&body=Desired%20language%3A%20Thai%0AApp",
       "mailto:languages@leafmere.example?subject=Leafmere%20language%20request%3A%20Thai&body=Desired%20language%3A%20Thai%0AApp"},
      {"mailto:a@b.test", "mailto:a@b.test"},
      {"mailto:a@b.test?attach=/etc/passwd", "mailto:a@b.test"},
      {"MAILTO:a@b.test?Attach=/etc/passwd&SUBJECT=hi&cc=c@d.test&body=x&bcc=e@f.test", "MAILTO:a@b.test?SUBJECT=hi&body=x"},
      {"mailto:a@b.test?%61ttach=/etc/passwd&subject=hi", "mailto:a@b.test?subject=hi"},
      {"mailto:a@b.test?subject=one&subject=two&to=x@y.test", "mailto:a@b.test?subject=one"},
      {"mailto:a@b.test?body=x#attach=/etc/passwd", "mailto:a@b.test?body=x"},
      {"mailto:a@b.test%3Fattach=/etc/passwd", std::nullopt},
      {"mailto:a@b.test%26attach=/etc/passwd", std::nullopt},
      {"https://a.test/?attach=x", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(narrowed_mail_address(c.url), c.narrowed) << c.url;
  }
}

}  // namespace
}  // namespace leafmere
