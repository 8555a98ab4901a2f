// Command-line arguments to document paths: trimming, options, file URLs, Windows forms,
// relative paths, and the PDF filter over real files.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/launch_args.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using testing::ScratchFolder;

const std::optional<std::string> kNone;

TEST(LaunchArgsTest, PathFromOneArgument) {
  const std::filesystem::path cwd = "/work/dir";
  const struct {
    const char* arg;
    std::optional<std::string> path;
  } cases[] = {
      {"/home/u/a.pdf", "/home/u/a.pdf"},
      // White space and double quotes around the text go; inner and single quotes stay.
      {"  /home/u/a.pdf\t\n", "/home/u/a.pdf"},
      {"\"/home/u/a b.pdf\"", "/home/u/a b.pdf"},
      {" \"\" /x/a.pdf \"\" ", "/x/a.pdf"},
      {"\xE3\x80\x80/x/a.pdf\xC2\xA0", "/x/a.pdf"},  // ideographic and no-break spaces
      {"/x/say \"hi\".pdf", "/x/say \"hi\".pdf"},
      {"'/x/a.pdf'", "/work/dir/'/x/a.pdf'"},
      // Options and empty arguments are never documents.
      {"", kNone},
      {"   ", kNone},
      {"\"\"", kNone},
      {"-", kNone},
      {"--new-window", kNone},
      {" \"-psn_0_1234\" ", kNone},
      // File URLs.
      {"file:///home/u/my%20doc.pdf", "/home/u/my doc.pdf"},
      {"\"file:///home/u/my%20doc.pdf\"", "/home/u/my doc.pdf"},
      {"FILE:///home/u/a.pdf", "/home/u/a.pdf"},
      {"File://LOCALHOST/home/u/a.pdf", "/home/u/a.pdf"},
      {"file://localhost/home/u/a.pdf", "/home/u/a.pdf"},
      {"file:/one/slash.pdf", "/one/slash.pdf"},
      {"file://otherhost/home/u/a.pdf", kNone},
      {"FILE://otherhost/home/u/a.pdf", kNone},
      {"file:///x/a%2F..%2Fb.pdf", kNone},
      // A "file:" text that does not parse is a (relative) path like any other.
      {"file://exa mple/a.pdf", "/work/dir/file://exa mple/a.pdf"},
      // Windows drive and network paths are answered as written.
      {"C:\\docs\\a.pdf", "C:\\docs\\a.pdf"},
      {"d:/docs/a.pdf", "d:/docs/a.pdf"},
      {"\\\\server\\share\\a.pdf", "\\\\server\\share\\a.pdf"},
      // Other schemes and relative paths are paths, taken against the working directory.
      {"http://example.com/a.pdf", "/work/dir/http://example.com/a.pdf"},
      {"a.pdf", "/work/dir/a.pdf"},
      {"./docs/a.pdf", "/work/dir/docs/a.pdf"},
      {"../a.pdf", "/work/dir/../a.pdf"},
      {"~/a.pdf", "/work/dir/~/a.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(path_from_open_arg(c.arg, cwd), c.path) << '[' << c.arg << ']';
  EXPECT_EQ(path_from_open_arg("a.pdf", {}), "a.pdf")
      << "without a working directory the text stays relative";
}

TEST(LaunchArgsTest, KeepsThePdfArgumentsInOrder) {
  ScratchFolder dir;
  const auto first = dir.write("first.pdf", "%PDF-1.4\n");
  const auto second = dir.write("second.PDF", "arbitrary");
  const auto spaced = dir.write("with space.pdf", "%PDF-1.4\n");
  const auto magic = dir.write("no-extension", "%PDF-1.7\n");
  dir.write("notes.txt", "plain text");
  dir.write("empty.pdf.txt", "");
  std::filesystem::create_directory(dir / "folder.pdf");

  const std::vector<std::string> args = {
      "--verbose",
      first.native(),
      "notes.txt",
      (dir / "folder.pdf").native(),
      (dir / "missing.pdf").native(),
      "\"" + second.native() + "\"",
      "file://" + dir.path().native() + "/with%20space.pdf",
      "file://otherhost" + first.native(),
      "no-extension",
      "empty.pdf.txt",
      first.native(),
  };
  const std::vector<std::string> expected = {first.native(), second.native(), spaced.native(),
                                             magic.native(), first.native()};
  EXPECT_EQ(pdf_paths_from_args(args, dir.path()), expected);
  EXPECT_TRUE(pdf_paths_from_args({"--only-options", "notes.txt"}, dir.path()).empty());
}

}  // namespace
}  // namespace leafmere
