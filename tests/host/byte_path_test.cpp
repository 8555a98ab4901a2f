// The GTK-free halves of the byte extension's path: the reading half of read_pdf_chunk that the
// web process runs on a file the host opened, the asset opening with the scheme's statuses, and
// where the host looks for the extension.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/byte_protocol.h"
#include "app/extension_dir.h"
#include "commands/asset_open.h"
#include "commands/chunk_read.h"
#include "commands/pdf_files.h"
#include "commands/utf8_text.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using testing::ScratchFolder;

// Ten bytes beginning with the PDF header. Cases slice it to predict a read; for example,
// substr(4) is the six bytes from offset 4.
constexpr std::string_view kTenBytePdf = "%PDF-1.4\n%";

// If opening fails, this records a non-fatal failure and returns an empty UniqueFd, so later reads
// in the test fail instead of the test stopping here.
UniqueFd open_file(const std::filesystem::path& path) {
  auto file = open_for_reading(path.native());
  EXPECT_TRUE(file.ok()) << path;
  return file ? std::move(*file) : UniqueFd();
}

// The count returned by read_chunk_into never exceeds the room in dest or the bytes left in the
// file. Offset 2 with room 3 gives "DF-", and any offset at or past the end gives 0 rather than an
// error.
TEST(ChunkReadTest, FillsTheDestinationFromTheOffsetAndCountsWhatCame) {
  ScratchFolder dir;
  const auto file = open_file(dir.write("ten.pdf", kTenBytePdf));
  // last_off_t is the greatest position the system offset type holds, and far lies beyond it.
  const std::uint64_t far = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t last_off_t = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  const struct {
    const char* label;
    std::uint64_t offset;
    std::size_t room;
    std::string_view bytes;
  } cases[] = {
      {"whole file", 0, 10, kTenBytePdf},
      {"room to spare at the end", 4, 100, kTenBytePdf.substr(4)},
      {"less room than file", 2, 3, "DF-"},
      {"offset at the end", 10, 5, ""},
      {"offset past the end", 1u << 30, 5, ""},
      {"the largest position", last_off_t, 5, ""},
      {"past any position", far, 5, ""},
  };
  for (const auto& c : cases) {
    // Marked bytes show that nothing past the count is written.
    std::vector<std::uint8_t> dest(c.room, 0xAA);
    const auto count = read_chunk_into(file.get(), c.offset, dest);
    ASSERT_TRUE(count.ok()) << c.label << ": " << count.error();
    EXPECT_EQ(std::string(dest.begin(), dest.begin() + static_cast<long>(*count)), c.bytes)
        << c.label;
    for (std::size_t i = *count; i < dest.size(); ++i)
      ASSERT_EQ(dest[i], 0xAA) << c.label << " at " << i;
  }
}

// Failures carry the system's error text followed by its number in parentheses: descriptor -1
// gives error 9, and reading a directory gives error 21.
TEST(ChunkReadTest, ReadFailuresAnswerTheSystemText) {
  ScratchFolder dir;
  std::vector<std::uint8_t> dest(8);
  const auto closed = read_chunk_into(-1, 0, dest);
  ASSERT_FALSE(closed.ok());
  EXPECT_EQ(closed.error(), "Bad file descriptor (os error 9)");

  // A directory can be opened read-only but cannot be read from, which is what produces the second
  // error.
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const UniqueFd owned(folder);
  const auto is_folder = read_chunk_into(owned.get(), 0, dest);
  ASSERT_FALSE(is_folder.ok());
  EXPECT_EQ(is_folder.error(), "Is a directory (os error 21)");
}

// Plain text with length 0 answers "not a pdf file", so the file check comes before the length
// check. After that, 0 or kMaxChunkLen + 1 is a bad length, and kMaxChunkLen itself is accepted.
TEST(ChunkReadTest, OpeningRunsTheCommandsChecksInOrder) {
  ScratchFolder dir;
  const auto pdf = dir.write("ten.pdf", kTenBytePdf).native();
  const auto text = dir.write("plain.txt", "hello").native();
  EXPECT_EQ(open_pdf_chunk(text, 0).error(), "not a pdf file");
  EXPECT_EQ(open_pdf_chunk(pdf, 0).error(), "bad chunk length");
  EXPECT_EQ(open_pdf_chunk(pdf, kMaxChunkLen + 1).error(), "bad chunk length");
  EXPECT_TRUE(open_pdf_chunk(pdf, kMaxChunkLen).ok());
}

