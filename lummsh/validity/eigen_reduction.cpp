#include "lummsh/validity/eigen_reduction.h"

#include "lummsh/core/core.h"
#include "lummsh/validity/eigen_support.h"

#include <cmath>

namespace {

double valueAlong(const double m[3], double x, double y) {
  return m[0] * x * x + 2.0 * m[1] * x * y + m[2] * y * y;
}

// The larger of two values; a value that is not a number is ignored.
double larger(double u, double v) {
  return std::isnan(u) ? v : std::isnan(v) ? u : u > v ? u : v;
}

// E^-T diag(h1, h2) E^-1 for E with the columns e1, e2, where hk is the larger metric value along ek.
void reduced(const double m1[3], const double m2[3], const double e1[2], const double e2[2], double out[3]) {
  double h1 = larger(valueAlong(m1, e1[0], e1[1]), valueAlong(m2, e1[0], e1[1]));
  double h2 = larger(valueAlong(m1, e2[0], e2[1]), valueAlong(m2, e2[0], e2[1]));
  double D = e1[0] * e2[1] - e1[1] * e2[0];
  double D2 = D * D;
  out[0] = (h1 * e2[1] * e2[1] + h2 * e1[1] * e1[1]) / D2;
  out[1] = -(h1 * e2[0] * e2[1] + h2 * e1[0] * e1[1]) / D2;
  out[2] = (h1 * e2[0] * e2[0] + h2 * e1[0] * e1[0]) / D2;
}

void copyMetric(const double from[3], double to[3]) {
  for (int k = 0; k < 3; k++) to[k] = from[k];
}

// N = M1^-1 M2, row by row; false, after the rejection message and the metric on standard error, when the
// determinant of m1 is below `threshold` (singular, indefinite or negative).
bool relativeMatrix(const double m1[3], const double m2[3], double threshold, const char *rejection,
                    double N[4]) {
  double det1 = m1[0] * m1[2] - m1[1] * m1[1];
  if (det1 < threshold) {
    lum_ErrPrintf("%s", rejection);
    lum_ErrPrintf("\t M = [%12.8e %12.8e %12.8e] with det = %12.8e\n", m1[0], m1[1], m1[2], det1);
    return false;
  }
  double inverse = 1.0 / det1;
  N[0] = inverse * (m1[2] * m2[0] - m1[1] * m2[1]);
  N[1] = inverse * (m1[2] * m2[1] - m1[1] * m2[2]);
  N[2] = inverse * (m1[0] * m2[1] - m1[1] * m2[0]);
  N[3] = inverse * (m1[0] * m2[2] - m1[1] * m2[1]);
  return true;
}

// (x, y) / |(x, y)|.
void unitVector(double x, double y, double *out) {
  double length = std::sqrt(x * x + y * y);
  out[0] = x / length;
  out[1] = y / length;
}

} // namespace

int EigenMat2d(const double n[4], double eigenvalues[2], double eigenvectors[4]) {
  double s = eigen::largestEntry(n, 4);
  if (std::fabs(s) < 1e-300) {
    eigen::zeroAndIdentity(2, eigenvalues, eigenvectors);
    return 2;
  }
  double a = n[0] / s, b = n[1] / s, c = n[2] / s, d = n[3] / s;
  double dd = 4.0 * b * c + (a - d) * (a - d);
  if (std::fabs(dd) < 1e-12) {
    eigen::zeroAndIdentity(2, eigenvalues, eigenvectors);
    eigenvalues[0] = eigenvalues[1] = s;
    return 1;
  }
  if (dd < 0.0) {
    lum_Printf("  ## ERROR: N is always diag in IR => dd = %le must be > 0", dd);
    lum_Printf("  For matrix = [%le %le %le %le]  nromalized to [%le %le %le %le]\n", n[0], n[1], n[2], n[3],
               a, b, c, d);
    eigen::zeroAndIdentity(2, eigenvalues, eigenvectors);
    return -1;
  }
  double r = std::sqrt(dd);
  double lambda[2] = {0.5 * (a + d - r), 0.5 * (a + d + r)};
  double v[2][2];
  for (int k = 0; k < 2; k++) {
    double x1 = -b, y1 = a - lambda[k], x2 = lambda[k] - d, y2 = c;
    if (x1 * x1 + y1 * y1 > x2 * x2 + y2 * y2)
      unitVector(x1, y1, v[k]);
    else
      unitVector(x2, y2, v[k]);
  }
  int first = std::fabs(lambda[0]) > std::fabs(lambda[1]) ? 1 : 0;
  for (int row = 0; row < 2; row++) {
    int k = row == 0 ? first : 1 - first;
    eigenvalues[row] = lambda[k] * s;
    eigen::setRow2(eigenvectors, row, v[k][0], v[k][1]);
  }
  return 0;
}

int simReduction(const double m1[3], const double m2[3], double out[3]) {
  double N[4], eigenvalues[2], rows[4];
  if (!relativeMatrix(m1, m2, 1e-100, "\n  ## WARNING simReduction : A huge metric is treated !\n", N))
    return 0;
  switch (EigenMat2d(N, eigenvalues, rows)) {
  case 1: // m2 = lambda m1
    if (eigenvalues[0] <= 1.0) {
      copyMetric(m1, out);
      return 1;
    }
    copyMetric(m2, out);
    return 2;
  case 2: // m2 = 0: m1 is the larger everywhere
    copyMetric(m1, out);
    return 1;
  case 0:
    reduced(m1, m2, rows, rows + 2, out);
    return 3;
  default:
    return 0;
  }
}

int simReductionDirect(const double m1[3], const double m2[3], double out[3]) {
  double N[4];
  if (!relativeMatrix(m1, m2, 1e-18, "\n  ## ERROR simReduction : A non positive metric is treated !\n", N))
    return 0;
  double r = std::sqrt(std::fabs(4.0 * N[1] * N[2] + (N[0] - N[3]) * (N[0] - N[3])));
  double lambdaPlus = 0.5 * (N[0] + N[3] + r);
  // Equal eigenvalues (also a negative lambda+, and 0 / 0 for a null m2): one metric is a multiple of the
  // other.
  if (!(r / lambdaPlus >= 1e-6)) {
    copyMetric(lambdaPlus <= 1.0 ? m1 : m2, out);
    return 1;
  }
  double lambdaMinus = 0.5 * (N[0] + N[3] - r);
  double v[2][2];
  const double lambdas[2] = {lambdaPlus, lambdaMinus};
  for (int k = 0; k < 2; k++) {
    double x = -N[1], y = N[0] - lambdas[k];
    if (x * x + y * y < 1e-12) {
      x = lambdas[k] - N[3];
      y = N[2];
    }
    unitVector(x, y, v[k]);
  }
  reduced(m1, m2, v[0], v[1], out);
  return 1;
}
