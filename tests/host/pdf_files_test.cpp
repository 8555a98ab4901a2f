// Document file commands over real files: the PDF test, sizes, chunk bounds and errors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <algorithm>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "commands/pdf_files.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using testing::ScratchFolder;

constexpr std::string_view kTenBytePdf = "%PDF-1.4\n%";

class PdfFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("ten.pdf", kTenBytePdf);
    dir_.write("ten-caps.PDF", kTenBytePdf);
    dir_.write("scan.PDF", "\x01\x02\x03 arbitrary");
    dir_.write("mixed.Pdf", "");
    dir_.write("notes.txt", "%PDF-1.7 with a text name");
    dir_.write("plain.txt", "hello, world");
    dir_.write("empty.txt", "");
    dir_.write("short.txt", "%PDF");
    dir_.write("magic", "%PDF-2.0");
    dir_.write(".pdf", "not a pdf, and a leading dot starts no extension");
    dir_.write("report.pdf.txt", "neither");
    std::filesystem::create_directory(dir_ / "a.pdf");
    std::filesystem::create_symlink(dir_ / "ten.pdf", dir_ / "link-to-ten");
    std::filesystem::create_symlink(dir_ / "gone.pdf", dir_ / "dangling.pdf");
  }

  std::string at(const std::string& name) const { return (dir_ / name).native(); }

  ScratchFolder dir_;
};

TEST_F(PdfFilesTest, RecognisesPdfsByExtensionOrLeadingBytes) {
  const struct {
    const char* name;
    bool pdf;
  } cases[] = {
      {"ten.pdf", true},       {"scan.PDF", true},        {"mixed.Pdf", true},
      {"notes.txt", true},     {"magic", true},           {"link-to-ten", true},
      {"plain.txt", false},    {"empty.txt", false},      {"short.txt", false},
      {".pdf", false},         {"report.pdf.txt", false}, {"a.pdf", false},
      {"dangling.pdf", false}, {"missing.pdf", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_pdf_file(at(c.name)), c.pdf) << c.name;
  // The system would only see the part before a NUL; such a path names nothing.
  EXPECT_FALSE(is_pdf_file(at("ten.pdf") + std::string("\0.txt", 5)));
}

TEST_F(PdfFilesTest, SizeOfAnyRegularFile) {
  const struct {
    const char* name;
    std::int64_t size;  // -1: "file not found"
  } cases[] = {
      {"ten.pdf", 10}, {"plain.txt", 12},   {"link-to-ten", 10},
      {"a.pdf", -1},   {"missing.pdf", -1}, {"dangling.pdf", -1},
  };
  for (const auto& c : cases) {
    const auto size = pdf_file_size(at(c.name));
    if (c.size < 0) {
      ASSERT_FALSE(size.ok()) << c.name;
      EXPECT_EQ(size.error(), "file not found") << c.name;
    } else {
      ASSERT_TRUE(size.ok()) << c.name << ": " << size.error();
      EXPECT_EQ(*size, static_cast<std::uint64_t>(c.size)) << c.name;
    }
  }
}

TEST_F(PdfFilesTest, ChunkReads) {
  const std::uint64_t far = std::numeric_limits<std::uint64_t>::max();
  const struct {
    const char* label;
    const char* name;
    std::uint64_t offset;
    std::uint64_t len;
    const char* error;  // nullptr: answers `bytes`
    std::string_view bytes;
  } cases[] = {
      {"whole file", "ten.pdf", 0, 10, nullptr, kTenBytePdf},
      {"fewer bytes at the end", "ten.pdf", 4, 100, nullptr, kTenBytePdf.substr(4)},
      {"offset at the end", "ten.pdf", 10, 5, nullptr, ""},
      {"offset past the end", "ten.pdf", 1u << 20, 5, nullptr, ""},
      {"offset past any file", "ten.pdf", far, 5, nullptr, ""},
      {"len at the bound", "ten.pdf", 0, kMaxChunkLen, nullptr, kTenBytePdf},
      {"len above the bound", "ten.pdf", 0, kMaxChunkLen + 1, "bad chunk length", ""},
      {"len zero", "ten.pdf", 0, 0, "bad chunk length", ""},
      {"not a pdf, tested before the length", "plain.txt", 0, 0, "not a pdf file", ""},
      {"extension in capitals", "ten-caps.PDF", 2, 3, nullptr, "DF-"},
      {"the extension but not the bytes", "scan.PDF", 0, 3, "not a pdf file", ""},
      {"text name with PDF bytes", "notes.txt", 0, 5, nullptr, "%PDF-"},
      {"empty text file", "empty.txt", 0, 5, "not a pdf file", ""},
      {"folder named a.pdf", "a.pdf", 0, 5, "not a pdf file", ""},
      {"missing file", "missing.pdf", 0, 5, "not a pdf file", ""},
      {"link to a pdf", "link-to-ten", 2, 3, nullptr, "DF-"},
  };
  for (const auto& c : cases) {
    const auto chunk = read_pdf_chunk(at(c.name), c.offset, c.len);
    if (c.error != nullptr) {
      ASSERT_FALSE(chunk.ok()) << c.label;
      EXPECT_EQ(chunk.error(), c.error) << c.label;
    } else {
      ASSERT_TRUE(chunk.ok()) << c.label << ": " << chunk.error();
      EXPECT_EQ(std::string(chunk->begin(), chunk->end()), c.bytes) << c.label;
    }
  }
}

TEST_F(PdfFilesTest, FullChunkFromALargeFile) {
  // A sparse 40 MiB PDF: a chunk at the bound comes back whole.
  const auto big = dir_.write("big.pdf", "%PDF-1.7\n");
  std::filesystem::resize_file(big, 40u << 20);
  const auto chunk = read_pdf_chunk(big.native(), 0, kMaxChunkLen);
  ASSERT_TRUE(chunk.ok()) << chunk.error();
  EXPECT_EQ(chunk->size(), kMaxChunkLen);
  EXPECT_EQ(std::string(chunk->begin(), chunk->begin() + 5), "%PDF-");
  const auto tail = read_pdf_chunk(big.native(), (40u << 20) - 7, kMaxChunkLen);
  ASSERT_TRUE(tail.ok()) << tail.error();
  EXPECT_EQ(tail->size(), 7u);
}

TEST_F(PdfFilesTest, WholeFile) {
  const auto bytes = read_pdf_bytes(at("ten.pdf"));
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kTenBytePdf);
  for (const char* refused : {"plain.txt", "mixed.Pdf", "scan.PDF"}) {
    const auto answer = read_pdf_bytes(at(refused));
    ASSERT_FALSE(answer.ok()) << refused;
    EXPECT_EQ(answer.error(), "not a pdf file") << refused;
  }

  // Above the chunk bound the whole-file answer is refused; read_pdf_chunk serves such files.
  const auto big = dir_.write("big.pdf", "%PDF-1.7\n");
  std::filesystem::resize_file(big, kMaxChunkLen + 1);
  const auto large = read_pdf_bytes(big.native());
  ASSERT_FALSE(large.ok());
  EXPECT_EQ(large.error(), kWholeFileTooLarge);
  std::filesystem::resize_file(big, kMaxChunkLen);
  const auto largest = read_pdf_bytes(big.native());
  ASSERT_TRUE(largest.ok()) << largest.error();
  EXPECT_EQ(largest->size(), kMaxChunkLen);
  // As a message, only a small file is answered whole.
  EXPECT_EQ(whole_file_too_large(kMaxChunkLen), kWholeFileTooLarge);
  std::filesystem::resize_file(big, kMaxMessageFileBytes + 1);
  EXPECT_EQ(read_pdf_bytes(big.native(), kMaxMessageFileBytes).error(), whole_file_too_large(kMaxMessageFileBytes));
  std::filesystem::resize_file(big, kMaxMessageFileBytes);
  EXPECT_TRUE(read_pdf_bytes(big.native(), kMaxMessageFileBytes).ok());
}

