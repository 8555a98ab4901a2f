// Every route to a document's bytes judges the file by what it is, after following links: a
// link named x.pdf that leads to a private key, a password list, a pipe or a folder is refused
// on each of them, and a real PDF is served on each.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <variant>

#include "app/app_state.h"
#include "app/command_dispatch.h"
#include "app/command_handlers.h"
#include "commands/asset_open.h"
#include "commands/chunk_read.h"
#include "commands/pdf_files.h"
#include "commands/pdf_open.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using json = nlohmann::json;
using testing::ScratchFolder;

// The four routes, each answering "served" or its refusal text.
std::string through_bytes_command(const CommandHandlers& handlers, const std::string& path) {
  auto answer = call_command(handlers, "main", {{"command", "read_pdf_bytes"}, {"args", {{"path", path}}}});
  return answer ? "served" : answer.error();
}

// The app scheme's POST and a message both run the command.
std::string through_chunk_command(const CommandHandlers& handlers, const std::string& path) {
  auto answer = call_command(handlers, "main",
                             {{"command", "read_pdf_chunk"}, {"args", {{"path", path}, {"offset", 0}, {"len", 64}}}});
  return answer ? "served" : answer.error();
}

// The byte extension's chunk route: the host opens, the web process reads that descriptor.
std::string through_extension_chunk(const std::string& path) {
  auto file = open_pdf_chunk(path, 64);
  return file ? "served" : file.error();
}

// asset:// and the byte extension's asset route share the opening.
std::string through_asset(const AssetScope& scope, const std::string& path) {
  auto opened = open_asset(scope, path);
  if (std::holds_alternative<OpenAsset>(opened)) return "served";
  const auto& refusal = std::get<AssetRefusal>(opened);
  return std::to_string(refusal.status) + " " + refusal.text;
}

TEST(PdfByContentTest, ALinkNamedPdfIsJudgedByTheFileItLeadsTo) {
  ScratchFolder dir;
  const auto key = dir.write("id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXkt\n");
  const auto passwd = dir.write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
  const auto pdf = dir.write("real.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n");
  // PDF.js finds the header anywhere in the first 1,024 bytes.
  const auto late = dir.write("late.pdf", std::string(1000, ' ') + "%PDF-1.4\n");
  const auto too_late = dir.write("too-late.pdf", std::string(1024, ' ') + "%PDF-1.4\n");
  const auto late_unnamed = dir.write("late-unnamed", std::string(100, ' ') + "%PDF-1.4\n");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  const auto link = [&](const char* name, const std::filesystem::path& to) {
    std::filesystem::create_symlink(to, dir / name);
    return (dir / name).native();
  };

  const struct {
    std::string path;
    bool served;
  } cases[] = {
      {link("key.pdf", key), false},
      {link("passwd.pdf", passwd), false},
      {link("pipe.pdf", dir / "fifo"), false},  // answered at once, never waiting for a writer
      {link("folder.pdf", dir / "folder"), false},
      {link("chain.pdf", dir / "key.pdf"), false},
      {too_late.native(), false},
      {late_unnamed.native(), false},  // without the extension the header must come first
      {link("doc.pdf", pdf), true},
      {link("doc-unnamed", pdf), true},
      {late.native(), true},
  };
  AppState state;
  const CommandHandlers handlers = make_command_handlers(state);
  for (const auto& c : cases) {
    const std::string refused = "not a pdf file";
    const std::string asset_refused = "403 asset not allowed: " + c.path;
    EXPECT_EQ(through_bytes_command(handlers, c.path), c.served ? "served" : refused) << c.path;
    EXPECT_EQ(through_chunk_command(handlers, c.path), c.served ? "served" : refused) << c.path;
    EXPECT_EQ(through_extension_chunk(c.path), c.served ? "served" : refused) << c.path;
    EXPECT_EQ(through_asset(state.asset_scope, c.path), c.served ? "served" : asset_refused) << c.path;
  }
  // As a message, whose reply WebKit takes on the main loop, only a small file comes whole; a
  // larger one is read in pieces, as bridge.js reads it.
  const auto big = dir.write("big.pdf", "%PDF-1.7\n");
  std::filesystem::resize_file(big, kMaxMessageFileBytes + 1);
  EXPECT_EQ(through_bytes_command(handlers, big.native()), whole_file_too_large(kMaxMessageFileBytes));
  EXPECT_EQ(through_chunk_command(handlers, big.native()), "served");
}

// What is read is the file that was judged: the descriptor that passed is the one read, so a
// swap of the link after the check changes nothing.
TEST(PdfByContentTest, TheJudgedDescriptorIsTheOneRead) {
  ScratchFolder dir;
  const auto pdf = dir.write("real.pdf", "%PDF-1.7\nbody");
  const auto key = dir.write("key", "-----BEGIN OPENSSH PRIVATE KEY-----");
  std::filesystem::create_symlink(pdf, dir / "doc.pdf");
  auto file = open_pdf_document((dir / "doc.pdf").native());
  ASSERT_TRUE(file.ok()) << file.error();
  std::filesystem::remove(dir / "doc.pdf");
  std::filesystem::create_symlink(key, dir / "doc.pdf");
  std::vector<std::uint8_t> bytes(64);
  auto count = read_chunk_into(file->get(), 0, bytes);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(*count)), "%PDF-1.7\nbody");
}

}  // namespace
}  // namespace leafmere
