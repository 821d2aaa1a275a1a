/*
 * One template gives the box of double or float points: it seeds all six bounds from the first
 * point and widens them with fmin and fmax, so the box passed in is replaced, not enlarged.
 */
#include "render/bounding_box.h"

#include <cmath>
#include <limits>

namespace {
template <class T> void boxOf(double box[6], int n, const T *xyz, int stride) {
  if (n < 1 || !xyz) return;
  // A NaN seed does not stay, because fmin and fmax return the other argument when one is NaN.
  for (int c = 0; c < 3; c++) box[2 * c] = box[2 * c + 1] = xyz[c];
  for (long i = 1; i < n; i++) {
    const T *p = xyz + i * stride;
    for (int c = 0; c < 3; c++) {
      box[2 * c] = std::fmin(box[2 * c], p[c]);
      box[2 * c + 1] = std::fmax(box[2 * c + 1], p[c]);
    }
  }
}
} // namespace

void LumEmptyBox(double box[6]) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int c = 0; c < 3; c++) {
    box[2 * c] = inf;
    box[2 * c + 1] = -inf;
  }
}

void LumBoxOfPoints(double box[6], int n, const double *xyz, int stride) {
  boxOf(box, n, xyz, stride);
}

void LumBoxOfPoints(double box[6], int n, const float *xyz, int stride) {
  boxOf(box, n, xyz, stride);
}

void LumBoxOfPoint(double box[6], const double *p) {
  boxOf(box, p ? 1 : 0, p, 3);
}
