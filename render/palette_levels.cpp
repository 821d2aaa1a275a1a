// Five palette levels from field values: the quartile rule, merging two ranges, widening a flat range.
#include "render/palette_levels.h"
#include "render/draw_object.h"

#include <cmath>
#include <cstdlib>
#include <limits>

float *lumQuartileLevels(double min, double max) {
  float *levels = static_cast<float *>(malloc(5 * sizeof(float)));
  if (!levels) return nullptr;
  const float lo = static_cast<float>(min), hi = static_cast<float>(max);
  const float range = hi - lo;
  levels[0] = lo;
  levels[1] = static_cast<float>(static_cast<double>(lo) + 0.25 * range);
  levels[2] = static_cast<float>(static_cast<double>(lo) + 0.5 * range);
  levels[3] = static_cast<float>(static_cast<double>(lo) + 0.75 * range);
  levels[4] = hi;
  return levels;
}

namespace {
template <class T> float *paletteOf(int n, const T *values) {
  if (!values || n < 1) return nullptr;
  double min = std::numeric_limits<double>::infinity(), max = -min;
  for (int i = 0; i < n; i++) {
    min = std::fmin(min, values[i]);
    max = std::fmax(max, values[i]);
  }
  return lumQuartileLevels(min, max);
}
} // namespace

float *LumDrawObject::computePalette(int n, const double *values) {
  return paletteOf(n, values);
}

float *LumDrawObject::computePalette(int n, const float *values) {
  return paletteOf(n, values);
}

float *LumDrawObject::mergePaletteRanges(const float *a, const float *b) {
  if (!a || !b) return nullptr;
  return lumQuartileLevels(std::fmin(a[0], b[0]), std::fmax(a[4], b[4]));
}

void LumDrawObject::widenDegenerateLevels(float *levels) {
  if (!levels) return;
  const float s = std::fabs(levels[0]) + std::fabs(levels[4]);
  if (s < 1e-16) {
    levels[0] = -1e-15f;
    levels[4] = 1e-15f;
    return;
  }
  if (std::fabs(levels[0] - levels[4]) / s >= 0.0001) return;
  if (levels[0] > 0)
    levels[0] *= 0.999f;
  else if (levels[0] < 0)
    levels[0] *= 1.001f;
  if (levels[4] > 0)
    levels[4] *= 1.001f;
  else if (levels[4] < 0)
    levels[4] *= 0.999f;
  levels[2] = 0.5f * (levels[0] + levels[4]);
  levels[1] = 0.5f * (levels[0] + levels[2]);
  levels[3] = 0.5f * (levels[4] + levels[2]);
}
