#include "util/run_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace leafmere {
namespace {

constexpr gint64 kRemovalPatienceMs = 2000;
constexpr gulong kRemovalRetryMs = 20;
constexpr std::size_t kSuffixLength = 6;  // mkdtemp's XXXXXX

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

// Depth first, links not followed: only what lies inside the folder goes.
void remove_tree(const std::string& path) { ::nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

bool is_run_folder_name(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + 1 + kSuffixLength && name.starts_with(prefix) &&
         name[prefix.size()] == '-';
}

// The folder open for its lock; -1 when it is not a real folder of this user's (a link, a
// file, someone else's).
int open_own_folder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int remove_stale_run_folders(const std::string& base, const std::string& prefix) {
  std::vector<std::string> candidates;
  if (DIR* dir = ::opendir(base.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (is_run_folder_name(entry->d_name, prefix)) candidates.push_back(base + "/" + entry->d_name);
    }
    ::closedir(dir);
  }
  int removed = 0;
  for (const auto& path : candidates) {
    const int fd = open_own_folder(path);
    if (fd < 0) continue;
    // Held by a running instance: its folder stays. Taken here, it stays ours while it goes.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      remove_tree(path);
      if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) ++removed;
    }
    ::close(fd);
  }
  return removed;
}

int make_locked_run_folder(const std::string& base, const std::string& prefix, std::string& path) {
  // Made under a name no clearing looks at, locked, then renamed into place: a starting run
  // clearing stale folders never finds this one unlocked.
  g_autofree char* hidden = g_build_filename(base.c_str(), ("." + prefix + "-XXXXXX").c_str(), nullptr);
  if (g_mkdtemp_full(hidden, 0700) == nullptr) return -1;
  const int fd = open_own_folder(hidden);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (fd >= 0) ::close(fd);
    ::rmdir(hidden);
    return -1;
  }
  const std::string_view suffix = std::string_view(hidden).substr(std::string_view(hidden).size() - kSuffixLength);
  std::string visible = base + "/" + prefix + "-" + std::string(suffix);
  // RENAME_NOREPLACE: never over an existing folder of that name.
  if (::renameat2(AT_FDCWD, hidden, AT_FDCWD, visible.c_str(), RENAME_NOREPLACE) != 0) {
    ::close(fd);
    ::rmdir(hidden);
    return -1;
  }
  path = std::move(visible);
  return fd;
}

RunFolder::RunFolder(const char* prefix) {
  for (const char* base : {g_get_user_runtime_dir(), g_get_tmp_dir()}) {
    remove_stale_run_folders(base, prefix);
  }
  for (const char* base : {g_get_user_runtime_dir(), g_get_tmp_dir()}) {
    lock_fd_ = make_locked_run_folder(base, prefix, path_);
    if (lock_fd_ >= 0) return;
  }
}

RunFolder::~RunFolder() {
  if (path_.empty()) return;
  // Another process may still be writing into the folder as it goes (WebKit's network process
  // closes its stores after the context is released): a file it makes between the walk and the
  // folder's own removal keeps the folder. Walk again until the folder is gone; once it is, that
  // process can no longer make anything in it.
  const gint64 deadline = g_get_monotonic_time() + kRemovalPatienceMs * 1000;
  while (true) {
    remove_tree(path_);
    if (!g_file_test(path_.c_str(), G_FILE_TEST_EXISTS)) break;
    if (g_get_monotonic_time() >= deadline) break;
    g_usleep(kRemovalRetryMs * 1000);
  }
  // Whatever stayed is a stale folder for the next run to clear.
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

}  // namespace leafmere
