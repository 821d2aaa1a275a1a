// The six published colour-map tables embedded in colormap_data.cpp, 3 floats per colour.
#pragma once

extern const float kCoolwarm[257 * 3];
extern const float kMagma[256 * 3];
extern const float kInferno[256 * 3];
extern const float kPlasma[256 * 3];
extern const float kViridis[256 * 3];
extern const float kThermal[256 * 3];
