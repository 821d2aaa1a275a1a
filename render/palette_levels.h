// The quartile rule shared by the palette level computations.
#pragma once

// Five malloc'd levels: min, min + (max - min) x 0.25, 0.5, 0.75, and max, computed in double from the ends
// clamped to the finite floats, so that they stay ordered whatever the span; null when out of memory or when
// min <= max does not hold (no value, or not a number).
float *lumQuartileLevels(double min, double max);
