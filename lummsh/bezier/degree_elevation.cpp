/*
 * Raises the Bézier coefficients of one triangle or quadrilateral from degree d1 to d2 in place,
 * one degree at a time. A shared driver, elevate, keeps a stack work array in the node order of
 * the next degree, lets the shape's step accumulate every coefficient of degree n + 1 from those
 * of degree n, and copies the result back over the front of the caller's array. lum_ElevateDegree
 * picks the triangle or quadrilateral routine from the kind, and lum_NewCoefficientArray sizes
 * zeroed arrays for such coefficients.
 */
#include "lummsh/bezier/degree_elevation.h"

#include "lummsh/core/core.h"

#include <cstdlib>
#include <cstring>

namespace {

// The quadrilateral count (d + 1)^2 at the top degree also bounds the triangle count (d + 1)(d +
// 2)/2, so one work array serves both shapes.
constexpr int MAX_COEFFICIENTS = (LUM_MAX_DEGREE + 1) * (LUM_MAX_DEGREE + 1);

// Equal degrees, lowering and targets past the lattice tables all fail here, and the driver then
// leaves the coefficients untouched.
bool elevates(int d1, int d2) {
  return d1 >= 0 && d1 < d2 && d2 <= LUM_MAX_DEGREE;
}

// Degree 0 is a constant: every position of the target takes it.
void fillConstant(int shape, int d2, double *coefficients) {
  double value = coefficients[0];
  for (int p = 0; p < lum_ShapeNodeCount(shape, d2); p++) coefficients[p] = value;
}

// Raises the degree one step at a time, n to n + 1. `step(n, read, write)` accumulates every lattice point of
// degree n + 1 (write(position)) from those of degree n (read(position)); the work array, in the node order
// of degree n + 1, then replaces the first coefficients.
template <typename Step> void elevate(int shape, int d1, int d2, double *coefficients, Step step) {
  if (!elevates(d1, d2)) return;
  // A constant has every Bézier coefficient equal to it, so no stepping is needed.
  if (d1 == 0) return fillConstant(shape, d2, coefficients);
  double work[MAX_COEFFICIENTS];
  for (int n = d1; n < d2; n++) {
    const int *below = LatticeNodeIndex(shape, n), *above = LatticeNodeIndex(shape, n + 1);
    int count = lum_ShapeNodeCount(shape, n + 1);
    // The step only adds into its targets with +=, so the work array must start at zero for each
    // degree.
    memset(work, 0, sizeof work);
    step(
        n, [&](int p) { return coefficients[below[p]]; }, [&](int p) -> double & { return work[above[p]]; });
    // At the last step count is the node count of degree d2, which is why the caller's array needs
    // room for that many.
    memcpy(coefficients, work, static_cast<size_t>(count) * sizeof(double));
  }
}

} // namespace

void lum_ElevateDegreeTri(int d1, int d2, double *coefficients) {
  elevate(LUM_TRI, d1, d2, coefficients, [](int n, auto read, auto write) {
    const double m = n + 1;
    for (int i = 0; i <= n + 1; i++)
      for (int j = 0; j <= n + 1 - i; j++) {
        int k = n + 1 - i - j;
        double &target = write(posTri(n + 1, i, j, k));
        // For 1 to 2 at (1, 1, 0): half the coefficient at (0, 1, 0) plus half the one at (1, 0,
        // 0).
        if (i > 0) target += (i / m) * read(posTri(n, i - 1, j, k));
        if (j > 0) target += (j / m) * read(posTri(n, i, j - 1, k));
        if (k > 0) target += (k / m) * read(posTri(n, i, j, k - 1));
      }
  });
}

void lum_ElevateDegreeQua(int d1, int d2, double *coefficients) {
  elevate(LUM_QUA, d1, d2, coefficients, [](int n, auto read, auto write) {
    const double m = n + 1;
    auto alpha = [m](int i) { return i / m; };
    auto beta = [m](int i) { return (m - i) / m; };
    for (int i = 0; i <= n + 1; i++)
      for (int j = 0; j <= n + 1; j++) {
        double &target = write(posQua(n + 1, i, j));
        // For 1 to 2 (m = 2) at (1, 0), the first two terms give 0.5 c(0, 0) + 0.5 c(1, 0).
        if (i > 0 && j <= n) target += alpha(i) * beta(j) * read(posQua(n, i - 1, j));
        if (i <= n && j <= n) target += beta(i) * beta(j) * read(posQua(n, i, j));
        if (i > 0 && j > 0) target += alpha(i) * alpha(j) * read(posQua(n, i - 1, j - 1));
        if (i <= n && j > 0) target += beta(i) * alpha(j) * read(posQua(n, i, j - 1));
      }
  });
}

void lum_ElevateDegree(EntTyp typ, int d1, int d2, double *coefficients) {
  if (d1 >= d2) return;
  int shape = lum_Typ2Shape(typ), degree = lum_Typ2Deg(typ);
  if (degree < 1) return; // degree 1..4 codes only
  if (shape == LUM_TRI) lum_ElevateDegreeTri(d1, d2, coefficients);
  if (shape == LUM_QUA) lum_ElevateDegreeQua(d1, d2, coefficients);
}

double *lum_NewCoefficientArray(int d, EntTyp typ, int n) {
  int shape = lum_Typ2Shape(typ);
  // Any other kind gets a one-double allocation in place of an error.
  if (shape != LUM_TRI && shape != LUM_QUA) return lum_NewArray<double>(1);
  if (d < 0 || d > LUM_MAX_DEGREE) {
    lum_ErrPrintf("wrong degree in input\n");
    return nullptr;
  }
  // A negative n counts as 0, which gives a single block.
  size_t count = static_cast<size_t>(lum_ShapeNodeCount(shape, d)) * (static_cast<size_t>(n < 0 ? 0 : n) + 1);
  return lum_NewArray<double>(count);
}
