// What a scene window can draw in single precision. The scene box is mapped to a cube of side 1 about the
// origin, by its centre and a scale of 1 / its largest side, and the graphics device works on floats: a
// box is drawable when every bound is finite in single precision and each side is at most
// kLumMaxSceneSide, so that the scale stays a normal float; a plane a x + b y + c z + d = 0 is drawable on
// a box when its coefficients and its values at the corners of the box are finite in single precision.
// Free of Qt, so that the state and parameter readers can use it without the window side.
#pragma once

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

inline bool lumPlaneDrawable(const double plane[4], const double box[6]) {
  for (int i = 0; i < 4; i++)
    if (!lumFiniteSingle(plane[i])) return false;
  for (int corner = 0; corner < 8; corner++) {
    const double x = box[corner & 1], y = box[2 + (corner >> 1 & 1)], z = box[4 + (corner >> 2 & 1)];
    const float value = static_cast<float>(plane[0]) * static_cast<float>(x) +
                        static_cast<float>(plane[1]) * static_cast<float>(y) +
                        static_cast<float>(plane[2]) * static_cast<float>(z) + static_cast<float>(plane[3]);
    if (!std::isfinite(value)) return false;
  }
  return true;
}
