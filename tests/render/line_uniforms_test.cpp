// Uniform values of thick lines and tessellation.
#include "render/line_uniforms.h"

#include <gtest/gtest.h>

namespace {
// Each scale is half of a window side, rounded down: 801 gives 400, 599 gives 299. Sizes of 1, 0
// or below all give 0.
TEST(LineUniforms, WinScaleIsHalfTheWindowInWholePixelsAtEveryRatio) {
  const struct {
    int width, height;
    float x, y;
  } cases[] = {{800, 600, 400, 300}, {801, 599, 400, 299}, {1, 1, 0, 0}, {0, 0, 0, 0}, {-4, 10, 0, 5}};
  for (const auto &c : cases) {
    const LumWinScale s = LumLineWinScale(c.width, c.height);
    EXPECT_EQ(s.x, c.x) << c.width;
    EXPECT_EQ(s.y, c.y) << c.height;
  }
}

// Levels are clamped into [1, 125]: 0 and negatives give 1, anything above 125 gives 125.
TEST(LineUniforms, TessellationLevelStaysWithin1And125) {
  const int cases[][2] = {{-128, 1}, {0, 1}, {1, 1}, {4, 4}, {125, 125}, {126, 125}, {127, 125}};
  for (const auto &c : cases) EXPECT_EQ(LumTessLevel(c[0]), c[1]) << c[0];
}
} // namespace
