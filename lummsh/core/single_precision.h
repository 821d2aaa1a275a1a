// What single precision holds. The scene draws and keeps its planes and centres in floats, so a value that
// will be drawn, or that a plane is evaluated to at a point drawn, must stay within FLT_MAX; the mesh side
// checks the same bounds for what it hands to the scene (the points of a plot over line).
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

// A value that a float holds without overflow.
inline bool lumFiniteSingle(double value) {
  return std::fabs(value) <= FLT_MAX;
}

// Whether the plane a x + b y + c z + d = 0 (`plane`) has coefficients and values at every point of the box
// `box` (xmin xmax ymin ymax zmin zmax) that are finite in single precision. A null box, or an axis whose
// minimum exceeds its maximum, checks the coefficients alone on that axis. The bound |a| X + |b| Y + |c| Z +
// |d|, with X, Y, Z the largest magnitudes of the box on each axis, holds every point's value and every
// partial sum of it, whatever the order the terms are added in.
inline bool lumPlaneDrawable(const double plane[4], const double *box) {
  for (int i = 0; i < 4; i++)
    if (!lumFiniteSingle(plane[i])) return false;
  double sum = std::fabs(plane[3]);
  for (int c = 0; box && c < 3; c++) {
    const double lo = box[2 * c], hi = box[2 * c + 1];
    if (!(lo <= hi)) continue;
    sum += std::fabs(plane[c]) * std::max(std::fabs(lo), std::fabs(hi));
  }
  return sum <= FLT_MAX;
}
