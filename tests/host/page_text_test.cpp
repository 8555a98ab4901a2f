// Page texts for find, read by poppler from real fixtures: the texts of a range, the files
// refused, and the pool of documents the extractions share.
#include <gtest/gtest.h>

#include <string>

#include "commands/pdf_open.h"
#include "scratch_folder.h"
#include "shell/page_text_extraction.h"
#include "shell/page_text_pool.h"

namespace leafmere {
namespace {

const std::string kFindLinks = LEAFMERE_FIXTURES_DIR "/find-links.pdf";
const std::string kLocked = LEAFMERE_FIXTURES_DIR "/encrypted-user.pdf";

TEST(PageTexts, AnswersTheTextsOfARangeInOrder) {
  auto doc = open_text_document(kFindLinks, "");
  ASSERT_TRUE(doc) << doc.error();
  auto texts = page_texts(doc->get(), 2, 11);
  ASSERT_TRUE(texts) << texts.error();
  ASSERT_EQ(texts->size(), 11u);
  EXPECT_NE((*texts)[0].find("Body text of page 2:"), std::string::npos);
  // The word broken at the line end stays broken here; find folds it whole.
  EXPECT_NE((*texts)[1].find("The harbour-\nmaster keeps the old quay."), std::string::npos);
  EXPECT_NE((*texts)[9].find("A Lighthouse stands here"), std::string::npos);
  EXPECT_NE((*texts)[10].find("Body text of page 12:"), std::string::npos);
}

TEST(PageTexts, RefusesRangesOutsideTheDocument) {
  auto doc = open_text_document(kFindLinks, "");
  ASSERT_TRUE(doc) << doc.error();
  for (auto [first, count] : {std::pair{0, 1}, {13, 1}, {12, 2}, {1, 0}, {1, kMaxTextPages + 1}}) {
    EXPECT_FALSE(page_texts(doc->get(), first, count)) << first << "+" << count;
  }
}

TEST(PageTexts, OpensOnlyPdfFilesAndLockedOnesWithTheirPassword) {
  testing::ScratchFolder dir;
  dir.write("notes.pdf", "plain text named as a PDF");
  std::filesystem::create_directory(dir / "folder.pdf");
  for (const auto& path : {dir / "notes.pdf", dir / "folder.pdf", dir / "missing.pdf"}) {
    auto doc = open_text_document(path, "");
    ASSERT_FALSE(doc) << path;
    EXPECT_EQ(doc.error(), kNotPdfFile);
  }
  // The header is there but nothing a PDF needs after it.
  dir.write("broken.pdf", "%PDF-1.7\nnothing else");
  EXPECT_FALSE(open_text_document(dir / "broken.pdf", ""));

  auto locked = open_text_document(kLocked, "");
  ASSERT_FALSE(locked);
  EXPECT_NE(locked.error().find("locked"), std::string::npos);
  EXPECT_FALSE(open_text_document(kLocked, "wrong"));
  auto opened = open_text_document(kLocked, "secret");
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(poppler_document_get_n_pages(opened->get()), 12);
}

TEST(PageTextPool, KeepsAtMostTwoDocumentsAndLetsThemGoOnRelease) {
  PageTextPool pool;
  auto a = pool.take(kFindLinks, "");
  auto b = pool.take(kFindLinks, "");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->doc.get(), b->doc.get());
  auto c = pool.take(kFindLinks, "");
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error(), kTextPoolBusy);

  // Given back, a document serves the next batch instead of a new parse.
  PopplerDocument* kept = a->doc.get();
  pool.give_back(std::move(*a));
  auto again = pool.take(kFindLinks, "");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->doc.get(), kept);
  pool.give_back(std::move(*again));
  EXPECT_EQ(pool.documents(), 2);

  // Released while one is in use: that one goes too once it comes back.
  pool.release();
  EXPECT_EQ(pool.documents(), 1);
  pool.give_back(std::move(*b));
  EXPECT_EQ(pool.documents(), 0);

  // Another file lets the kept documents go; a file that fails leaves nothing in use.
  auto first = pool.take(kFindLinks, "");
  ASSERT_TRUE(first);
  pool.give_back(std::move(*first));
  EXPECT_FALSE(pool.take(kLocked, ""));
  EXPECT_EQ(pool.documents(), 0);
}

}  // namespace
}  // namespace leafmere
