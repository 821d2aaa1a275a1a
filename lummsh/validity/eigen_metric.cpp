/*
 * Eigen-decomposes packed symmetric 2x2 and 3x3 matrices with no allocation. Eigen2d divides the
 * matrix by its largest entry, solves the quadratic in closed form and puts the eigenvalue of
 * smaller magnitude first. Eigen3d returns zeros and identity rows for a null matrix. Otherwise it
 * uses the cofactor determinant to send regular matrices to Eigen3dQL and singular ones to
 * Eigen3dCubic. Eigen3dQL makes the matrix tridiagonal with one Householder reflection, then runs
 * implicitly shifted QL sweeps whose rotations, gathered in the rows of Z, become the
 * eigenvectors.
 */
#include "lummsh/validity/eigen_metric.h"

#include "lummsh/validity/eigen_support.h"

#include <cmath>

int Eigen2d(const double m[3], double eigenvalues[2], double eigenvectors[4]) {
  // Scale by the entry of largest magnitude (with its sign), so that it becomes +1.
  double s = eigen::largestEntry(m, 3);
  if (std::fabs(s) < 1e-300) {
    eigen::zeroAndIdentity(2, eigenvalues, eigenvectors);
    return 2;
  }
  double a = m[0] / s, b = m[1] / s, c = m[2] / s;
  // dd = (a - c)^2 + 4b^2 = (lambda+ - lambda-)^2 is never negative; m = {2, 1, 2} gives s = 2, a
  // = c = 1, b = 0.5, dd = 1.
  double dd = 4.0 * b * b + (a - c) * (a - c);
  // A tiny dd forces b near 0 and a near c, and the largest entry is 1, so both are 1: {3, 0, 3}
  // yields eigenvalues 3, 3.
  if (std::fabs(dd) < 1e-24) {
    eigen::zeroAndIdentity(2, eigenvalues, eigenvectors);
    eigenvalues[0] = eigenvalues[1] = s;
    return 1;
  }
  double r = std::sqrt(dd);
  double lambdaMinus = 0.5 * (a + c - r), lambdaPlus = 0.5 * (a + c + r);
  // From the first row of A - lambda+ I; when b = 0 and a = lambda+ it vanishes and the second row
  // supplies the vector instead.
  double vx = -b, vy = a - lambdaPlus;
  if (vx * vx + vy * vy < 1e-30) {
    vx = lambdaPlus - c;
    vy = b;
  }
  double length = std::sqrt(vx * vx + vy * vy);
  vx /= length;
  vy /= length;
  // The eigenvalue of smaller magnitude first.
  if (std::fabs(lambdaPlus) > std::fabs(lambdaMinus)) {
    // For {2, 1, 2}: lambda- = 0.5, lambda+ = 1.5, v = (-0.707, -0.707); the rows become (0.707,
    // -0.707) for 1 and v for 3.
    eigenvalues[0] = lambdaMinus * s;
    eigenvalues[1] = lambdaPlus * s;
    eigen::setRow2(eigenvectors, 0, -vy, vx);
    eigen::setRow2(eigenvectors, 1, vx, vy);
  } else {
    eigenvalues[0] = lambdaPlus * s;
    eigenvalues[1] = lambdaMinus * s;
    eigen::setRow2(eigenvectors, 0, vx, vy);
    eigen::setRow2(eigenvectors, 1, -vy, vx);
  }
  return 1;
}

int Eigen3d(const double m[6], double eigenvalues[3], double eigenvectors[9]) {
  if (eigen::largestMagnitude(m, 6) < 1e-100) {
    eigen::zeroAndIdentity(3, eigenvalues, eigenvectors);
    return 1;
  }
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
  // Cofactor expansion along the first row, with a = m11, b = m12, c = m13, d = m22, e = m23, f =
  // m33.
  double det = a * (d * f - e * e) + b * (e * c - b * f) + c * (b * e - d * c);
  // A determinant that survives the scaling by 0.001 marks a regular matrix; zero (or NaN) a singular one.
  if (std::fabs(det) * 0.001 > 0.0) return Eigen3dQL(m, eigenvalues, eigenvectors);
  return Eigen3dCubic(m, eigenvalues, eigenvectors);
}

