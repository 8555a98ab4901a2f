#pragma once
// File URLs parsed the way the WHATWG URL standard parses them (the rules browsers follow),
// and converted to local paths. Only the "file" scheme is parsed here; any other text is
// "not a file URL".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leafmere {

struct FileUrl {
  // The parsed host: empty for no host and for "localhost" (in any letter case, also
  // percent-encoded); otherwise the host as parsed (a lower-cased domain, or the IP text).
  std::string host;
  // The path segments after dot-segment resolution, still percent-encoded as written.
  std::vector<std::string> path;
};

// The file URL the text denotes, or none when the text is not a URL or is a URL of another
// scheme (the scheme is compared case-insensitively) or fails to parse (a bad host).
std::optional<FileUrl> parse_file_url(std::string_view text);

// The local path of a parsed file URL: each segment percent-decoded to bytes (which may or
// may not form UTF-8) and joined with "/". None when the URL names a host other than
// localhost, or when a decoded segment holds "/" or NUL (no file name can).
std::optional<std::string> file_url_path(const FileUrl& url);

// parse_file_url followed by file_url_path.
std::optional<std::string> file_url_to_path(std::string_view url);

}  // namespace leafmere
