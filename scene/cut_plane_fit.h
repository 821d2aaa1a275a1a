// Whether a cut plane a x + b y + c z + d = 0 can be used on a scene. The trackball keeps the plane in single
// precision and the shaders evaluate it there at every point they draw: each coefficient must be a finite
// float, and so must |a| X + |b| Y + |c| Z + |d|, with X, Y, Z the largest magnitudes of the scene box on
// each axis, so that no point's value overflows (an infinite value of either sign, or their sum, would make
// the clipping and the plane's centre NaN). Free of Qt, so that every reader of planes can use it.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

// `box` is xmin, xmax, ymin, ymax, zmin, zmax; a null or empty box checks the coefficients alone.
inline bool lumCutPlaneFits(const double plane[4], const double *box) {
  for (int i = 0; i < 4; i++)
    if (!(std::fabs(plane[i]) <= FLT_MAX)) return false;
  double sum = std::fabs(plane[3]);
  for (int c = 0; box && c < 3; c++) {
    const double lo = box[2 * c], hi = box[2 * c + 1];
    if (!(lo <= hi)) continue;
    sum += std::fabs(plane[c]) * std::max(std::fabs(lo), std::fabs(hi));
  }
  return sum <= FLT_MAX;
}
