#pragma once
// The set of paths the asset scheme may serve. It starts with the pattern "**" (every path)
// and only grows: allow_pdf_files adds the exact paths of documents handed to the page.
//
// Whatever the patterns say, only PDF files are ever served: "**" alone would let any page
// script read any file on disk (keys, mail, browser profiles) through the scheme.
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace leafmere {

class AssetScope {
 public:
  // The pattern that stands for every path.
  static constexpr const char* kEverything = "**";

  AssetScope() : patterns_{kEverything} {}
  // A scope with other starting patterns; "**" is the only pattern understood, every other
  // entry is an exact path.
  explicit AssetScope(std::set<std::string> patterns) : patterns_(std::move(patterns)) {}

  // Safe from any thread: the single-instance guard widens the scope on its own thread.
  void allow(const std::vector<std::string>& paths);

  // True when the path is covered by "**" or was allowed exactly, and is an existing regular
  // file (links followed) that passes is_pdf_file.
  bool permits(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> patterns_;
};

// Lets the asset scheme serve each of the given documents.
void allow_pdf_files(AssetScope& scope, const std::vector<std::string>& paths);

}  // namespace leafmere
