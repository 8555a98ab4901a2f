#include "shell/run_folder.h"

#include <ftw.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

namespace leafmere {
namespace {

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
  // Depth first, links not followed: only what lies inside the folder goes.
  if (!path_.empty()) ::nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace leafmere
