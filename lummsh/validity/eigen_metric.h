// Eigen-decomposition of symmetric 2x2 and 3x3 metrics (packed m11 m12 m22 / m11 m12 m13 m22 m23 m33).
//
// Eigenvalues come back in an array of 2 or 3 doubles, unit eigenvectors one per row (row k, doubles 2k..
// or 3k.., belongs to eigenvalue k). Pure functions on fixed-size arrays: no allocation, no state. Eigen3d
// chooses by the determinant between a Householder + implicit QL method (regular matrices) and a scaled
// characteristic-cubic method (singular ones). Warnings of the cubic method go to standard error.
#pragma once

// 1 decomposed (the eigenvalue of smaller magnitude first), 2 all entries below 1e-300 (zeros, identity).
int Eigen2d(const double m[3], double eigenvalues[2], double eigenvectors[4]);

// 1 decomposed (also a null matrix: zeros and identity), 0 no method decomposed it (zeros and identity),
// -1 the QL iteration did not converge (partial results).
int Eigen3d(const double m[6], double eigenvalues[3], double eigenvectors[9]);
// Householder tridiagonalisation and QL with implicit shifts; eigenvalues unsorted. 1, or -1 when one
// eigenvalue needs more than 30 iterations.
int Eigen3dQL(const double m[6], double eigenvalues[3], double eigenvectors[9]);
// Roots of the characteristic cubic of the matrix scaled to unit largest entry, eigenvectors from cross
// products. When the root finder fails, prints the matrix and falls back to Eigen3dQL; 1 decomposed, 0
// neither method did (zeros and identity written).
int Eigen3dCubic(const double m[6], double eigenvalues[3], double eigenvectors[9]);

// Root kinds of the characteristic cubic.
enum LumRootKind : int {
  LUM_ROOTS_FAILED = 0,
  LUM_ROOTS_DISTINCT = 1,
  LUM_ROOTS_DOUBLE = 2,
  LUM_ROOTS_TRIPLE = 3
};

// Roots of X^3 + A2 X^2 + A1 X + A0, the characteristic cubic of the packed matrix n; the root kind (for a
// double root, roots 0 and 1 are equal and root 2 is simple), 0 on failure after a warning.
int Newton(const double n[6], double roots[3]);
// Unit eigenvectors (rows) of the packed matrix n for its roots of the given kind; 1, or 0 with identity rows
// and an error line for a kind other than 1, 2 or 3.
int Eigen3dVectors(int kind, const double n[6], const double roots[3], double eigenvectors[9]);
