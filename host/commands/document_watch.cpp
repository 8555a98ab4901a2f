#include "commands/document_watch.h"

#include <sys/stat.h>

#include "shell/gobject_ptr.h"

namespace leafmere {

void DocumentWatch::SourceDestroy::operator()(GSource* source) const {
  if (source == nullptr) return;
  g_source_destroy(source);
  g_source_unref(source);
}

void DocumentWatch::MonitorStop::operator()(GFileMonitor* monitor) const {
  if (monitor == nullptr) return;
  // Cancelled before the last reference goes: a cancelled monitor sends nothing more, even
  // from events already queued on the main context.
  g_signal_handlers_disconnect_matched(monitor, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(&DocumentWatch::on_event),
                                       nullptr);
  g_file_monitor_cancel(monitor);
  g_object_unref(monitor);
}

DocumentWatch::~DocumentWatch() { stop(); }

DocumentWatch::Seen DocumentWatch::look(const std::filesystem::path& file) {
  struct stat info {};
  // Links followed, as the reads that will follow the news do; only a regular file counts.
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return Seen{true, static_cast<std::uintmax_t>(info.st_size),
              static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
              static_cast<std::uint64_t>(info.st_ino)};
}

Status DocumentWatch::watch(const std::filesystem::path& file, std::string page_path) {
  stop();
  GObjectPtr<GFile> gfile = adopt_object(g_file_new_for_path(file.c_str()));
  g_autoptr(GError) failure = nullptr;
  // WATCH_MOVES: a new file renamed over this one arrives as a rename onto its name instead of
  // being lost between a deletion and a creation of other names.
  GFileMonitor* monitor =
      g_file_monitor_file(gfile.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &failure);
  if (monitor == nullptr) {
    return error(std::string("cannot watch the file: ") +
                 (failure != nullptr ? failure->message : "no monitor"));
  }
  monitor_.reset(monitor);
  // Every write is news to the settling below; GIO's own delay of repeated changes (800 ms by
  // default) would only make a write arrive after the file had seemed still.
  g_file_monitor_set_rate_limit(monitor, 0);
  g_signal_connect(monitor, "changed", G_CALLBACK(&DocumentWatch::on_event), this);
  file_ = file;
  page_path_ = std::move(page_path);
  last_ = look(file_);
  return success();
}

void DocumentWatch::stop() {
  settle_timer_.reset();
  monitor_.reset();
  file_.clear();
  page_path_.clear();
  last_ = {};
}

void DocumentWatch::on_event(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer self) {
  // Which event it was matters little: the disk is read once the file is still.
  static_cast<DocumentWatch*>(self)->restart_settle();
}

void DocumentWatch::restart_settle() {
  settle_timer_.reset(g_timeout_source_new(static_cast<guint>(settle_.count())));
  g_source_set_callback(settle_timer_.get(), &DocumentWatch::on_still, this, nullptr);
  g_source_attach(settle_timer_.get(), g_main_context_get_thread_default());
}

gboolean DocumentWatch::on_still(gpointer self_data) {
  auto* self = static_cast<DocumentWatch*>(self_data);
  // The source is being dispatched: dropping our reference now is safe, and G_SOURCE_REMOVE
  // ends it.
  GSource* source = self->settle_timer_.release();
  if (source != nullptr) g_source_unref(source);
  const Seen now = look(self->file_);
  // Nothing the page would see differently (a touch of the attributes, GIO's late "changes
  // done" hint, a file deleted twice): no news.
  if (now == self->last_) return G_SOURCE_REMOVE;
  self->last_ = now;
  if (self->sink_) self->sink_(WatchNews{self->page_path_, now.present});
  return G_SOURCE_REMOVE;
}

}  // namespace leafmere
