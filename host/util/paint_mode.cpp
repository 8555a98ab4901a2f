/*
 * Chooses how the view paints from a few environment variables and whether GPU device nodes exist.
 * detect_paint_mode gathers these facts, and choose_paint_mode checks them in a fixed order: an
 * explicit override wins, then signs of software GL, then whether a device is present.
 */
#include "util/paint_mode.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace leafmere {
namespace {

// Unset, empty, "0" and "false" count as off; any other value, such as "1" or "yes", counts as
// set.
bool set_and_not_zero(std::string_view value) { return !value.empty() && value != "0" && value != "false"; }

std::string_view env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

bool gpu_device_present() {
  std::error_code failure;
  // The error_code overloads make a missing or unreadable /dev/dri end the scan with false instead
  // of throwing.
  if (std::filesystem::exists("/dev/nvidia0", failure)) return true;
  for (std::filesystem::directory_iterator it("/dev/dri", failure), end; !failure && it != end;
       it.increment(failure)) {
    // Display-only drivers (simpledrm, a VM's plain frame buffer) have a card node but no render
    // node; Mesa then has nothing but llvmpipe.
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace

PaintMode choose_paint_mode(const PaintModeFacts& facts) {
  if (facts.override_value == "cpu") return PaintMode::cpu;
  // "gpu" keeps WebKit's defaults even over a software renderer. Any other override value falls
  // through to the checks below.
  if (facts.override_value == "gpu") return PaintMode::engine_default;
  if (set_and_not_zero(facts.libgl_software)) return PaintMode::cpu;
  if (facts.gallium_driver == "llvmpipe" || facts.gallium_driver == "softpipe") return PaintMode::cpu;
  return facts.gpu_device ? PaintMode::engine_default : PaintMode::cpu;
}

PaintMode detect_paint_mode() {
  return choose_paint_mode({env("LEAFMERE_PAINTING"), env("LIBGL_ALWAYS_SOFTWARE"),
                            env("GALLIUM_DRIVER"), gpu_device_present()});
}

}  // namespace leafmere
