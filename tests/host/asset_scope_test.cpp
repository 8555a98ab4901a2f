// What the asset scheme may serve: "**" or an exact entry, and always only PDF files.
#include <gtest/gtest.h>

#include "commands/asset_scope.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using testing::ScratchFolder;

TEST(AssetScopeTest, EverythingPatternStillServesOnlyPdfFiles) {
  ScratchFolder dir;
  const auto pdf = dir.write("doc.pdf", "%PDF-1.4\n");
  const auto magic = dir.write("doc-without-extension", "%PDF-1.4\n");
  const auto key = dir.write(".ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----");
  const auto text = dir.write("notes.txt", "plain text");
  std::filesystem::create_directory(dir / "folder.pdf");
  std::filesystem::create_symlink(pdf, dir / "link");

  const AssetScope scope;
  EXPECT_TRUE(scope.permits(pdf));
  EXPECT_TRUE(scope.permits(magic));
  EXPECT_TRUE(scope.permits(dir / "link"));
  EXPECT_FALSE(scope.permits(key));
  EXPECT_FALSE(scope.permits(text));
  EXPECT_FALSE(scope.permits(dir / "folder.pdf"));
  EXPECT_FALSE(scope.permits(dir / "missing.pdf"));
  EXPECT_FALSE(scope.permits("/etc/passwd"));
}

TEST(AssetScopeTest, ExactEntriesWidenANarrowScope) {
  ScratchFolder dir;
  const auto first = dir.write("first.pdf", "%PDF-1.4\n");
  const auto second = dir.write("second.pdf", "%PDF-1.4\n");
  const auto text = dir.write("notes.txt", "plain text");

  AssetScope scope(std::set<std::string>{});
  EXPECT_FALSE(scope.permits(first));
  allow_pdf_files(scope, {first.native(), text.native()});
  EXPECT_TRUE(scope.permits(first));
  EXPECT_FALSE(scope.permits(second));
  EXPECT_FALSE(scope.permits(text)) << "an allowed entry is still not served unless it is a PDF";
}

}  // namespace
}  // namespace leafmere
