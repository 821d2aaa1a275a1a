/*
 * Integer halving floors odd sizes (801 gives 400); levels are clamped to 1..125.
 */
#include "render/line_uniforms.h"

#include <algorithm>

LumWinScale LumLineWinScale(int width, int height) {
  return {static_cast<float>(std::max(width, 0) / 2), static_cast<float>(std::max(height, 0) / 2)};
}

int LumTessLevel(int level) {
  return std::clamp(level, 1, 125);
}
