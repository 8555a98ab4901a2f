#include "util/run_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "scratch_folder.h"

namespace leafmere {
namespace {

namespace fs = std::filesystem;

TEST(RunFolder, IsPrivateAndGoesWithEverythingInItButNotWhatItsLinksName) {
  testing::ScratchFolder outside;
  const fs::path kept = outside.write("kept.txt", "stays");
  fs::path made;
  {
    RunFolder folder("leafmere-test-run");
    made = folder.path();
    ASSERT_FALSE(made.empty());
    struct stat info{};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::create_directories(made / "a" / "b");
    std::ofstream(made / "a" / "b" / "file") << "x";
    fs::create_symlink(kept, made / "a" / "link");
    fs::create_directory_symlink(outside.path(), made / "dirlink");
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(testing::read_file(kept), "stays");
}

TEST(RunFolder, GoesEvenWhileAnotherWriterKeepsAddingFilesForAMoment) {
  fs::path made;
  std::atomic<bool> started{false};
  std::thread writer;
  {
    RunFolder folder("leafmere-test-run");
    made = folder.path();
    ASSERT_FALSE(made.empty());
    writer = std::thread([&made, &started] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
        // Fails once the folder is gone, as a late store's journal would.
        const int fd = ::open((made / ("late-" + std::to_string(i))).c_str(),
                              O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        started = true;
      }
    });
    while (!started) std::this_thread::yield();
  }
  writer.join();
  EXPECT_FALSE(fs::exists(made));
  std::error_code ignored;
  fs::remove_all(made, ignored);
}

// Folders of earlier runs: those whose lock nobody holds (their process is gone) are removed at
// the start, a running instance's locked folder stays, and nothing outside is touched.
TEST(RunFolder, ClearsFoldersOfDeadRunsButNotALiveOnes) {
  testing::ScratchFolder base;
  testing::ScratchFolder outside;
  const fs::path kept_outside = outside.write("private.txt", "stays");
  const std::string prefix = "leafmere-webview";
  // A run killed mid-session: its folder, with WebKit's files in it, and no one holding it.
  const fs::path stale = base.path() / (prefix + "-dead01");
  fs::create_directories(stale / "storage");
  std::ofstream(stale / "storage" / "db") << "x";
  fs::create_symlink(outside.path(), stale / "link-out");
  // A live instance's folder, held by another open description, as another process holds it.
  std::string live;
  const int live_lock = make_locked_run_folder(base.path().native(), prefix, live);
  ASSERT_GE(live_lock, 0);
  // Names that are not a run folder, and a link that looks like one.
  fs::create_directory(base.path() / (prefix + "-toolongname"));
  fs::create_directory(base.path() / "other-abcdef");
  fs::create_directory_symlink(outside.path(), base.path() / (prefix + "-link01"));

  EXPECT_EQ(remove_stale_run_folders(base.path().native(), prefix), 1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::is_directory(live));
  EXPECT_TRUE(fs::exists(base.path() / (prefix + "-toolongname")));
  EXPECT_TRUE(fs::exists(base.path() / "other-abcdef"));
  EXPECT_TRUE(fs::is_symlink(base.path() / (prefix + "-link01")));
  EXPECT_EQ(testing::read_file(kept_outside), "stays");

  // Once its process lets the lock go, the next start clears it too.
  ::close(live_lock);
  EXPECT_EQ(remove_stale_run_folders(base.path().native(), prefix), 1);
  EXPECT_FALSE(fs::exists(live));
}

}  // namespace
}  // namespace leafmere
