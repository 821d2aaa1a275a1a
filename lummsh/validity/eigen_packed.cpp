/*
 * Copies the packed rows into the upper triangle of a column-major array and hands it to LAPACK's
 * DSYEV. DSYEV overwrites the array with eigenvector columns and returns INFO. EIGEN3 prints
 * diagnostics when INFO is not zero.
 */
#include "lummsh/validity/eigen_packed.h"

#include "lummsh/core/core.h"

#include <cstddef>

extern "C" {
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda, double *w,
            double *work, const int *lwork, int *info, size_t jobzLength, size_t uploLength);
}

namespace {

// The upper triangle of the N x N column-major Z from the packed rows; DSYEV does not read the lower one.
template <int N> int packedEigen(const double *M, double *W, double *Z) {
  int packed = 0;
  for (int row = 0; row < N; row++)
    for (int col = row; col < N; col++) Z[row + N * col] = M[packed++];
  // 34 N doubles, above DSYEV's minimum workspace of 3N - 1.
  constexpr int lwork = (32 + 2) * N;
  double work[lwork];
  const int n = N, lda = N, lw = lwork;
  int info = 0;
  // "V" asks for eigenvectors and "U" for the upper triangle; the trailing 1, 1 are the hidden
  // lengths of the two character arguments.
  dsyev_("V", "U", &n, Z, &lda, W, work, &lw, &info, 1, 1);
  return info;
}

} // namespace

int EIGEN2(const double M[3], double W[2], double Z[4]) {
  return packedEigen<2>(M, W, Z);
}

int EIGEN3(const double M[6], double W[3], double Z[9]) {
  int info = packedEigen<3>(M, W, Z);
  if (info != 0) {
    lum_Printf("   ## ERROR: EIGEN3: CANNOT COMPUTE EIGENVALUES \n");
    // %.17g prints each entry with enough digits to reproduce the double exactly.
    lum_Printf("      HESSIAN/METRIC  %.17g %.17g %.17g %.17g %.17g %.17g\n", M[0], M[1], M[2], M[3], M[4],
               M[5]);
  }
  return info;
}
