// The characteristic-cubic path of the 3x3 metric decomposition: Newton's root finder and the eigenvectors
// built from cross products of the rows of n - lambda I.
#include "lummsh/validity/eigen_metric.h"

#include "lummsh/core/core.h"
#include "lummsh/validity/eigen_support.h"

#include <cmath>

namespace {

// The monic cubic X^3 + A2 X^2 + A1 X + A0; at evaluates it by Horner's scheme and slope gives its
// derivative.
struct Cubic {
  double A2, A1, A0;
  double at(double x) const { return ((x + A2) * x + A1) * x + A0; }
  double slope(double x) const { return (3.0 * x + 2.0 * A2) * x + A1; }
};

// n packs the symmetric matrix [a b c; b d e; c e f]; the coefficients are minus the trace, the
// sum of the principal 2x2 minors and minus the determinant, so the roots are the eigenvalues.
Cubic characteristic(const double n[6]) {
  const double a = n[0], b = n[1], c = n[2], d = n[3], e = n[4], f = n[5];
  return {-(a + d + f), a * d + a * f + d * f - b * b - c * c - e * e,
          a * (e * e - d * f) + b * (b * f - c * e) + c * (c * d - b * e)};
}

bool close(double u, double v) {
  // A relative test: u = 1 and v = 1.000004 pass, since 8e-6 < 2.000004e-5.
  return 2.0 * std::fabs(u - v) < 1e-5 * (std::fabs(u) + std::fabs(v));
}

int setRoots(double roots[3], double r0, double r1, double r2, int kind) {
  roots[0] = r0;
  roots[1] = r1;
  roots[2] = r2;
  return kind;
}

// Newton's iteration from the inflection point; the best iterate on success, false after a warning.
bool newtonRoot(const Cubic &P, double &root) {
  // The start is the inflection point, the root of P''; the iterate of smallest residual is kept
  // in case the iteration stalls.
  double x = -P.A2 / 3.0;
  double best = x, bestValue = std::fabs(P.at(x));
  for (int step = 0; step < 100; step++) {
    double next = x - P.at(x) / P.slope(x);
    double value = std::fabs(P.at(next));
    if (value < 1e-18) {
      root = next;
      return true;
    }
    if (value < bestValue) {
      best = next;
      bestValue = value;
    }
    // A relative step under 1e-7 counts as stalled; the best iterate is then accepted only if its
    // residual is at most 1e-12.
    double dist = std::fabs(next - x) / std::fabs(next);
    if (dist < 1e-7) {
      if (bestValue > 1e-12) {
        lum_ErrPrintf("\n  ## WARNING Newton : we haven't found a root !\n");
        lum_ErrPrintf("\t Best root = %12.8e\n", best);
        lum_ErrPrintf("\t P(X)  =  X^3 + %12.8e*X^2 + %12.8e*X + %12.8e => %12.8e\n", P.A2, P.A1, P.A0,
                      bestValue);
        lum_ErrPrintf("\t dist = %12.8e\n", dist);
        return false;
      }
      root = best;
      return true;
    }
    x = next;
  }
  if (bestValue > 1e-12) {
    lum_ErrPrintf("\n  ## WARNING Newton : we haven't converged in 100 iterations !\n");
    lum_ErrPrintf("\t     Best root = %12.8e\n", best);
    lum_ErrPrintf("\t     P(X)  =  X^3 + %12.8e*X^2 + %12.8e*X + %12.8e => %12.8e\n", P.A2, P.A1, P.A0,
                  bestValue);
    return false;
  }
  root = best;
  return true;
}

// The unit eigenvector of a simple root: the longest of the cross products of the rows of n - lambda I.
void simpleEigenvector(const double n[6], double lambda, double *out) {
  double r1[3] = {n[0] - lambda, n[1], n[2]}, r2[3] = {n[1], n[3] - lambda, n[4]},
         r3[3] = {n[2], n[4], n[5] - lambda};
  double u[3], v[3], w[3];
  eigen::cross(r1, r3, u);
  eigen::cross(r1, r2, v);
  eigen::cross(r2, r3, w);
  double nu = eigen::norm2(u), nv = eigen::norm2(v), nw = eigen::norm2(w);
  // For a simple eigenvalue every cross product of two rows is parallel to the eigenvector; taking
  // the longest avoids rows that are nearly parallel.
  eigen::normalise(nu > nv && nu > nw ? u : nv > nw ? v : w, out);
}

// Row 2 = row 0 x row 1, normalised.
void completeBasis(double eigenvectors[9], int first, int second, int target) {
  double product[3];
  eigen::cross(eigenvectors + 3 * first, eigenvectors + 3 * second, product);
  eigen::normalise(product, eigenvectors + 3 * target);
}

} // namespace

