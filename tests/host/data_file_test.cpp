// The reader's data file: where it lies, exact round trips, atomic replacement, and damaged
// content kept aside instead of being overwritten.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/data_file.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::ScratchFolder;

class DataFileTest : public ::testing::Test {
 protected:
  fs::path folder() const { return dir_ / "share" / "com.tovaro.app"; }
  fs::path file() const { return folder() / "data.json"; }

  // Every entry of the app folder but data.json itself: copies kept aside, leftovers.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) {
      if (entry.path().filename() != "data.json") names.push_back(entry.path().filename().native());
    }
    return names;
  }

  ScratchFolder dir_;
  ScopedEnv xdg_{"XDG_DATA_HOME", (dir_ / "share").native()};
};

TEST_F(DataFileTest, Location) {
  ASSERT_TRUE(data_file().ok());
  EXPECT_EQ(*data_file(), file());
  {
    ScopedEnv home("HOME", "/home/reader");
    for (const char* ignored : {"relative/share", ""}) {
      ScopedEnv xdg("XDG_DATA_HOME", ignored);
      EXPECT_EQ(*data_file(), "/home/reader/.local/share/com.tovaro.app/data.json")
          << '[' << ignored << ']';
    }
    ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(*data_file(), "/home/reader/.local/share/com.tovaro.app/data.json");
  }
}

TEST_F(DataFileTest, MissingFileLoadsEmptyAndCreatesNothing) {
  ASSERT_TRUE(ensure_data_migrated().ok());
  const auto text = load_data();
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "");
  EXPECT_FALSE(fs::exists(dir_ / "share"));
}

TEST_F(DataFileTest, SavedTextComesBackExactly) {
  const std::string contents[] = {
      R"({"progress":{},"recents":[]})",
      "{\"recents\":[{\"name\":\"中文文档.pdf\"},{\"name\":\"Ünïcödé – ✓\"}]}\n",
      "\xEF\xBB\xBF{}\r\n",  // byte-order mark and line ending are kept as written
      // What JSON.stringify writes for a string holding a lone surrogate (a file name a script
      // decoded with surrogate escapes): the page parses it back, so it is no damage.
      R"({"recents":[{"name":"caf\udce9.pdf"},{"name":"\ud83d\ude00 \\ud800"}]})",
      "",
  };
  for (const auto& content : contents) {
    const auto saved = save_data(content);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(read_file(file()), content);
    EXPECT_EQ(*load_data(), content);
  }
  EXPECT_TRUE(fs::is_regular_file(file()));
  EXPECT_TRUE(others().empty()) << "no temporary file is left behind";
}

TEST_F(DataFileTest, DamagedContentIsKeptAsideOnTheNextSave) {
  const struct {
    const char* label;
    std::string old_content;
    bool loads_empty;
  } cases[] = {
      {"not UTF-8", "{\"recents\":[\"caf\xE9.pdf\"]}", true},
      {"not JSON", "{\"progress\": {\"a.pdf|10\": {\"page\": 3", false},
      {"zero-filled tail", "{\"progress\":{}}" + std::string(3, '\0'), false},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder());
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary) << c.old_content;
    if (c.loads_empty) {
      EXPECT_EQ(*load_data(), "") << c.label;
    }
    EXPECT_TRUE(others().empty()) << c.label << ": loading changes nothing";

    ASSERT_TRUE(save_data("{}").ok()) << c.label;
    EXPECT_EQ(*load_data(), "{}") << c.label;
    const auto kept = others();
    ASSERT_EQ(kept.size(), 1u) << c.label;
    EXPECT_TRUE(kept[0].starts_with("data.json.corrupt-")) << kept[0];
    EXPECT_EQ(read_file(folder() / kept[0]), c.old_content) << c.label;

    ASSERT_TRUE(save_data("{\"a\":1}").ok());
    EXPECT_EQ(others().size(), 1u) << c.label << ": good content is never kept aside";
  }
}

TEST_F(DataFileTest, FolderInTheFilesPlace) {
  fs::create_directories(file());
  EXPECT_EQ(*load_data(), "");
  const auto saved = save_data("{}");
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().ends_with(")")) << saved.error();
  EXPECT_NE(saved.error().find("(os error "), std::string::npos) << saved.error();
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_TRUE(others().empty()) << "no temporary file is left behind";
}

TEST_F(DataFileTest, FileInTheFoldersPlace) {
  fs::create_directories(dir_ / "share");
  std::ofstream(folder()) << "not a folder";
  const auto saved = save_data("{}");
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("(os error "), std::string::npos) << saved.error();
  EXPECT_EQ(read_file(folder()), "not a folder");
}

// A data.json the user made read-only, in a folder they may write: replacing it by a rename
// would be allowed, but the file is not theirs to change. Root writes anything, so as root the
// test runs the save as "nobody", who owns folder and file.
TEST_F(DataFileTest, ReadOnlyFileIsLeftAlone) {
  ASSERT_TRUE(save_data(R"({"settings":{"locale":"fr"}})").ok());
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const fs::path& entry : {dir_.path(), dir_ / "share"}) {
      fs::permissions(entry, fs::perms(0755));
    }
    ASSERT_EQ(::chown(folder().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(file().c_str(), kNobody, kNobody), 0);
  }
  fs::permissions(file(), fs::perms(0444));
  if (root && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0)) GTEST_SKIP() << "cannot drop privileges";
  const auto saved = save_data(R"({"settings":{}})");
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
  }
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Permission denied (os error 13)");
  EXPECT_EQ(*load_data(), R"({"settings":{"locale":"fr"}})");
  EXPECT_EQ(fs::status(file()).permissions(), fs::perms(0444));
  EXPECT_TRUE(others().empty());
}

