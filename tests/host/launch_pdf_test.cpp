// The first start's document slot and the handling of documents a start names.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "commands/launch_pdf.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using testing::ScratchFolder;

TEST(LaunchPdfTest, AnswersOnceThenNone) {
  LaunchPdf launch;
  EXPECT_EQ(launch.take(), std::nullopt);
  launch.set("/a.pdf");
  launch.set("/b.pdf");
  EXPECT_EQ(launch.take(), "/b.pdf");
  EXPECT_EQ(launch.take(), std::nullopt);
}

TEST(LaunchPdfTest, KeepsTheFirstPdfAndAllowsThemAll) {
  ScratchFolder dir;
  const auto first = dir.write("first.pdf", "%PDF-1.4\n");
  const auto second = dir.write("second.pdf", "%PDF-1.4\n");
  LaunchPdf launch;
  AssetScope scope(std::set<std::string>{});  // no "**", so the exact entries show
  store_launch_documents(launch, scope, {"--flag", "notes.txt", "first.pdf", second.native()},
                         dir.path());
  EXPECT_EQ(launch.take(), first.native());
  EXPECT_EQ(launch.take(), std::nullopt);
  EXPECT_TRUE(scope.permits(first));
  EXPECT_TRUE(scope.permits(second));
}

TEST(LaunchPdfTest, StartWithoutPdfChangesNothing) {
  ScratchFolder dir;
  dir.write("notes.txt", "plain text");
  LaunchPdf launch;
  AssetScope scope(std::set<std::string>{});
  store_launch_documents(launch, scope, {"--flag", "notes.txt", "missing.pdf", dir.path().native()},
                         dir.path());
  EXPECT_EQ(launch.take(), std::nullopt);
  EXPECT_EQ(accept_launch_documents(scope, {"notes.txt"}, dir.path()), std::nullopt);
}

TEST(LaunchPdfTest, FileNameThatIsNotUtf8ReachesThePageAsText) {
  ScratchFolder dir;
  const auto odd = dir.write("caf\xE9.pdf", "%PDF-1.4\n");  // Latin-1 bytes on disk
  AssetScope scope(std::set<std::string>{});
  const auto text = accept_launch_documents(scope, {odd.native()}, {});
  EXPECT_EQ(text, (dir / "caf\xEF\xBF\xBD.pdf").native());
  EXPECT_TRUE(scope.permits(odd)) << "the scheme serves the file by its real bytes";
  // The page asks for the file by that text; the host reads the file it stood for.
  EXPECT_EQ(scope.file_for(*text), odd.native());
  EXPECT_EQ(scope.file_for(odd.native()), odd.native());
  EXPECT_EQ(scope.file_for("/elsewhere/caf\xEF\xBF\xBD.pdf"), "/elsewhere/caf\xEF\xBF\xBD.pdf");
}

}  // namespace
}  // namespace leafmere
