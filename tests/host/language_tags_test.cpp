// The page's preferred languages from GLib's list of locale names.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/language_tags.h"

namespace leafmere {
namespace {

using Names = std::vector<std::string_view>;
using Tags = std::vector<std::string>;

TEST(LanguageTags, FollowTheLocaleNamesInOrder) {
  const struct {
    Names names;
    Tags tags;
  } cases[] = {
      // LANG=de_DE.UTF-8
      {{"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"}, {"de-DE", "de"}},
      // LANGUAGE=zh_TW:pt_PT, the order of preference kept
      {{"zh_TW", "zh", "pt_PT", "pt", "C"}, {"zh-TW", "zh", "pt-PT", "pt"}},
      // Modifiers and codesets only come with their plain variants.
      {{"sr_RS.UTF-8@latin", "sr_RS@latin", "sr@latin", "sr_RS.UTF-8", "sr_RS", "sr.UTF-8", "sr", "C"},
       {"sr-RS", "sr"}},
      // LANGUAGE=fr:fr_FR repeats fr through the variants of the second entry.
      {{"fr", "fr_FR", "fr", "C"}, {"fr", "fr-FR"}},
      // The C locale gives nothing: the web view keeps its default.
      {{"C.UTF-8", "C"}, {}},
      {{"POSIX"}, {}},
      {{}, {}},
      // Never a tag that could carry anything but letters, digits and separators.
      {{"en US", "", "x;y", "en"}, {"en"}},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (auto name : c.names) trace += std::string(name) + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(language_tags_from_locale_names(c.names), c.tags);
  }
}

TEST(LanguageTags, OfferedLanguagesComeFirstInTheUsersOrder) {
  const auto offered = [](std::string_view primary) { return primary == "fr" || primary == "pt" || primary == "zh"; };
  const struct {
    Tags tags;
    Tags ordered;
  } cases[] = {
      {{"de-DE", "de", "fr-FR", "fr"}, {"fr-FR", "fr", "de-DE", "de"}},
      {{"pt-PT", "pt", "zh-TW", "zh", "en"}, {"pt-PT", "pt", "zh-TW", "zh", "en"}},
      {{"de", "ZH-tw"}, {"ZH-tw", "de"}},
      {{"de-AT", "de", "nl"}, {"de-AT", "de", "nl"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(offered_languages_first(c.tags, offered), c.ordered);
  }
}

}  // namespace
}  // namespace leafmere
