#pragma once
// The native open dialog. Only opening is offered: saving and message boxes are not part of
// the page's permissions.
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace leafmere {

// The chosen paths, empty when the user cancelled.
using DialogDone = std::function<void(std::vector<std::string> paths)>;

// Shows the dialog modal to `parent` with the page's options ({ title, filters: [{ name,
// extensions }], multiple }); a filter for all files is always offered last. `done` runs on
// the main loop once, when the dialog closes.
void show_open_dialog(GtkWindow* parent, const nlohmann::json& options, DialogDone done);

}  // namespace leafmere
