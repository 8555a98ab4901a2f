#pragma once
// Where the web-process byte extension sits, found from the executable's own location so that
// neither the working directory nor the environment can point WebKit at another module.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace leafmere {

// Folders to look in, in order: <exe>/lib/leafmere (a build tree, where the module is built
// beside the executable) and <exe>/../lib/leafmere (installed: bin/ beside lib/). The build
// tree's own folder comes first: the one above a build folder is nobody's to trust.
std::vector<std::filesystem::path> extension_dir_candidates(const std::filesystem::path& exe);

// The first candidate folder that holds `module` as a regular file.
std::optional<std::filesystem::path> find_extension_dir(const std::filesystem::path& exe,
                                                        std::string_view module);

// The running executable's path (/proc/self/exe), or nothing when it cannot be read.
std::optional<std::filesystem::path> own_executable();

}  // namespace leafmere
