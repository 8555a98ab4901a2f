#pragma once
// A folder of this run only: made private (0700) under the user's runtime directory (a memory
// file system on most desktops; the temporary folder without one) and removed, with everything
// in it, when the object goes.
#include <string>

namespace leafmere {

class RunFolder {
 public:
  // `prefix` starts the folder's name; a random suffix follows. An empty path when it could
  // not be made.
  explicit RunFolder(const char* prefix);
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  ~RunFolder();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace leafmere