// open_asset answers either an OpenAsset, holding the open file and its size, or an AssetRefusal,
// holding a status and a text.
TEST(AssetOpenTest, AnswersTheSchemesStatusesOrTheOpenFileAndItsSize) {
  ScratchFolder dir;
  const auto pdf = dir.write("doc.pdf", kTenBytePdf).native();
  const auto text = dir.write("notes.txt", "plain text").native();
  const auto other = dir.write("other.pdf", kTenBytePdf).native();
  AssetScope scope(std::set<std::string>{});
  allow_pdf_files(scope, {pdf, text});

  auto opened = open_asset(scope, pdf);
  ASSERT_TRUE(std::holds_alternative<OpenAsset>(opened));
  const auto& asset = std::get<OpenAsset>(opened);
  EXPECT_EQ(asset.size, kTenBytePdf.size());
  std::vector<std::uint8_t> bytes(asset.size);
  ASSERT_EQ(*read_chunk_into(asset.file.get(), 0, bytes), kTenBytePdf.size());

  // A non-PDF passed to allow_pdf_files, a PDF never allowed and a missing path all answer 403
  // with the same text form.
  for (const auto& refused : {text, other, dir.path().native() + "/missing.pdf"}) {
    auto answer = open_asset(scope, refused);
    ASSERT_TRUE(std::holds_alternative<AssetRefusal>(answer)) << refused;
    EXPECT_EQ(std::get<AssetRefusal>(answer).status, 403u) << refused;
    EXPECT_EQ(std::get<AssetRefusal>(answer).text, "asset not allowed: " + refused);
  }

  // A file name in Latin-1 is asked for by the text the page was given for it.
  const auto latin1 = dir.write("caf\xE9.pdf", kTenBytePdf).native();
  // The name holds a byte that is not valid UTF-8. The page asks by its lossy_utf8 text, and that
  // text must still open the allowed file.
  allow_pdf_files(scope, {latin1});
  auto by_text = open_asset(scope, lossy_utf8(latin1));
  ASSERT_TRUE(std::holds_alternative<OpenAsset>(by_text));
  EXPECT_EQ(std::get<OpenAsset>(by_text).size, kTenBytePdf.size());
}

// A file of exactly kMaxAssetResponse bytes is served, while one byte more, or 1 GiB, is refused
// with 403 and a text naming the limit of 67108864 bytes.
TEST(AssetOpenTest, OneResponseCarriesAtMostTheOneRequestSize) {
  ScratchFolder dir;
  AssetScope scope;
  // Sparse files: the PDF header, then a hole up to the size.
  const auto sized = [&](const std::string& name, std::uint64_t size) {
    const auto path = dir.write(name, kTenBytePdf);
    std::filesystem::resize_file(path, size);
    return path.native();
  };
  const auto largest = sized("largest.pdf", kMaxAssetResponse);
  auto opened = open_asset(scope, largest);
  ASSERT_TRUE(std::holds_alternative<OpenAsset>(opened));
  EXPECT_EQ(std::get<OpenAsset>(opened).size, kMaxAssetResponse);

  for (const std::uint64_t size : {kMaxAssetResponse + 1, std::uint64_t{1} << 30}) {
    const auto path = sized("over-" + std::to_string(size) + ".pdf", size);
    auto answer = open_asset(scope, path);
    ASSERT_TRUE(std::holds_alternative<AssetRefusal>(answer)) << size;
    EXPECT_EQ(std::get<AssetRefusal>(answer).status, 403u);
    EXPECT_EQ(std::get<AssetRefusal>(answer).text,
              "asset too large for one response (over 67108864 bytes): " + path);
  }
}

// The candidate next to the executable comes first, then lib/leafmere under its parent folder.
TEST(ExtensionDirTest, BuildTreeFolderFirstThenTheInstalledOne) {
  const auto candidates = extension_dir_candidates("/opt/leafmere/bin/leafmere");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], "/opt/leafmere/bin/lib/leafmere");
  EXPECT_EQ(candidates[1], "/opt/leafmere/lib/leafmere");
}

// find_extension_dir returns the first layout whose lib/leafmere folder holds the module, or
// nothing when none does.
TEST(ExtensionDirTest, FindsTheModuleInEitherLayout) {
  const std::string module = byte_protocol::kModuleFile;
  ScratchFolder build;
  build.write("leafmere", "");
  EXPECT_FALSE(find_extension_dir(build / "leafmere", module)) << "no module yet";
  // A folder of the module's name is not the module.
  std::filesystem::create_directories(build / "lib/leafmere" / module);
  EXPECT_FALSE(find_extension_dir(build / "leafmere", module));

  ScratchFolder tree;
  tree.write("leafmere", "");
  tree.write("lib/leafmere/" + module, "");
  EXPECT_EQ(find_extension_dir(tree / "leafmere", module), tree / "lib/leafmere");

  ScratchFolder prefix;
  prefix.write("bin/leafmere", "");
  prefix.write("lib/leafmere/" + module, "");
  EXPECT_EQ(find_extension_dir(prefix / "bin/leafmere", module), prefix / "lib/leafmere");
}

// The test runner's program file is named host_tests.
TEST(ExtensionDirTest, OwnExecutableIsThisTestProgram) {
  const auto exe = own_executable();
  ASSERT_TRUE(exe);
  EXPECT_EQ(exe->filename(), "host_tests");
}

}  // namespace
}  // namespace leafmere
