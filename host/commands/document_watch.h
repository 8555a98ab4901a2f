#pragma once
// Watches the one document the page has open by path, and tells once the file has been still
// for a while: a build that writes the file in several passes, or writes a new file beside it
// and renames it over, makes one piece of news after its last write, never one per write.
//
// The monitor watches the name, not the file's inode (GIO's file monitor watches the folder
// and filters by name), so a file renamed over the watched one, or one made again after a
// deletion, is still seen. What the news says is read from the disk once the file is still:
// present (with a size or time that differs from the last news) or gone.
//
// GLib main-loop object: use it from the thread whose main context was the default when
// watch() was called. No GTK.
#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "util/result.h"

namespace leafmere {

// How long the file must be still before the news goes out.
inline constexpr std::chrono::milliseconds kWatchSettle{300};

struct WatchNews {
  std::string path;  // the path as the page named it
  bool present;      // false: the file is gone (deleted or moved away)
};

class DocumentWatch {
 public:
  using Sink = std::function<void(const WatchNews&)>;

  DocumentWatch() = default;
  explicit DocumentWatch(std::chrono::milliseconds settle) : settle_(settle) {}
  ~DocumentWatch();
  DocumentWatch(const DocumentWatch&) = delete;
  DocumentWatch& operator=(const DocumentWatch&) = delete;

  // Where the news goes; none until set (news is then dropped).
  void set_sink(Sink sink) { sink_ = std::move(sink); }

  // Watches `file` (reported to the sink as `page_path`), ending any earlier watch.
  Status watch(const std::filesystem::path& file, std::string page_path);

  // Ends the watch; no news comes after this returns.
  void stop();

  // The path as the page named it, or empty when nothing is watched.
  const std::string& watched() const { return page_path_; }

 private:
  struct Seen {
    bool present = false;
    std::uintmax_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t inode = 0;
    bool operator==(const Seen&) const = default;
  };
  struct SourceDestroy {
    void operator()(GSource* source) const;
  };
  struct MonitorStop {
    void operator()(GFileMonitor* monitor) const;
  };

  static Seen look(const std::filesystem::path& file);
  static void on_event(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer self);
  static gboolean on_still(gpointer self);
  void restart_settle();

  std::chrono::milliseconds settle_ = kWatchSettle;
  Sink sink_;
  std::filesystem::path file_;
  std::string page_path_;
  Seen last_;
  std::unique_ptr<GFileMonitor, MonitorStop> monitor_;
  std::unique_ptr<GSource, SourceDestroy> settle_timer_;
};

}  // namespace leafmere