int Newton(const double n[6], double roots[3]) {
  const Cubic P = characteristic(n);
  // delta is the discriminant of P' = 3X^2 + 2 A2 X + A1; with no two separate critical points all
  // three roots are taken equal at -A2 / 3, e.g. the identity gives A2 = -3, A1 = 3, delta 0 and
  // root 1.
  double delta = (2.0 * P.A2) * (2.0 * P.A2) - 12.0 * P.A1;
  double eps = 1e-10 * (2.0 * P.A2) * (2.0 * P.A2);
  if (delta <= eps) {
    double x = -2.0 * P.A2 / 6.0;
    return setRoots(roots, x, x, x, LUM_ROOTS_TRIPLE);
  }

  // A double root sits at a critical point of P.
  double r = std::sqrt(delta);
  // x1 and x2 are the two critical points (-2 A2 +- r) / 6.
  double x1 = (r - 2.0 * P.A2) / 6.0, x2 = (-2.0 * P.A2 - r) / 6.0;
  bool atX1 = std::fabs(P.at(x1)) < 1e-15;
  if (atX1 || std::fabs(P.at(x2)) < 1e-15) {
    // The roots sum to -A2, so the simple root is -A2 - 2x.
    double x = atX1 ? x1 : x2, simple = -P.A2 - 2.0 * x;
    setRoots(roots, x, x, simple, LUM_ROOTS_DOUBLE);
    if (std::fabs(P.at(simple)) > 1e-12) {
      lum_ErrPrintf("\n  ## WARNING Newton : Problem with double root !\n");
      lum_ErrPrintf("\t X     = %12.8e(d) %12.8e\n", x, simple);
      lum_ErrPrintf("\t P'(X) = %12.8e*X^2 + %12.8e*X + %12.8e => %12.8e(d) %12.8e\n", 3.0, 2.0 * P.A2, P.A1,
                    P.slope(x), P.slope(simple));
      lum_ErrPrintf("\t P(X)  =  X^3 + %12.8e*X^2 + %12.8e*X + %12.8e => %12.8e(d) %12.8e\n", P.A2, P.A1,
                    P.A0, P.at(x), P.at(simple));
      return LUM_ROOTS_FAILED;
    }
    return LUM_ROOTS_DOUBLE;
  }

  double x;
  if (!newtonRoot(P, x)) return LUM_ROOTS_FAILED;

  // Deflate: X^2 + p X + q holds the other two roots.
  double p = P.A2 + x, q = x * p + P.A1;
  double disc = p * p - 4.0 * q;
  // Each double result puts the repeated root at indices 0 and 1 and the simple one at 2, which
  // Eigen3dVectors relies on.
  if (std::fabs(disc) < 1e-10 * p * p) return setRoots(roots, -0.5 * p, -0.5 * p, x, LUM_ROOTS_DOUBLE);
  if (disc < 0.0) {
    lum_ErrPrintf("\n  ## WARNING Newton : Only one real root !\n");
    lum_ErrPrintf("\t Root 1   = %12.8e\n", x);
    lum_ErrPrintf("\t P(X)\t  = X^3 + %12.8e*X^2 + %12.8e*X + %12.8e\n", P.A2, P.A1, P.A0);
    lum_ErrPrintf("\t P2(X)    = X^2 + %12.8e*X + %12.8e\n", p, q);
    lum_ErrPrintf("\t delta P2 = %12.8e  for eps = %12.8e\n", disc, 1e-10 * p * p);
    return LUM_ROOTS_FAILED;
  }
  double sq = std::sqrt(disc);
  // The quadratic's roots go to indices 0 and 2, with the Newton root at 1.
  setRoots(roots, -0.5 * (p + sq), x, 0.5 * (sq - p), LUM_ROOTS_DISTINCT);

  double R[3] = {std::fabs(P.at(roots[0])), std::fabs(P.at(roots[1])), std::fabs(P.at(roots[2]))};
  // Only a warning: the roots are still returned, and the Newton root's residual is not tested
  // here.
  if (R[0] > 1e-12 || R[2] > 1e-12) {
    lum_ErrPrintf("\n  ## WARNING Newton : Problem with obtained roots !\n");
    lum_ErrPrintf("\t Roots   = %12.8e %12.8e %12.8e\n", roots[0], roots[1], roots[2]);
    lum_ErrPrintf("\t P(Root) = %12.8e %12.8e %12.8e\n", R[0], R[1], R[2]);
    lum_ErrPrintf("\t P(X)    = X^3 + %12.8e*X^2 + %12.8e*X + %12.8e\n", P.A2, P.A1, P.A0);
  }

  // Merge roots that are equal to rounding, keeping the one of smaller residual.
  if (close(roots[0], roots[1])) {
    // The root with the smaller residual survives, and the merged pair is reported as double.
    double kept = R[1] > R[0] ? roots[0] : roots[1];
    return setRoots(roots, kept, kept, roots[2], LUM_ROOTS_DOUBLE);
  }
  if (close(roots[1], roots[2])) {
    double kept = R[1] > R[2] ? roots[2] : roots[1];
    return setRoots(roots, kept, kept, roots[0], LUM_ROOTS_DOUBLE);
  }
  if (close(roots[0], roots[2])) {
    double kept = R[0] > R[2] ? roots[2] : roots[0];
    return setRoots(roots, kept, kept, roots[1], LUM_ROOTS_DOUBLE);
  }
  return LUM_ROOTS_DISTINCT;
}

