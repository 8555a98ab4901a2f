#pragma once
// Finding a file again by the text the page holds for it. A path that is not UTF-8 reaches the
// page with U+FFFD in place of its stray bytes; after a restart (a recent document) the host no
// longer knows which bytes those were, but the folder usually holds only one entry that reads
// as that text.
#include <optional>
#include <string>

namespace leafmere {

// The existing absolute path whose text, each ill-formed sequence read as U+FFFD, is `text`,
// when every component holding U+FFFD matches exactly one entry of its folder; none when
// `text` holds no U+FFFD, is relative, or no single file matches.
std::optional<std::string> find_path_by_lossy_text(const std::string& text);

}  // namespace leafmere
