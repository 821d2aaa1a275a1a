// Packed symmetric eigen-decomposition through LAPACK's DSYEV, in the LAPACK calling style (arguments by
// address, column-major arrays).
//
// M is packed m11 m12 m22 or m11 m12 m13 m22 m23 m33; W receives the eigenvalues in ascending order and Z the
// orthonormal eigenvectors, column j (doubles N*j .. N*j + N - 1) belonging to W(j). Both return DSYEV's
// INFO (0 on success); EIGEN3 also prints its error lines when the decomposition fails.
#pragma once

int EIGEN2(const double M[3], double W[2], double Z[4]);
int EIGEN3(const double M[6], double W[3], double Z[9]);
