// The quartile rule shared by the palette level computations.
#pragma once

// Five malloc'd levels: min, min + (max - min) x 0.25, 0.5, 0.75, and max, the range taken in single
// precision and the rest in double; null when out of memory.
float *lumQuartileLevels(double min, double max);
