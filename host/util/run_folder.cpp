#include "util/run_folder.h"

#include <ftw.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

namespace leafmere {
namespace {

constexpr gint64 kRemovalPatienceMs = 2000;
constexpr gulong kRemovalRetryMs = 20;

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

}  // namespace

RunFolder::RunFolder(const char* prefix) {
  const std::string pattern = std::string(prefix) + "-XXXXXX";
  for (const char* base : {g_get_user_runtime_dir(), g_get_tmp_dir()}) {
    g_autofree char* path = g_build_filename(base, pattern.c_str(), nullptr);
    if (g_mkdtemp_full(path, 0700) != nullptr) {
      path_ = path;
      return;
    }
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
    // Depth first, links not followed: only what lies inside the folder goes.
    ::nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    if (!g_file_test(path_.c_str(), G_FILE_TEST_EXISTS)) return;
    if (g_get_monotonic_time() >= deadline) return;
    g_usleep(kRemovalRetryMs * 1000);
  }
}

}  // namespace leafmere
