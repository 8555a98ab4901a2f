#include "commands/data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <nlohmann/json.hpp>

#include "commands/posix_file.h"
#include "commands/utf8_text.h"
#include "util/os_error.h"

namespace leafmere {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "com.tovaro.app";
constexpr const char* kFileName = "data.json";

std::optional<fs::path> home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return fs::path(home);
  std::string scratch(16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

constexpr char kNotRegularFile[] = "the data file is not a regular file";
constexpr char kNotJson[] = "save_data: the content is not JSON";

// Opened without waiting: a pipe or a device at the file's place must not hold the main thread
// in open() (a pipe with no writer blocks there forever). Regular files ignore the flag.
// Answers the descriptor, or -1 with errno set.
int open_data_file(const fs::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// Creates the missing folders of `folder`, private to the user: the data file lists every
// document read. Folders that already exist keep their permissions.
Status create_private_folders(const fs::path& folder) {
  fs::path built;
  for (const fs::path& part : folder) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return error(os_error_text(errno));
  }
  // An existing entry that is not a folder fails here, as create_directories did.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return error(os_error_text(errno));
  if (!S_ISDIR(info.st_mode)) return error(os_error_text(ENOTDIR));
  return success();
}

// Removes a temporary file unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(fs::path path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const fs::path& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  fs::path path_;
};

struct CreatedFile {
  UniqueFd fd;
  fs::path path;
};

// A new file next to `target`, named `target` + `infix` + a suffix; never an existing one.
Result<CreatedFile> create_beside(const fs::path& target, const std::string& infix,
                                  bool random_suffix, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    if (random_suffix) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(g_random_int()));
      suffix = hex;
    } else if (attempt > 0) {
      suffix = "-" + std::to_string(attempt + 1);
    }
    fs::path path = target;
    path += infix + suffix;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return CreatedFile{UniqueFd(fd), std::move(path)};
    if (errno != EEXIST) return error(os_error_text(errno));
  }
  return error(os_error_text(EEXIST));
}

Status write_durably(CreatedFile& file, std::string_view bytes) {
  if (auto written = write_all(file.fd.get(), bytes); !written) return written;
  if (::fsync(file.fd.get()) != 0) return error(os_error_text(errno));
  return file.fd.close();
}

std::string time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
  return text;
}

// The page's parser takes an escaped lone surrogate ("\udce9", which JSON.stringify writes for
// a string holding one) as part of a string; the parser here refuses it. Each escaped surrogate
// is read as an escaped letter instead, which changes nothing else about the text's form.
std::string with_surrogate_escapes_as_letters(std::string_view text) {
  std::string out(text);
  const auto is_hex = [](char c) { return g_ascii_isxdigit(c) != 0; };
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\\') continue;
    if (out[i + 1] == 'u' && i + 5 < out.size() && is_hex(out[i + 2]) && is_hex(out[i + 3]) &&
        is_hex(out[i + 4]) && is_hex(out[i + 5])) {
      const unsigned unit = static_cast<unsigned>(std::stoul(out.substr(i + 2, 4), nullptr, 16));
      if (unit >= 0xD800 && unit <= 0xDFFF) out.replace(i + 2, 4, "0041");
      i += 5;
    } else {
      ++i;  // the escaped character, which may itself be a backslash
    }
  }
  return out;
}

// The page only ever writes JSON, so a previous text that is not UTF-8 JSON was damaged or
// written by something else; it may still hold the reading history a person can recover.
bool is_usable_content(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
  // The JSON parser here stops at a NUL byte as if the text ended there, while the page's
  // parser refuses the whole text: a zero-filled tail would otherwise pass as good and the
  // history before it be overwritten with the page's defaults.
  if (text.find('\0') != std::string_view::npos) return false;
  return is_valid_utf8(text) && nlohmann::json::accept(with_surrogate_escapes_as_letters(text));
}

