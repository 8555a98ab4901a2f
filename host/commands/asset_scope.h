#pragma once
// The set of paths the asset scheme may serve. It starts with the pattern "**" (every path)
// and only grows: allow_pdf_files adds the exact paths of documents handed to the page.
//
// Whatever the patterns say, only PDF files are ever served: "**" alone would let any page
// script read any file on disk (keys, mail, browser profiles) through the scheme.
//
// The page only takes text, so a document whose path is not UTF-8 reaches it with U+FFFD in
// place of the stray bytes, and that text names no file. The scope remembers which path each
// such text stood for, and `file_for` turns the page's text back into it: otherwise a file
// named in Latin-1 could be launched or chosen but never read.
#include <filesystem>
#include <map>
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

  // Remembers the text the page is given for each path that is not UTF-8, without allowing
  // it (files dropped on the window); `allow` does this too.
  void remember_names(const std::vector<std::string>& paths);

  // True when the path is covered by "**" or was allowed exactly. Whether the file is a PDF is
  // for the opening to tell (open_asset, through open_pdf_document).
  bool covers(const std::filesystem::path& path) const;

  // covers, and an existing regular file (links followed) that passes is_pdf_file.
  bool permits(const std::filesystem::path& path) const;

  // The file-system path that `text`, a path as the page holds it, stands for: the path it
  // was made from when that was not UTF-8 (the latest one, should two give the same text),
  // else the one file on disk that reads as it (find_path_by_lossy_text), else the text.
  std::string file_for(const std::string& text) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> patterns_;
  std::map<std::string, std::string> files_by_text_;
};

// Lets the asset scheme serve each of the given documents.
void allow_pdf_files(AssetScope& scope, const std::vector<std::string>& paths);

}  // namespace leafmere
