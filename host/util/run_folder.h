#pragma once
// A folder of this run only: made private (0700) under the user's runtime directory (a memory
// file system on most desktops; the temporary folder without one) and removed, with everything
// in it, when the object goes.
//
// A run that is killed cannot remove its folder, so each folder is locked (flock on the folder
// itself) for as long as its process lives, and a new run removes the folders of its prefix that
// nobody holds any more. The lock, not a name or an age, tells a dead run's folder from a
// running instance's: the kernel drops it with the process, however that ends.
#include <string>

namespace leafmere {

class RunFolder {
 public:
  // `prefix` starts the folder's name; a random suffix follows. An empty path when it could
  // not be made. Earlier runs' folders of the same prefix that no process holds go first.
  explicit RunFolder(const char* prefix);
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  ~RunFolder();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_fd_ = -1;  // the folder, open and locked while this run lives
};

// Removes every folder in `base` named `prefix` + "-" + six characters that belongs to this
// user and whose lock nobody holds (taking it first, so that nobody can take it meanwhile).
// Links are never followed. Answers how many went.
int remove_stale_run_folders(const std::string& base, const std::string& prefix);

// Makes a folder `prefix` + "-XXXXXX" in `base` and locks it before it can be seen under that
// name; answers the descriptor holding the lock (-1 on failure) and the path in `path`.
int make_locked_run_folder(const std::string& base, const std::string& prefix, std::string& path);

}  // namespace leafmere
