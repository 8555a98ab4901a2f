// The font configuration the web process is given: the missing families sent to sans-serif
// before the system's own rules, which then still expand it by language.
#include <gtest/gtest.h>

#include <string>

#include "app/font_aliases.h"

namespace leafmere {
namespace {

TEST(FontAliases, MissingFamiliesGoToSansSerifBeforeTheSystemsRules) {
  const std::string text = font_alias_config({"Segoe UI", "A&B <x>"}, "/etc/fonts/fonts.conf");
  const size_t segoe = text.find("<string>Segoe UI</string>");
  const size_t escaped = text.find("<string>A&amp;B &lt;x&gt;</string>");
  const size_t include = text.find("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>");
  ASSERT_NE(segoe, std::string::npos);
  ASSERT_NE(escaped, std::string::npos);
  ASSERT_NE(include, std::string::npos);
  EXPECT_LT(escaped, include);
  EXPECT_NE(text.find("mode=\"assign_replace\" binding=\"same\"><string>sans-serif</string>", segoe), std::string::npos);
  EXPECT_EQ(text.rfind("</fontconfig>\n"), text.size() - 14);
}

}  // namespace
}  // namespace leafmere
