#pragma once
// Documents named on a command line: the first start's arguments and those a second start
// forwards to the running instance.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leafmere {

// The path one argument names, or none for options ("-…"), empty arguments and file URLs
// that name another host. White space and double quotes around the argument are removed;
// file URLs (any letter case of "file:") become local paths; Windows drive and network
// paths ("C:\…", "\\server\…") are answered as written. Any other text is a path: a relative
// one is taken against `cwd` (the working directory of the start that named it), unless
// `cwd` is empty.
std::optional<std::string> path_from_open_arg(std::string_view arg,
                                              const std::filesystem::path& cwd);

// The paths of the arguments that name PDF files (is_pdf_file), in argument order,
// duplicates kept. The paths are the file system's bytes, not necessarily UTF-8.
std::vector<std::string> pdf_paths_from_args(const std::vector<std::string>& args,
                                             const std::filesystem::path& cwd);

}  // namespace leafmere
