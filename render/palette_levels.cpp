// Five palette levels from field values: the quartile rule, merging two ranges, widening a flat range.
#include "render/palette_levels.h"
#include "render/draw_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
// A level as the shaders take it: single precision, within the finite floats.
float toLevel(double value) {
  const double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -largest, largest));
}
} // namespace

float *lumQuartileLevels(double min, double max) {
  if (!(min <= max)) return nullptr; // no value, or not a number
  float *levels = static_cast<float *>(malloc(5 * sizeof(float)));
  if (!levels) return nullptr;
  // The range is taken in double from the clamped ends: a span wider than the largest float stays finite,
  // and the levels stay ordered.
  const double lo = toLevel(min), hi = toLevel(max), range = hi - lo;
  levels[0] = toLevel(lo);
  levels[1] = toLevel(lo + 0.25 * range);
  levels[2] = toLevel(lo + 0.5 * range);
  levels[3] = toLevel(lo + 0.75 * range);
  levels[4] = toLevel(hi);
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
  // In double, clamped to the finite floats: ends near the largest float widen without overflowing.
  double lo = levels[0], hi = levels[4];
  const double s = std::fabs(lo) + std::fabs(hi);
  if (s < 1e-16) {
    levels[0] = -1e-15f;
    levels[4] = 1e-15f;
    return;
  }
  if (std::fabs(lo - hi) / s >= 0.0001) return;
  lo *= lo > 0 ? 0.999 : 1.001;
  hi *= hi > 0 ? 1.001 : 0.999;
  const double mid = 0.5 * (lo + hi);
  levels[0] = toLevel(lo);
  levels[1] = toLevel(0.5 * (lo + mid));
  levels[2] = toLevel(mid);
  levels[3] = toLevel(0.5 * (hi + mid));
  levels[4] = toLevel(hi);
}
