#include "shell/run.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/app_config.h"
#include "app/command_handlers.h"
#include "app/stack_thread.h"
#include "shell/fatal.h"
#include "shell/gobject_ptr.h"
#include "shell/launch_forwarding.h"
#include "shell/main_window.h"
#include "shell/shell.h"
#include "util/process_env.h"
#include "util/start_trace.h"

namespace leafmere {
namespace {

AppConfig build_config_or_exit() {
  std::optional<Result<AppConfig>> built;
  const bool started = run_with_stack(kConfigStackBytes, [&built] {
    try {
      built.emplace(build_app_config());
    } catch (const std::exception& e) {
      built.emplace(error(e.what()));
    }
  });
  if (!started) fatal("unable to create thread with 8MiB stack");
  if (!built || !*built) {
    std::fprintf(stderr, "leafmere: failed to create the generated application context: %s\n",
                 built ? built->error().c_str() : "no result");
    std::exit(kFatalExitStatus);
  }
  return std::move(**built);
}

}  // namespace

int run(int argc, char** argv) {
  trace_step("run");
  // JavaScriptCore reads its options when the first web process starts; without this one
  // PDF.js's JPEG 2000 decoder cannot use WebAssembly here.
  set_for_this_process("JSC_useWasmRelaxedSIMD", "1");

  Shell shell;
  shell.paint_mode = detect_paint_mode();
  if (shell.paint_mode == PaintMode::cpu) {
    // Painting on the CPU never hands frames over as DMA buffers; without this the engine still
    // sets up EGL (on Mesa, the whole of llvmpipe) to offer them, about 100 ms of every start.
    set_for_this_process("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    // Nor does the window then draw with GL; without this GDK loads and sets up Mesa's software
    // driver all the same, about 100 ms more of every start (bench/README.md).
    set_for_this_process("GDK_GL", "disable");
  }
  // Only after the last switch: fontconfig reads the environment on the lookup's thread, and a
  // setenv that adds a name reallocates the array such a read walks (a crash at start, seen
  // about once in sixty starts). Nothing here sets the environment again until the window has
  // taken the facts.
  shell.font_facts = look_up_font_facts();
  // Services, in the order they come up: the single-instance guard is GApplication's own
  // uniqueness on the session bus, whose forwarding callback is on_command_line; the file
  // dialog and the URL opener are reached through the bridge (file_dialog, url_opener).
  // The managed state (LaunchPdf, empty; the asset scope, "**") lives in shell.state.
  shell.handlers = make_command_handlers(shell.state);
  // The open document's file changed (once still) or went: the page reloads it or says so.
  shell.state.document_watch.set_sink([&shell](const WatchNews& news) {
    if (shell.window) {
      shell.window->events().emit("pdf-changed", {{"path", news.path}, {"present", news.present}});
    }
  });
  shell.config = build_config_or_exit();
  trace_step("config built");

  const std::string id(shell.config.identity.identifier);
  GObjectPtr<GtkApplication> app =
      adopt_object(gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  shell.app = app.get();
  g_signal_connect(app.get(), "command-line", G_CALLBACK(on_command_line), &shell);

  // Registering finds a running instance; a later start then only forwards its command line
  // (inside g_application_run) and exits with the status the running one answers, 0.
  // Without a session bus the application runs as a lone instance.
  g_autoptr(GError) failure = nullptr;
  if (!g_application_register(G_APPLICATION(app.get()), nullptr, &failure)) {
    fatal(std::string("running the application failed: ") + failure->message);
  }
  trace_step("registered");
  const int status = g_application_run(G_APPLICATION(app.get()), argc, argv);
  shell.state.document_watch.stop();
  shell.window.reset();
  return status;
}

}  // namespace leafmere
