// The first picture's language and paper, from the data file's text, the user's languages and
// the system's dark preference; and the script that carries them into the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/first_picture.h"

namespace leafmere {
namespace {

// Each case feeds stored data text, the user's languages and the system's dark flag, and expects
// lang, dir and night. In the "nothing stored" case "de-DE" is passed over, so "pt-BR" is the
// first offered language, and the dark system gives night paper.
TEST(FirstPicture, StoredChoicesComeFirstThenTheUsersLanguagesAndTheSystemsPaper) {
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> languages;
    bool system_dark;
    std::string lang, dir;
    bool night;
  };
  // A broken file still falls back to the languages and the system's paper, while settings of the
  // wrong kind give empty lang and dir and day paper; "de" alone yields no language.
  const Case cases[] = {
      {"stored French on night paper", R"({"settings":{"locale":"fr","paper":"night"}})", {"de-DE", "en"}, false, "fr", "ltr", true},
      {"stored day over a dark system", R"({"settings":{"locale":"zh","paper":"day"}})", {}, true, "zh-CN", "ltr", false},
      {"right-to-left", R"({"settings":{"locale":"ur"}})", {}, false, "ur", "rtl", false},
      {"nothing stored: the first offered language, the system's paper", R"({"settings":{}})", {"de-DE", "pt-BR", "en"}, true, "pt-BR", "ltr", true},
      {"an unknown locale and paper stored", R"({"settings":{"locale":"xx","paper":"dusk"}})", {"AR-EG"}, false, "ar", "rtl", false},
      {"a broken file", "{not json", {"en-GB"}, true, "en", "ltr", true},
      {"settings of the wrong kind", R"({"settings":["fr"]})", {}, false, "", "", false},
      {"no file, no offered language", "", {"de"}, false, "", "", false},
  };
  for (const Case& c : cases) {
    // Names the failing case, since every case shares one set of expectations.
    SCOPED_TRACE(c.name);
    const FirstPicture picture = first_picture_of(c.data, c.languages, c.system_dark);
    EXPECT_EQ(picture.lang, c.lang);
    EXPECT_EQ(picture.dir, c.dir);
    EXPECT_EQ(picture.night, c.night);
  }
}

TEST(FirstPicture, ScriptHoldsTheInterfaceAndWritesOnlyWhatIsKnown) {
  // Initializers fill lang, dir and night in that order.
  const std::string known = first_picture_script({"ar", "rtl", true});
  EXPECT_NE(known.find("root.lang = 'ar';"), std::string::npos);
  EXPECT_NE(known.find("root.dir = 'rtl';"), std::string::npos);
  EXPECT_NE(known.find("root.dataset.paper = 'night';"), std::string::npos);
  EXPECT_NE(known.find("root.classList.add('held');"), std::string::npos);
  EXPECT_EQ(known.find("root.dataset.launch"), std::string::npos);
  // A fourth initializer set to true is what adds the launch marker.
  EXPECT_NE(first_picture_script({"", "", false, true}).find("root.dataset.launch = 'document';"), std::string::npos);

  // An empty picture writes no language but still always writes a paper, falling back to day.
  const std::string unknown = first_picture_script({});
  EXPECT_EQ(unknown.find("root.lang"), std::string::npos);
  EXPECT_NE(unknown.find("root.dataset.paper = 'day';"), std::string::npos);
}

TEST(FirstPicture, PaperColourIsTheStyleSheetsPaper) {
  // Each paper's colour must equal the channels the style sheet gives that paper.
  const PaperColour night = paper_colour({"", "", true});
  const PaperColour day = paper_colour({"", "", false});
  EXPECT_EQ((std::vector<int>{night.red, night.green, night.blue}), (std::vector<int>{0x22, 0x1d, 0x17}));
  EXPECT_EQ((std::vector<int>{day.red, day.green, day.blue}), (std::vector<int>{0xf4, 0xec, 0xd8}));
}

}  // namespace
}  // namespace leafmere