// The process's peak resident memory in bytes since the last reset.
std::size_t peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

// The whole-file answer holds the file once: the bytes go to the page as they are.
TEST_F(PdfFilesTest, WholeFileAnswerHoldsTheFileOnce) {
  constexpr std::size_t kSize = 4 << 20;
  std::string content = "%PDF-1.7\n";
  content.resize(kSize);
  std::uint32_t noise = 12345;
  for (std::size_t i = 9; i < kSize; ++i) content[i] = static_cast<char>((noise = noise * 1103515245 + 12345) >> 24);
  const auto path = dir_.write("noise.pdf", content);

  {
    // Writing "5" resets the peak to what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
  }
  const std::size_t before = peak_resident_bytes();
  ASSERT_GT(before, 0u);
  auto bytes = read_pdf_bytes(path.native());
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  const std::size_t grown = peak_resident_bytes() - before;
  EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == content);
  EXPECT_LT(grown, 3 * kSize / 2) << "peak grew by " << grown << " bytes for a " << kSize << "-byte file";
}

// Runs `body` as a user who cannot read a mode-000 file. Root reads anything, so as root
// the effective user switches to "nobody" (the saved user id lets it switch back).
template <typename Body>
void as_unprivileged_user(Body body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) GTEST_SKIP() << "cannot drop privileges";
  body();
  ASSERT_EQ(::seteuid(0), 0);
  ASSERT_EQ(::setegid(0), 0);
}

TEST_F(PdfFilesTest, UnreadableFileAnswersTheSystemText) {
  std::filesystem::permissions(dir_.path(), std::filesystem::perms(0755));
  const auto locked = dir_.write("locked.pdf", kTenBytePdf);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  as_unprivileged_user([&] {
    const auto size = pdf_file_size(locked.native());
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(*size, 10u);
    const auto chunk = read_pdf_chunk(locked.native(), 0, 10);
    ASSERT_FALSE(chunk.ok());
    EXPECT_EQ(chunk.error(), "Permission denied (os error 13)");
    const auto bytes = read_pdf_bytes(locked.native());
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error(), "Permission denied (os error 13)");
  });
}

}  // namespace
}  // namespace leafmere
