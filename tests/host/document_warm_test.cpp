// Reading a launch document ahead: only what the page's own open would read is touched.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "commands/document_warm.h"
#include "commands/pdf_open.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using testing::ScratchFolder;

TEST(DocumentWarmTest, ReadsAheadWhatTheOpenWouldReadAndNothingElse) {
  ScratchFolder dir;
  const auto pdf = dir.write("book.pdf", "%PDF-1.7\n" + std::string(1 << 20, 'x'));
  const auto junk_first = dir.write("late.pdf", std::string(100, ' ') + "%PDF-1.4\n");
  const auto text = dir.write("notes.pdf", "plain text, not a document");
  const auto fifo = dir / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  dir.write("folder.pdf/inside.txt", "x");

  EXPECT_TRUE(read_ahead_document(pdf.native()));
  EXPECT_TRUE(read_ahead_document(junk_first.native()));
  // A pipe without a writer must not hold the thread in open() or read(); like a folder, a
  // missing entry and a file without the header, it is no document.
  for (const auto& refused : {text, fifo, dir / "folder.pdf", dir / "missing.pdf"}) {
    SCOPED_TRACE(refused.native());
    const Status status = read_ahead_document(refused.native());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), kNotPdfFile);
  }
}

}  // namespace
}  // namespace leafmere
