// Finding a file whose name is not UTF-8 again by the text the page kept for it.
#include <string>

#include <gtest/gtest.h>

#include "commands/lossy_path.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using testing::ScratchFolder;

constexpr char kFffd[] = "\xEF\xBF\xBD";

TEST(LossyPathTest, FindsTheOneEntryThatReadsAsTheText) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir / "d\xE9j\xE0");  // Latin-1 "déjà"
  const auto file = dir.write("d\xE9j\xE0/caf\xE9.pdf", "%PDF-1.4\n");
  dir.write("plain.pdf", "%PDF-1.4\n");
  const std::string base = dir.path().native();
  const std::string text = base + "/d" + kFffd + "j" + kFffd + "/caf" + kFffd + ".pdf";
  EXPECT_EQ(find_path_by_lossy_text(text), file.native());

  // Nothing to find: no U+FFFD, a relative text, no such entry.
  EXPECT_EQ(find_path_by_lossy_text(base + "/plain.pdf"), std::nullopt);
  EXPECT_EQ(find_path_by_lossy_text(std::string("caf") + kFffd + ".pdf"), std::nullopt);
  EXPECT_EQ(find_path_by_lossy_text(base + "/gone" + kFffd + ".pdf"), std::nullopt);
}

TEST(LossyPathTest, TwoEntriesReadingAlikeAreNotGuessedBetween) {
  ScratchFolder dir;
  dir.write("caf\xE9.pdf", "%PDF-1.4\n");
  dir.write("caf\xE8.pdf", "%PDF-1.4\n");
  EXPECT_EQ(find_path_by_lossy_text(dir.path().native() + "/caf" + kFffd + ".pdf"), std::nullopt);
}

TEST(LossyPathTest, AFileNamedWithTheReplacementCharacterItselfIsTakenAsItIs) {
  ScratchFolder dir;
  const auto real = dir.write(std::string("caf") + kFffd + ".pdf", "%PDF-1.4\n");
  dir.write("caf\xE9.pdf", "%PDF-1.4\n");
  EXPECT_EQ(find_path_by_lossy_text(real.native()), real.native());
}

}  // namespace
}  // namespace leafmere
