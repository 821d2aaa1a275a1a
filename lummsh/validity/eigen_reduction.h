// Simultaneous reduction of two 2-D metrics (packed m11 m12 m22).
//
// The eigenvectors e1, e2 of N = M1^-1 M2 diagonalise both metrics; the reduced metric takes along each of
// them the larger of the two metrics' values, max(q_M1(e), q_M2(e)) with q_M(x, y) = m11 x^2 + 2 m12 x y +
// m22 y^2, and is transformed back: E^-T diag(h1, h2) E^-1 for E = [e1 e2]. Pure functions, no allocation;
// warnings and errors go to standard error.
#pragma once

// Eigen-decomposition of a general 2x2 matrix n (row by row), eigenvector k in row k (the rows are not
// orthogonal). 0 two distinct real eigenvalues (smaller magnitude first), 1 equal ones (identity rows), 2 a
// null matrix (zeros, identity), -1 complex eigenvalues (error lines, zeros and identity rows).
int EigenMat2d(const double n[4], double eigenvalues[2], double eigenvectors[4]);

// 1 out = m1 (also for a null m2), 2 out = m2, 3 the reduced metric; 0 when m1 is rejected (determinant below
// 1e-100, warning printed) and out is left untouched.
int simReduction(const double m1[3], const double m2[3], double out[3]);
// The same with its own eigen-decomposition and a stricter check: 1 out written, 0 m1 rejected (determinant
// below 1e-18, error printed) with out untouched.
int simReductionDirect(const double m1[3], const double m2[3], double out[3]);
