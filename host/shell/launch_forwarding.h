#pragma once
// Documents named by a later start of the program, forwarded to this running instance by
// GApplication's single-instance guard.
#include <gio/gio.h>

#include <string>
#include <vector>

#include "shell/shell.h"

namespace leafmere {

// Lets the asset scheme serve `paths`, sends the first to the page as "open-pdf" and brings
// the window to the front. An empty list changes nothing, not even the window.
void open_pdf_files(Shell& shell, const std::vector<std::string>& paths);

// GApplication's "command-line" handler: the first start builds the window and runs the setup
// step; every later start (remote, with its own arguments and working directory) is forwarded.
int on_command_line(GApplication* app, GApplicationCommandLine* command_line, gpointer shell);

}  // namespace leafmere
