// Values of the uniforms that size thick lines and tessellation, as the scene sets them.
//
// Thick lines are strips built in pixels by the geometry stages: "ViewportMatrix" takes normalised device
// coordinates to pixels from the window centre and "WIN_SCALE" (half the window) brings them back. Both must
// use the same half size at every device pixel ratio, or lines change width at fractional ratios.
#pragma once

#include <cstdint>

struct LumWinScale {
  float x, y;
};

// "WIN_SCALE" for a window of width x height logical pixels: (floor(width / 2), floor(height / 2)), whatever
// the device pixel ratio.
LumWinScale LumLineWinScale(int width, int height);

// "tess_level" from the display option: clamped to 1..125 (a state file may store any byte value).
int LumTessLevel(int level);
