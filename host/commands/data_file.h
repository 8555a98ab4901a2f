#pragma once
// The reader's one data file, "data.json" in the folder "com.tovaro.app" of the per-user data
// directory. The page owns its content; the host hands over and replaces the whole text and
// keeps no copy between commands.
#include <filesystem>
#include <string>

#include "util/result.h"

namespace leafmere {

// $XDG_DATA_HOME (when set to an absolute path) or $HOME/.local/share, then
// "com.tovaro.app/data.json". The environment is read at each call. Fails with "failed to
// resolve app data directory" when no home folder is known.
Result<std::filesystem::path> data_file();

// Runs before every read and write of the data file; the place where data of an older
// installation would be moved in. On Linux there is none, so it only resolves the path.
Status ensure_data_migrated();

// The file's whole text; the empty text when it is missing, unreadable, a folder or not
// UTF-8, or anything but a regular file (opened without waiting, so a pipe answers at once).
// Fails only when the data directory cannot be resolved.
Result<std::string> load_data();

// Replaces the file's whole text with `content`, creating its folder (0700) when missing; a new
// file is 0600. Text that is neither empty nor JSON (white space alone included) is refused
// ("save_data: the content is not JSON") and nothing is written; so is a data.json that is neither a regular file nor a folder
// (a link to a regular file counts as one and is replaced at its target). The
// replacement is atomic: a failed or interrupted save leaves the previous text whole. A
// previous text that is neither empty nor UTF-8 JSON is first copied aside to
// "data.json.corrupt-<local time stamp>", so no reading history is ever dropped silently.
// Failures answer the system's text.
Status save_data(const std::string& content);

}  // namespace leafmere
