#pragma once
// Everything the running application holds, owned by run() for the life of the event loop.
#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <optional>

#include "app/app_config.h"
#include "app/app_state.h"
#include "app/command_dispatch.h"
#include "shell/font_setup.h"
#include "shell/page_text_pool.h"
#include "util/paint_mode.h"

namespace leafmere {

class MainWindow;

struct Shell {
  AppConfig config;
  AppState state;
  CommandHandlers handlers;
  GtkApplication* app = nullptr;        // owned by run()
  PaintMode paint_mode = PaintMode::engine_default;  // chosen once, before WebKit starts
  // The documents find's page-text extractions read; shared with the extractions running.
  std::shared_ptr<PageTextPool> page_texts = std::make_shared<PageTextPool>();
  std::unique_ptr<MainWindow> window;   // null until the first start creates it
  std::future<std::optional<FontFacts>> font_facts;  // looked up from the start, taken by the window
};

}  // namespace leafmere
