#include "util/paint_mode.h"

#include <gtest/gtest.h>

namespace leafmere {
namespace {

TEST(PaintMode, SoftwareGlPaintsOnTheCpuAndAGpuKeepsTheEngineDefaults) {
  struct Case {
    PaintModeFacts facts;
    PaintMode expected;
  };
  const Case cases[] = {
      {{"", "", "", true}, PaintMode::engine_default},
      {{"", "", "", false}, PaintMode::cpu},             // no render node: llvmpipe is all there is
      {{"", "1", "", true}, PaintMode::cpu},             // software GL asked for
      {{"", "0", "", true}, PaintMode::engine_default},  // ... and explicitly not
      {{"", "", "llvmpipe", true}, PaintMode::cpu},
      {{"", "", "iris", true}, PaintMode::engine_default},
      {{"gpu", "1", "", false}, PaintMode::engine_default},  // the override wins either way
      {{"cpu", "", "", true}, PaintMode::cpu},
      {{"fast", "", "", false}, PaintMode::cpu},  // an unknown override is ignored
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_paint_mode(c.facts), c.expected)
        << "override=" << c.facts.override_value << " libgl=" << c.facts.libgl_software
        << " gallium=" << c.facts.gallium_driver << " gpu=" << c.facts.gpu_device;
  }
}

}  // namespace
}  // namespace leafmere