// Copies an existing data file that does not hold usable content aside. A file that exists
// but cannot be read is not replaced either: nothing can tell whether it holds history.
// `mode` receives the existing file's permissions so the replacement keeps them.
Status keep_aside_if_damaged(const fs::path& target, std::optional<mode_t>& mode) {
  const int fd = open_data_file(target);
  if (fd < 0) return errno == ENOENT ? success() : Status(error(os_error_text(errno)));
  UniqueFd existing(fd);
  struct stat info {};
  if (::fstat(existing.get(), &info) != 0) return error(os_error_text(errno));
  // A folder in the file's place is left to the rename, which refuses it with the system's
  // text. Anything else that is not a plain file (a pipe, a device) would be replaced by the
  // rename without a word; it was put there by someone, so it is left alone.
  if (S_ISDIR(info.st_mode)) return success();
  if (!S_ISREG(info.st_mode)) return error(kNotRegularFile);
  mode = info.st_mode & 07777;
  auto bytes = read_to_end(existing.get());
  if (!bytes) return error(bytes.error());
  if (is_usable_content({reinterpret_cast<const char*>(bytes->data()), bytes->size()})) {
    return success();
  }

  auto aside = create_beside(target, ".corrupt-" + time_stamp(), false, *mode | S_IRUSR | S_IWUSR);
  if (!aside) return error(aside.error());
  TempFile unfinished(aside->path);
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (auto written = write_durably(*aside, text); !written) return written;
  unfinished.keep();
  return success();
}

void sync_folder(const fs::path& folder) {
  // Makes the rename itself durable. Some file systems refuse fsync on a folder; the new
  // content is in place either way, so that is not a failure of the save.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  UniqueFd dir(fd);
  ::fsync(dir.get());
}

// Where a path that may be a symbolic link leads, link by link (a relative one against the
// link's own folder, as the system reads it). The last target need not exist yet, only its
// folder: the first save creates it there. A chain that ends in a folder that is not there (a
// synchronised drive not mounted) answers `path` itself: the save then puts a file in the link's
// place rather than failing every time. So does one that never ends, which the system refuses.
fs::path link_target(const fs::path& path) {
  fs::path current = path;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(current, ec); ++hops) {
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) return path;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  if (fs::is_symlink(current, ec) || !fs::is_directory(current.parent_path(), ec)) return path;
  return current;
}

}  // namespace

Result<fs::path> data_file() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME");
      xdg != nullptr && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (auto home = home_folder()) {
    base = *home / ".local" / "share";
  } else {
    return error("failed to resolve app data directory");
  }
  return base / kAppFolder / kFileName;
}

Status ensure_data_migrated() {
  // An older installation's data would be moved in here, before the first read or write;
  // on Linux there has never been one, so only the location has to be resolvable.
  auto path = data_file();
  if (!path) return error(path.error());
  return success();
}

Result<std::string> load_data() {
  if (auto migrated = ensure_data_migrated(); !migrated) return error(migrated.error());
  auto path = data_file();
  if (!path) return error(path.error());
  const int fd = open_data_file(*path);
  if (fd < 0) return std::string();
  UniqueFd file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
  auto bytes = read_to_end(file.get());
  if (!bytes) return std::string();
  std::string text(bytes->begin(), bytes->end());
  if (!is_valid_utf8(text)) return std::string();
  return text;
}

Status save_data(const std::string& content) {
  if (auto migrated = ensure_data_migrated(); !migrated) return migrated;
  auto path = data_file();
  if (!path) return error(path.error());
  // The page only writes its store as JSON (or nothing); other text would replace the reading
  // history with something the page cannot load. White space alone is neither: "   " would
  // wipe the history as surely as any other text that is not JSON.
  const bool blank = !content.empty() && content.find_first_not_of(" \t\r\n") == std::string::npos;
  if (blank || !is_usable_content(content)) return error(kNotJson);

  if (auto folders = create_private_folders(path->parent_path()); !folders) return folders;

  // A data.json that is a symbolic link (kept in a synchronised folder, say) is replaced at
  // its target, so the link survives.
  const fs::path target = link_target(*path);

  // The rename below needs only the folder's permission, so it would replace a data.json the
  // user made read-only; such a file counts as one that cannot be written.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    return error(os_error_text(errno));
  }

  std::optional<mode_t> kept_mode;
  if (auto kept = keep_aside_if_damaged(target, kept_mode); !kept) return kept;

  // Written beside the file and renamed over it: a failure at any point leaves the previous
  // text whole. A new file is the user's alone; an existing one keeps its permissions.
  auto temp = create_beside(target, ".tmp-", true, 0600);
  if (!temp) return error(temp.error());
  TempFile unfinished(temp->path);
  if (kept_mode && ::fchmod(temp->fd.get(), *kept_mode) != 0) return error(os_error_text(errno));
  if (auto written = write_durably(*temp, content); !written) return written;
  if (::rename(temp->path.c_str(), target.c_str()) != 0) return error(os_error_text(errno));
  unfinished.keep();
  sync_folder(target.parent_path());
  return success();
}

}  // namespace leafmere
