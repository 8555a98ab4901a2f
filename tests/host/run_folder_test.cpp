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

}  // namespace
}  // namespace leafmere
