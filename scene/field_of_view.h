// The field of view of the scene windows, in degrees: the bounds that the wheel, the zoom keys, the view
// panel and the state files keep to (a projection can be drawn), and the zoom step. Free of Qt, so that the
// state-file reader can use it without the window side.
#pragma once

#include <algorithm>

constexpr double kLumMinFovy = 1e-9, kLumMaxFovy = 179.0;

// One zoom step of the wheel and the z/Z keys: the field of view narrowed (in) or widened, within bounds.
inline double lumZoomedFovy(double fovy, bool in) {
  return in ? std::max(kLumMinFovy, fovy * 0.9) : std::min(kLumMaxFovy, fovy * 1.1);
}
