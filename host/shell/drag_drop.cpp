#include "shell/drag_drop.h"

#include <nlohmann/json.hpp>

namespace leafmere {
namespace {

// Only drags that carry files concern the page: text or a picture dragged over the window brings
// up no drop mask and opens nothing.
bool offers_files(GdkDragContext* context) {
  const GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list) return true;
  }
  return false;
}

}  // namespace

DragDrop::~DragDrop() { cancel_pending_leave(); }

void DragDrop::attach(WebKitWebView* view, PageEvents& events, AssetScope& scope) {
  view_ = view;
  events_ = &events;
  scope_ = &scope;
  // Connected before WebKit's own handlers, and none of them stops the emission: WebKit has to
  // run its part, or the drag source never hears that the drop finished.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), this);
  g_signal_connect_swapped(view, "destroy", G_CALLBACK(+[](DragDrop* self) {
                             self->cancel_pending_leave();
                             self->view_ = nullptr;
                           }),
                           this);
}

void DragDrop::emit(const char* event, int x, int y) {
  if (view_ == nullptr || events_ == nullptr) return;
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
  events_->emit(event, {{"paths", paths_}, {"position", {{"x", x * scale}, {"y", y * scale}}}});
}

void DragDrop::cancel_pending_leave() {
  if (pending_leave_ != 0) {
    g_source_remove(pending_leave_);
    pending_leave_ = 0;
  }
}

gboolean DragDrop::on_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint,
                             gpointer data) {
  if (!offers_files(context)) return FALSE;
  auto* self = static_cast<DragDrop*>(data);
  self->last_x_ = x;
  self->last_y_ = y;
  if (self->pending_leave_ != 0) {
    // Left and came back before the leave was told: nothing happened for the page.
    self->cancel_pending_leave();
  } else if (!self->inside_) {
    self->inside_ = true;
    // A drop whose data never came belongs to an earlier drag; this one must not complete it.
    self->drop_awaits_data_ = false;
    self->emit("drag-enter", x, y);
  }
  return FALSE;
}

void DragDrop::on_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  auto* self = static_cast<DragDrop*>(data);
  if (!self->inside_ || self->pending_leave_ != 0) return;
  // GTK reports a leave just before every drop; only a leave without a drop is one.
  self->pending_leave_ = g_idle_add(on_leave_settled, self);
}

gboolean DragDrop::on_leave_settled(gpointer data) {
  auto* self = static_cast<DragDrop*>(data);
  self->pending_leave_ = 0;
  self->inside_ = false;
  self->emit("drag-leave", self->last_x_, self->last_y_);
  self->paths_.clear();
  return G_SOURCE_REMOVE;
}

gboolean DragDrop::on_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint,
                           gpointer data) {
  if (!offers_files(context)) return FALSE;
  auto* self = static_cast<DragDrop*>(data);
  self->cancel_pending_leave();
  self->inside_ = false;
  self->last_x_ = x;
  self->last_y_ = y;
  if (self->paths_.empty()) {
    // The data usually comes with the motion; when it has not, it follows the drop.
    self->drop_awaits_data_ = true;
    return FALSE;
  }
  self->emit("drop", x, y);
  self->paths_.clear();
  return FALSE;
}

void DragDrop::on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection,
                       guint, guint, gpointer data) {
  auto* self = static_cast<DragDrop*>(data);
  g_auto(GStrv) uris = gtk_selection_data_get_uris(selection);
  if (uris == nullptr) return;
  std::vector<std::string> paths;
  for (char** uri = uris; *uri != nullptr; ++uri) {
    g_autofree char* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path != nullptr) paths.emplace_back(path);
  }
  self->scope_->remember_names(paths);
  self->paths_ = std::move(paths);
  if (self->drop_awaits_data_) {
    self->drop_awaits_data_ = false;
    self->emit("drop", self->last_x_, self->last_y_);
    self->paths_.clear();
  }
}

}  // namespace leafmere