TEST_F(DataFileTest, FailedWriteKeepsThePreviousText) {
  ASSERT_TRUE(save_data(R"({"recents":["kept.pdf"]})").ok());
  // A file size limit makes the write fail part-way, even for root.
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto saved = save_data(R"({"recents":["new.pdf","longer.pdf"]})");
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "File too large (os error 27)");
  EXPECT_EQ(*load_data(), R"({"recents":["kept.pdf"]})");
  EXPECT_TRUE(others().empty()) << "the unfinished temporary file is removed";
}

TEST_F(DataFileTest, LinkedDataFileIsReplacedAtItsTarget) {
  const auto target = dir_.write("synced/data.json", "{}");
  fs::create_directories(folder());
  fs::create_symlink(target, file());
  ASSERT_TRUE(save_data(R"({"a":1})").ok());
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(read_file(target), R"({"a":1})");
}

// A link set up before its target exists (a synchronised folder on a new machine), and a
// relative link: the first save creates the file at the link's target, never over the link.
TEST_F(DataFileTest, LinkWithoutItsTargetYetIsKept) {
  fs::create_directories(dir_ / "synced");
  fs::create_directories(folder());
  const struct {
    const char* label;
    fs::path link;
    fs::path target;
  } cases[] = {
      {"absolute", dir_ / "synced" / "reader.json", dir_ / "synced" / "reader.json"},
      {"relative", "../../synced/other.json", dir_ / "synced" / "other.json"},
  };
  for (const auto& c : cases) {
    fs::remove(file());
    fs::create_symlink(c.link, file());
    ASSERT_TRUE(save_data(R"({"a":1})").ok()) << c.label;
    EXPECT_TRUE(fs::is_symlink(file())) << c.label;
    EXPECT_EQ(read_file(c.target), R"({"a":1})") << c.label;
    EXPECT_EQ(*load_data(), R"({"a":1})") << c.label;
  }
  // A link into a folder that is not there cannot be written through: the save puts the file
  // in its place, as it always did, instead of failing every time.
  fs::remove(file());
  fs::create_symlink(dir_ / "unmounted" / "data.json", file());
  ASSERT_TRUE(save_data(R"({"b":2})").ok());
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_EQ(*load_data(), R"({"b":2})");
}

// The file lists every document the user read: a new one, and the folders the host makes for
// it, are the user's alone, whatever the umask. A file that already exists keeps its mode.
TEST_F(DataFileTest, NewFileAndFoldersArePrivate) {
  const mode_t old_umask = ::umask(0);
  const auto saved = save_data("{}");
  ::umask(old_umask);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(fs::status(file()).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(folder()).permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(dir_ / "share").permissions(), fs::perms(0700));

  fs::permissions(file(), fs::perms(0640));
  ASSERT_TRUE(save_data(R"({"a":1})").ok());
  EXPECT_EQ(fs::status(file()).permissions(), fs::perms(0640));
}

// A pipe at the file's place has no writer: opening it the usual way waits forever on the main
// thread. Both commands answer at once and leave the pipe where it is.
TEST_F(DataFileTest, PipeInTheFilesPlaceAnswersAtOnce) {
  fs::create_directories(folder());
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  const auto answered = [this](auto command) {
    auto answer = std::async(std::launch::async, command);
    if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return answer.get();
    // Free the stuck call before failing: a writer lets its open() return.
    const int writer = ::open(file().c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "the command waited on the pipe";
    return answer.get();
  };
  const auto loaded = answered([] { return load_data(); });
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, "");
  const auto saved = answered([] {
    const auto status = save_data("{}");
    return status.ok() ? Result<std::string>("saved") : Result<std::string>(error(status.error()));
  });
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "the data file is not a regular file");
  EXPECT_TRUE(fs::is_fifo(file()));
  EXPECT_TRUE(others().empty());
}

// The page writes only JSON; other text (white space alone too) is refused, and the stored
// history stays as it was, with no copy kept aside.
TEST_F(DataFileTest, TextThatIsNotJsonIsRefused) {
  ASSERT_TRUE(save_data(R"({"recents":["kept.pdf"]})").ok());
  for (const std::string& content :
       {std::string("not json"), std::string(R"({"a":)"), std::string("{}\0", 3),
        std::string("   "), std::string(" \n\t\r ")}) {
    const auto saved = save_data(content);
    ASSERT_FALSE(saved.ok()) << content;
    EXPECT_EQ(saved.error(), "save_data: the content is not JSON");
  }
  EXPECT_EQ(*load_data(), R"({"recents":["kept.pdf"]})");
  EXPECT_TRUE(others().empty());
}

}  // namespace
}  // namespace leafmere