// Eigenvectors are rows of three consecutive doubles, in the order of the roots.
int Eigen3dVectors(int kind, const double n[6], const double roots[3], double eigenvectors[9]) {
  double unused[3];
  switch (kind) {
  case LUM_ROOTS_DISTINCT:
    simpleEigenvector(n, roots[0], eigenvectors);
    simpleEigenvector(n, roots[1], eigenvectors + 3);
    // Eigenvectors of distinct eigenvalues of a symmetric matrix are orthogonal, so the cross
    // product of the first two gives the third.
    completeBasis(eigenvectors, 0, 1, 2);
    return 1;
  case LUM_ROOTS_DOUBLE: {
    simpleEigenvector(n, roots[2], eigenvectors + 6);
    // The rows of n - lambda I span the plane orthogonal to lambda's eigenvector: the double eigenspace.
    double lambda = roots[2];
    double r1[3] = {n[0] - lambda, n[1], n[2]}, r2[3] = {n[1], n[3] - lambda, n[4]},
           r3[3] = {n[2], n[4], n[5] - lambda};
    double l1 = eigen::norm2(r1), l2 = eigen::norm2(r2), l3 = eigen::norm2(r3);
    eigen::normalise(l1 > l2 && l1 > l3 ? r1 : l2 > l3 ? r2 : r3, eigenvectors);
    // Row 1 = row 2 x row 0 completes an orthonormal basis of the double eigenspace.
    completeBasis(eigenvectors, 2, 0, 1);
    return 1;
  }
  case LUM_ROOTS_TRIPLE:
    // Any basis works for a triple root; the zero eigenvalues written into unused are discarded.
    eigen::zeroAndIdentity(3, unused, eigenvectors);
    return 1;
  default:
    lum_ErrPrintf("  ## ERROR: WRONG TYPE OF EIGENVALUES.\n");
    eigen::zeroAndIdentity(3, unused, eigenvectors);
    return 0;
  }
}

int Eigen3dCubic(const double m[6], double eigenvalues[3], double eigenvectors[9]) {
  // Dividing by the largest entry keeps the scaled entries within [-1, 1]; eigenvectors are
  // unchanged, and eigenvalues scale back at the end, e.g. diag(4, 2, 1) solves diag(1, 0.5, 0.25)
  // and multiplies its roots by 4.
  double largest = eigen::largestMagnitude(m, 6);
  // A matrix this small is taken as zero: zero eigenvalues and the identity basis.
  if (largest < 1e-100) {
    eigen::zeroAndIdentity(3, eigenvalues, eigenvectors);
    return 1;
  }
  double n[6], roots[3];
  double inverse = 1.0 / largest;
  for (int k = 0; k < 6; k++) n[k] = m[k] * inverse;
  int kind = Newton(n, roots);
  if (kind == LUM_ROOTS_FAILED) {
    // The metric, its scale and the scaled matrix go to standard output before falling back.
    lum_Printf(" MET  %le %le %le %le %le %le\n", m[0], m[1], m[2], m[3], m[4], m[5]);
    lum_Printf(" NRM  %le\n", largest);
    lum_Printf(" MAT  %le %le %le %le %le %le\n", n[0], n[1], n[2], n[3], n[4], n[5]);
    // The QL method answers where the root finder gave up; never leave the outputs unwritten.
    if (Eigen3dQL(m, eigenvalues, eigenvectors) == 1) return 1;
    eigen::zeroAndIdentity(3, eigenvalues, eigenvectors);
    return 0;
  }
  if (!Eigen3dVectors(kind, n, roots, eigenvectors)) {
    eigen::zeroAndIdentity(3, eigenvalues, eigenvectors);
    return 0;
  }
  for (int k = 0; k < 3; k++) eigenvalues[k] = roots[k] * largest;
  return 1;
}
