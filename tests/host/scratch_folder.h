/*
 * Gives each test its own directory, made unique by mkdtemp under the system temp path and deleted
 * with all its contents when the object goes out of scope, plus helpers that write and read whole
 * files as raw bytes. ScopedEnv records a variable's value on construction and restores it, or
 * unsets it, on destruction. Both classes are non-copyable, so exactly one owner cleans up.
 */
#pragma once
// A throw-away folder for tests that need real files, and a scoped environment variable.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unistd.h>

namespace leafmere::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable,
    // null-terminated buffer, which std::string::data() provides.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "leafmere-test-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    // Failures are swallowed so the destructor never throws during stack unwinding.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Missing parent folders are created first, so a name like "a/b.txt" works; binary mode keeps
  // bytes, including NULs, unchanged.
  std::filesystem::path write(const std::string& name, std::string_view bytes) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

// Yields an empty string when the file cannot be opened.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScopedEnv {
 public:
  // Passing nullopt unsets the variable for the scope; when it was unset before, old_ stays empty
  // and the destructor unsets it again.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { set(old_); }

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace leafmere::testing
