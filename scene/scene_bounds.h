// What a scene window can draw in single precision. The scene box is mapped to a cube of side 1 about the
// origin, by its centre and a scale of 1 / its largest side, and the graphics device works on floats: a
// box is drawable when every bound is finite in single precision and each side is at most
// kLumMaxSceneSide, so that the scale stays a normal float; a plane a x + b y + c z + d = 0 (a cut plane: the
// trackball keeps it in single precision and the shaders evaluate it at every point drawn) is drawable on a
// box when its coefficients and its values at every point of the box are finite in single precision. Free of
// Qt, so that the state and parameter readers can use it without the window side.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

constexpr double kLumMaxSceneSide = 1.0 / FLT_MIN;

// A value that a float holds without overflow.
inline bool lumFiniteSingle(double value) {
  return std::fabs(value) <= FLT_MAX;
}

// The box as xmin xmax ymin ymax zmin zmax, each minimum at most its maximum.
inline bool lumBoxDrawable(const double box[6]) {
  for (int i = 0; i < 6; i += 2)
    if (!lumFiniteSingle(box[i]) || !lumFiniteSingle(box[i + 1]) ||
        !(box[i + 1] - box[i] <= kLumMaxSceneSide))
      return false;
  return true;
}

// A null box, or an axis whose minimum exceeds its maximum, checks the coefficients alone on that axis. The
// bound |a| X + |b| Y + |c| Z + |d|, with X, Y, Z the largest magnitudes of the box on each axis, holds every
// point's value and every partial sum of it, whatever the order the shaders add the terms in.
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
