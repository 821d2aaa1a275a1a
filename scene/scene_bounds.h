// What a scene window can draw in single precision. The scene box is mapped to a cube of side 1 about the
// origin, by its centre and a scale of 1 / its largest side, and the graphics device works on floats: a
// box is drawable when every bound is finite in single precision and each side is at most
// kLumMaxSceneSide, so that the scale stays a normal float; a plane a x + b y + c z + d = 0 (a cut plane: the
// trackball keeps it in single precision and the shaders evaluate it at every point drawn) is drawable on a
// box when its coefficients and its values at every point of the box are finite in single precision
// (lumPlaneDrawable, lummsh/core/single_precision.h). Free of Qt, so that the state and parameter readers can
// use it without the window side.
#pragma once

#include "lummsh/core/core.h"

#include <cfloat>

constexpr double kLumMaxSceneSide = 1.0 / FLT_MIN;

// The box as xmin xmax ymin ymax zmin zmax, each minimum at most its maximum.
inline bool lumBoxDrawable(const double box[6]) {
  for (int i = 0; i < 6; i += 2)
    if (!lumFiniteSingle(box[i]) || !lumFiniteSingle(box[i + 1]) ||
        !(box[i + 1] - box[i] <= kLumMaxSceneSide))
      return false;
  return true;
}
