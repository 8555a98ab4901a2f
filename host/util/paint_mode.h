#pragma once
// How the web view paints: with WebKit's defaults (compositing on the GPU through GL), or on
// the CPU without compositing. On a machine whose only GL is a software renderer (Mesa's
// llvmpipe: no GPU, a virtual display) the GL path paints every frame twice on the processor
// and costs a page turn about twice the CPU path; with a GPU the defaults are the fast path.
#include <string_view>

namespace leafmere {

enum class PaintMode { engine_default, cpu };

// What the choice looks at; `detect_paint_mode` fills it from the environment and /dev.
struct PaintModeFacts {
  std::string_view override_value;   // LEAFMERE_PAINTING: "cpu" or "gpu" forces a mode
  std::string_view libgl_software;   // LIBGL_ALWAYS_SOFTWARE
  std::string_view gallium_driver;   // GALLIUM_DRIVER
  bool gpu_device = false;           // a DRM render node or an NVIDIA device exists
};

PaintMode choose_paint_mode(const PaintModeFacts& facts);

// The mode for this process: environment variables and device nodes only, no GL context, so
// it costs the start nothing measurable.
PaintMode detect_paint_mode();

}  // namespace leafmere
