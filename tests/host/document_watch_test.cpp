// The document watch over real files and GIO's real monitor: a file written in two steps, a new
// file renamed over the watched one, a deletion and the file made again. Each gives one piece
// of news, after the file has been still for the settle time, never one per write.
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_handlers.h"
#include "commands/document_watch.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::ScratchFolder;

struct Heard {
  WatchNews news;
  Clock::time_point at;
};

class DocumentWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.write("paper.pdf", "%PDF-1.4\nfirst version\n%%EOF\n");
    watch_.set_sink([this](const WatchNews& news) { heard_.push_back({news, Clock::now()}); });
    ASSERT_TRUE(watch_.watch(file_, "/page/paper.pdf"));
  }

  // Runs the main loop until `done` holds or `limit` has passed.
  static void spin_until(const std::function<bool()>& done, milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(2000);
    }
  }
  static void spin_for(milliseconds span) { spin_until([] { return false; }, span); }

  // The one piece of news that follows the last change made at `last_change`; then a further
  // while of quiet, in which a second piece would be one too many.
  void expect_one_news(bool present, Clock::time_point last_change) {
    spin_until([this] { return !heard_.empty(); }, milliseconds(5000));
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].news.path, "/page/paper.pdf");
    EXPECT_EQ(heard_[0].news.present, present);
    EXPECT_GE(heard_[0].at - last_change, kWatchSettle);
    spin_for(milliseconds(900));
    EXPECT_EQ(heard_.size(), 1u) << "a second piece of news for one change";
    heard_.clear();
  }

  ScratchFolder dir_;
  std::filesystem::path file_;
  DocumentWatch watch_;
  std::vector<Heard> heard_;
};

TEST_F(DocumentWatchTest, AFileWrittenInTwoStepsGivesOneNewsAfterItIsStill) {
  {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << "%PDF-1.4\nsecond version, first half\n";
    out.flush();
    spin_for(milliseconds(150));  // the writer pauses mid-file, well under the settle time
    EXPECT_TRUE(heard_.empty()) << "news while the file was still being written";
    out << "second half\n%%EOF\n";
  }
  expect_one_news(true, Clock::now());
}

TEST_F(DocumentWatchTest, ANewFileRenamedOverTheWatchedOneGivesOneNews) {
  const auto fresh = dir_.write("paper.pdf.tmp", "%PDF-1.4\nrebuilt elsewhere, renamed over\n%%EOF\n");
  std::filesystem::rename(fresh, file_);
  expect_one_news(true, Clock::now());
  // The watch follows the name: a write to the file now under it is seen too.
  std::ofstream(file_, std::ios::app) << "% appended\n";
  expect_one_news(true, Clock::now());
}

TEST_F(DocumentWatchTest, ADeletionIsNewsOfAGoneFileAndTheFileMadeAgainIsNewsToo) {
  std::filesystem::remove(file_);
  expect_one_news(false, Clock::now());
  dir_.write("paper.pdf", "%PDF-1.4\nback again\n%%EOF\n");
  expect_one_news(true, Clock::now());
}

TEST_F(DocumentWatchTest, NothingComesAfterTheWatchStopsOrMovesToAnotherFile) {
  const auto other = dir_.write("other.pdf", "%PDF-1.4\n%%EOF\n");
  ASSERT_TRUE(watch_.watch(other, "/page/other.pdf"));
  std::ofstream(file_, std::ios::app) << "% not watched any more\n";
  watch_.stop();
  std::ofstream(other, std::ios::app) << "% nor this one\n";
  spin_for(milliseconds(800));
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(watch_.watched(), "");
}

// The command's argument passes the same checks as a read of the file: a scope that allows
// only one document, and the PDF test.
TEST_F(DocumentWatchTest, TheWatchCommandTakesOnlyAPdfThePageMayRead) {
  AppState state{.launch_pdf = {}, .asset_scope = AssetScope({file_.native()}), .document_watch = {}};
  const auto handlers = make_command_handlers(state);
  const auto call = [&handlers](const std::string& command, nlohmann::json args) {
    return call_command(handlers, "main", {{"command", command}, {"args", std::move(args)}});
  };
  const auto notes = dir_.write("notes.txt", "plain text");
  const auto outside = dir_.write("outside.pdf", "%PDF-1.4\n%%EOF\n");
  for (const auto& refused : {notes, outside, dir_ / "missing.pdf"}) {
    const auto answer = call("watch_pdf", {{"path", refused.native()}});
    ASSERT_FALSE(answer) << refused;
    EXPECT_NE(answer.error().find("not a PDF the reader may watch"), std::string::npos);
  }
  EXPECT_FALSE(call("watch_pdf", {{"path", 7}}));
  EXPECT_TRUE(call("watch_pdf", {{"path", file_.native()}}));
  EXPECT_EQ(state.document_watch.watched(), file_.native());
  EXPECT_TRUE(call("unwatch_pdf", nlohmann::json::object()));
  EXPECT_EQ(state.document_watch.watched(), "");
}

}  // namespace
}  // namespace leafmere
