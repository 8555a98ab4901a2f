#include "shell/launch_forwarding.h"

#include <filesystem>

#include "app/setup_step.h"
#include "commands/asset_scope.h"
#include "commands/launch_args.h"
#include "shell/fatal.h"
#include "shell/main_window.h"
#include "shell/window_ops.h"
#include "util/start_trace.h"

namespace leafmere {
namespace {

std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
  int argc = 0;
  g_auto(GStrv) argv = g_application_command_line_get_arguments(command_line, &argc);
  return std::vector<std::string>(argv, argv + argc);
}

std::filesystem::path cwd_of(GApplicationCommandLine* command_line) {
  const char* cwd = g_application_command_line_get_cwd(command_line);
  if (cwd != nullptr) return cwd;
  std::error_code ignored;
  return std::filesystem::current_path(ignored);
}

}  // namespace

void open_pdf_files(Shell& shell, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  allow_pdf_files(shell.state.asset_scope, paths);
  if (!shell.window) return;
  post_event(shell.window->events(), "open-pdf", paths.front());
  if (GtkWindow* window = shell.window->window()) present_window(window);
}

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  const auto args = arguments_of(command_line);
  const auto cwd = cwd_of(command_line);

  if (!shell.window) {
    trace_step("command line");
    // The program's own path is not a document. The setup step comes first: the window tells
    // the page at document start whether a launch document waits, and the data file it reads
    // for the first picture is then the migrated one.
    const std::vector<std::string> documents(args.empty() ? args.end() : args.begin() + 1,
                                             args.end());
    if (auto setup = run_setup_step(shell.state, documents, cwd); !setup) fatal(setup.error());
    trace_step("setup step");
    shell.window = std::make_unique<MainWindow>(shell);
    return 0;
  }
  // A later start. Relative paths are taken against the folder it was started in.
  open_pdf_files(shell, pdf_paths_from_args(args, cwd));
  return 0;
}

}  // namespace leafmere
