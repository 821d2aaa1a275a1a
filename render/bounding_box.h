// Axis-aligned boxes as 6 doubles: xmin, xmax, ymin, ymax, zmin, zmax. The minima and maxima ignore NaN
// coordinates. The GPU buffers keep one box each and forward their box operations here.
#pragma once

// The empty box: +infinity for each minimum, -infinity for each maximum.
void LumEmptyBox(double box[6]);
// The box of n points taken every `stride` values (x, y, z first); unchanged for n < 1 or a null array.
void LumBoxOfPoints(double box[6], int n, const double *xyz, int stride = 3);
void LumBoxOfPoints(double box[6], int n, const float *xyz, int stride = 3);
// The box reduced to one point; unchanged for a null point.
void LumBoxOfPoint(double box[6], const double *p);