int Eigen3dQL(const double m[6], double eigenvalues[3], double eigenvectors[9]) {
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
  double Z[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  double D[3], E[3] = {0.0, 0.0, 0.0};

  // Householder reflection I - u u^T / h on rows and columns 1, 2 makes the matrix tridiagonal.
  double h = b * b + c * c;
  // g takes the sign opposite to b so that u1 = b - g adds magnitudes; h - g b then equals |u|^2 /
  // 2.
  double g = std::sqrt(h);
  if (b > 0.0) g = -g;
  E[0] = g;
  h -= g * b;
  if (h > 0.0) {
    double u1 = b - g;
    // p = A' u for the lower 2x2 block; the block becomes A' - q u^T - u q^T.
    double p1 = d * u1 + e * c, p2 = e * u1 + f * c;
    double K = (u1 * p1 + c * p2) / (2.0 * h * h);
    double q1 = p1 / h - K * u1, q2 = p2 / h - K * c;
    D[0] = a;
    D[1] = d - 2.0 * q1 * u1;
    D[2] = f - 2.0 * q2 * c;
    E[1] = e - q1 * c - u1 * q2;
    Z[1][1] = 1.0 - u1 * u1 / h;
    Z[1][2] = Z[2][1] = -u1 * c / h;
    Z[2][2] = 1.0 - c * c / h;
  } else {
    D[0] = a;
    D[1] = d;
    D[2] = f;
    E[1] = e;
  }

  // QL iterations with implicit shifts; the last diagonal entry needs none of its own.
  for (int l = 0; l < 2; l++) {
    for (int iteration = 0;;) {
      int mm = l;
      // E[2] stays zero, so the scan stops at mm = 2 at the latest; E[mm] counts as zero when
      // adding it leaves its neighbours' sum unchanged.
      for (; mm < 2; mm++) {
        double dd = std::fabs(D[mm]) + std::fabs(D[mm + 1]);
        if (std::fabs(E[mm]) + dd == dd) break;
      }
      if (mm == l) break;
      if (++iteration > 30) {
        eigen::storeRows(D, Z, eigenvalues, eigenvectors);
        return -1;
      }
      g = (D[l + 1] - D[l]) / (2.0 * E[l]);
      double r = std::sqrt(g * g + 1.0);
      // Choosing g + r or g - r by the sign of g keeps the denominator away from cancellation.
      g = D[mm] - D[l] + E[l] / (g > 0.0 ? g + r : g - r);
      double sn = 1.0, cs = 1.0, p = 0.0;
      for (int i = mm - 1; i >= l; i--) {
        double ff = sn * E[i], bb = cs * E[i];
        if (std::fabs(ff) > std::fabs(g)) {
          cs = g / ff;
          r = std::sqrt(cs * cs + 1.0);
          E[i + 1] = ff * r;
          sn = 1.0 / r;
          cs *= sn;
        } else if (g != 0.0) {
          sn = ff / g;
          r = std::sqrt(sn * sn + 1.0);
          E[i + 1] = g * r;
          cs = 1.0 / r;
          sn *= cs;
        } else { // ff = g = 0: nothing to rotate
          E[i + 1] = 0.0;
          sn = 0.0;
          cs = 1.0;
        }
        g = D[i + 1] - p;
        r = (D[i] - g) * sn + 2.0 * cs * bb;
        p = sn * r;
        D[i + 1] = g + p;
        g = cs * r - bb;
        // The same rotation on rows i and i + 1 of Z keeps row k matched to D[k].
        for (int k = 0; k < 3; k++) {
          double t = Z[i + 1][k];
          Z[i + 1][k] = sn * Z[i][k] + cs * t;
          Z[i][k] = cs * Z[i][k] - sn * t;
        }
      }
      D[l] -= p;
      E[l] = g;
      E[mm] = 0.0;
    }
  }
  eigen::storeRows(D, Z, eigenvalues, eigenvectors);
  return 1;
}
