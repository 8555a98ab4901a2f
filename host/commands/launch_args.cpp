#include "commands/launch_args.h"

#include "commands/pdf_files.h"
#include "commands/utf8_text.h"
#include "util/file_url.h"

namespace leafmere {
namespace {

std::string_view trim_quotes(std::string_view text) {
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A relative path against the working directory of the start that named it, so a second
// start from another folder still finds its file and the page never holds a path whose
// meaning depends on where the reader was started. Leading "./" goes; the rest is kept as
// written (removing ".." would change the meaning of a path through a symbolic link).
std::string absolute_path(std::string_view text, const std::filesystem::path& cwd) {
  if (text.front() == '/' || cwd.empty()) return std::string(text);
  while (text.starts_with("./")) {
    text.remove_prefix(2);
    while (text.starts_with("/")) text.remove_prefix(1);
  }
  return (cwd / std::string(text)).native();
}

}  // namespace

std::optional<std::string> path_from_open_arg(std::string_view arg,
                                              const std::filesystem::path& cwd) {
  const std::string_view text = trim_white_space(trim_quotes(trim_white_space(arg)));
  if (text.empty() || text.front() == '-') return std::nullopt;

  // "file:" in lower case is tried first; if it does not parse, the text may still be a
  // path, so the tests below go on.
  if (text.starts_with("file:")) {
    if (const auto url = parse_file_url(text)) return file_url_path(*url);
  }
  if (text.starts_with("\\\\") ||
      (text.size() >= 2 && text[1] == ':' && is_ascii_letter(text[0]))) {
    return std::string(text);
  }
  // "FILE:" and other spellings of the scheme.
  if (const auto url = parse_file_url(text)) return file_url_path(*url);
  return absolute_path(text, cwd);
}

std::vector<std::string> pdf_paths_from_args(const std::vector<std::string>& args,
                                             const std::filesystem::path& cwd) {
  std::vector<std::string> paths;
  for (const auto& arg : args) {
    auto path = path_from_open_arg(arg, cwd);
    if (path && is_pdf_file(*path)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace leafmere
