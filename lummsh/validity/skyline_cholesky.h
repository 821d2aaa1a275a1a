// Cholesky factorisation L L^T of a symmetric positive definite matrix in profile (skyline) storage, and
// the solve with that factor, in the LAPACK calling style (every argument by address).
//
// Storage by rows of the lower triangle: row i (1-based) keeps WIDTH(i) entries, from column i - WIDTH(i) + 1
// through the diagonal, which comes last; the rows follow one another in A. WIDTH(1) = 1 and 1 <= WIDTH(i)
// <= i. The factor has the same profile and replaces A in place. INFO: 0 success, -k the k-th argument is
// invalid (-3 a WIDTH entry out of range, -2 also when `size` is below the sum of the widths), k > 0 the
// leading minor of order k is not positive definite. `size` is the length of A: negative is an error, 0
// means nothing to do. Nothing is printed and nothing allocated.
#pragma once

// A becomes L. On a non-positive pivot at row k, INFO = k, that row's diagonal slot holds the pivot value,
// rows 1..k-1 are factored and later rows unchanged.
void SkylineCholeskyFactor(const int *N, const int *size, const int *WIDTH, double *A, int *INFO);
// B (LDB x NRHS, column-major) becomes the solution of (L L^T) X = B, L the factor in A.
void SkylineCholeskySolve(const int *N, const int *size, const int *WIDTH, const int *NRHS, const double *A,
                          double *B, const int *LDB, int *INFO);
