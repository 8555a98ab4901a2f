#include "shell/main_window.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_scheme.h"
#include "shell/bridge.h"
#include "shell/context_menu.h"
#include "shell/pointer_history.h"
#include "shell/fast_bytes.h"
#include "shell/first_picture_view.h"
#include "shell/font_setup.h"
#include "shell/navigation_policy.h"
#include "shell/start_trace_script.h"
#include "shell/url_opener.h"
#include "shell/view_label.h"
#include "shell/web_context.h"
#include "shell/window_icon.h"
#include "util/child_processes.h"
#include "util/paint_mode.h"
#include "util/start_trace.h"

namespace leafmere {
namespace {

// WebKitWebProcess, WebKitNetworkProcess (names cut at 15 bytes by the kernel).
constexpr std::string_view kWebKitProcessPrefix = "WebKit";
constexpr std::chrono::milliseconds kHelperPatience{2000};

GObjectPtr<WebKitSettings> make_settings(const WindowConfig& config, PaintMode paint_mode) {
  GObjectPtr<WebKitSettings> settings = adopt_object(webkit_settings_new());
  // Console lines reach the terminal (WebKit writes them to standard error).
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), TRUE);
  webkit_settings_set_enable_developer_extras(settings.get(), config.developer_tools);
  webkit_settings_set_javascript_can_access_clipboard(settings.get(), TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  // WebKitGTK binds no zoom keys of its own; the page's zoom stays at 1 and the interface
  // zooms its pages itself.
  webkit_settings_set_zoom_text_only(settings.get(), FALSE);
  // Without a GPU, GL compositing runs on the processor too and doubles the cost of every
  // frame (a page turn, the key sheet): painting on the CPU without compositing is then the
  // faster path, measured in bench/README.md. With a GPU the engine's defaults stay.
  if (paint_mode == PaintMode::cpu) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return settings;
}

// Presses the window system delivered itself; one sent by another program (XSendEvent) is
// marked as such and does not count. A key the page leaves alone comes round a second time (the
// view hands it back to the window), with the same time stamp: it is still one press.
gboolean on_press(GtkWidget*, GdkEvent* event, gpointer) {
  static guint32 last_counted = 0;
  if (event == nullptr || event->any.send_event) return FALSE;
  const guint32 time = gdk_event_get_time(event);
  if (time != GDK_CURRENT_TIME && time == last_counted) return FALSE;
  last_counted = time;
  note_user_press();
  return FALSE;  // the press goes on to the page as ever
}

}  // namespace

MainWindow::MainWindow(Shell& shell) : shell_(shell) {
  const WindowConfig& config = shell.config.window;
  // Before the web process starts: it reads the font configuration once, when it begins.
  trace_step("window: begin");
  give_font_aliases(website_data_.path(), shell.font_facts);
  trace_step("window: font aliases");
  context_ = make_web_context(shell, website_data_.path());
  trace_step("window: web context");
  content_ = adopt_object(webkit_user_content_manager_new());
  const FirstPicture first_picture = install_first_picture(content_.get(), shell.state.launch_pdf.waiting());
  trace_step("window: first picture");
  install_bridge(content_.get(), *this);
  install_start_trace(content_.get());

  GObjectPtr<WebKitSettings> settings = make_settings(config, shell.paint_mode);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                       "user-content-manager", content_.get(), "settings",
                                       settings.get(), nullptr));
  set_view_label(view_, config.label);
  attach_navigation_policy(view_);
  attach_context_menu_filter(view_);
  answer_byte_requests(view_, shell);
  events_.attach(view_);
  attach_pointer_history(view_, events_);
  if (config.file_drop) drops_.attach(view_, events_, shell.state.asset_scope);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  trace_step("window: web view");

  window_ = GTK_WINDOW(gtk_application_window_new(shell.app));
  const std::string title(config.title);
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_deletable(window_, config.closable);
  if (config.centered) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(window_, config.always_on_top);
  GObjectPtr<GdkPixbuf> icon = make_window_icon();
  gtk_window_set_icon(window_, icon.get());
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  paint_paper_until_loaded(window_, view_, first_picture);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  // Keys reach the window before its focused view; buttons reach the view under the pointer.
  // Both handlers run before the view's own.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_press), nullptr);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), nullptr);
  close_.attach(window_, view_);

  const std::string start = std::string(kAppScheme) + "://" + kAppHost + "/" + std::string(config.start_page);
  trace_step("window: built");
  webkit_web_view_load_uri(view_, start.c_str());
  trace_step("window: load asked");

  if (config.visible) {
    gtk_widget_show_all(GTK_WIDGET(window_));
    if (config.focused) gtk_window_present(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }
  trace_step("window: shown");
}

MainWindow::~MainWindow() {
  const std::vector<pid_t> helpers = running_children(::getpid(), kWebKitProcessPrefix);
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  // The helpers end once the context lets them go, but the network process may still write
  // what the page stored (an origin's folder, made with all its parents) on its way out: after
  // the run folder's removal that would make the folder anew, for good. So the folder goes only
  // once they have ended (tens of milliseconds, measured).
  content_.reset();
  context_.reset();
  await_ends(helpers, kHelperPatience);
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* main = static_cast<MainWindow*>(self);
  main->events_.attach(nullptr);
  main->window_ = nullptr;
  main->view_ = nullptr;
}

void MainWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  static constexpr const char* kSteps[] = {"load: started", "load: redirected", "load: committed",
                                           "load: finished"};
  trace_step(kSteps[event]);
  // A new document brings its own listeners; until it listens, events are held back.
  if (event == WEBKIT_LOAD_STARTED) static_cast<MainWindow*>(self)->events_.page_reloaded();
}

gboolean MainWindow::on_web_process_terminated(WebKitWebView* view,
                                               WebKitWebProcessTerminationReason reason,
                                               gpointer) {
  // The host ends the web process only when it closes; anything else gets a fresh page.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return FALSE;
  std::fprintf(stderr, "leafmere: the web process ended (%s); reloading the interface\n",
               reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "exceeded its memory limit");
  webkit_web_view_reload(view);
  return TRUE;
}

}  // namespace leafmere
