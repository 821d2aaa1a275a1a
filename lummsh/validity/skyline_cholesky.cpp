#include "lummsh/validity/skyline_cholesky.h"

#include <cmath>
#include <cstddef>

namespace {

// 0 when the profile is valid and fits in `size` entries; -3 for a width out of range, -2 when it does not
// fit.
int checkProfile(int n, int size, const int *width) {
  long long total = 0;
  for (int i = 1; i <= n; i++) {
    int w = width[i - 1];
    if (w < 1 || w > i) return -3;
    total += w;
  }
  return total > size ? -2 : 0;
}

// Row i of the profile: its first column and the position of its first entry (both 1-based row numbering,
// 0-based position). Rows are walked in order, so `start` follows from the previous row.
struct Row {
  int first;
  std::ptrdiff_t start;
};

// Row k < i, found by walking back from row i over the widths of the rows between.
Row rowBefore(const int *width, int i, const Row &rowI, int k) {
  std::ptrdiff_t start = rowI.start;
  for (int r = i - 1; r >= k; r--) start -= width[r - 1];
  return {k - width[k - 1] + 1, start};
}

} // namespace

void SkylineCholeskyFactor(const int *N, const int *size, const int *WIDTH, double *A, int *INFO) {
  *INFO = 0;
  if (*N < 0) {
    *INFO = -1;
    return;
  }
  if (*size < 0) {
    *INFO = -2;
    return;
  }
  if (*size == 0 || *N == 0) return;
  if ((*INFO = checkProfile(*N, *size, WIDTH)) != 0) return;

  // Row by row: the off-diagonal entries of row i from the rows above it, then its pivot. A failing row
  // leaves the later rows untouched.
  Row row{1, 0};
  for (int i = 1; i <= *N; i++) {
    if (i > 1) row = {i - WIDTH[i - 1] + 1, row.start + WIDTH[i - 2]};
    double *Li = A + row.start; // Li[k - first] = L(i, k) for k in first..i
    if (row.first < i) {
      Row rowK = rowBefore(WIDTH, i, row, row.first);
      for (int k = row.first; k < i; k++) {
        if (k > row.first) rowK = {k - WIDTH[k - 1] + 1, rowK.start + WIDTH[k - 2]};
        const double *Lk = A + rowK.start;
        double sum = Li[k - row.first];
        for (int l = row.first > rowK.first ? row.first : rowK.first; l < k; l++)
          sum -= Li[l - row.first] * Lk[l - rowK.first];
        Li[k - row.first] = sum / Lk[k - rowK.first];
      }
    }
    double s = 0.0;
    for (int k = row.first; k < i; k++) s += Li[k - row.first] * Li[k - row.first];
    double *diagonal = Li + (i - row.first);
    double d = *diagonal - s;
    if (d <= 0.0) {
      *diagonal = d;
      *INFO = i;
      return;
    }
    *diagonal = std::sqrt(d);
  }
}

void SkylineCholeskySolve(const int *N, const int *size, const int *WIDTH, const int *NRHS, const double *A,
                          double *B, const int *LDB, int *INFO) {
  *INFO = 0;
  const int n = *N;
  if (n < 0) {
    *INFO = -1;
    return;
  }
  if (*size < 0) {
    *INFO = -2;
    return;
  }
  if (*NRHS < 0) {
    *INFO = -4;
    return;
  }
  if (*LDB < (n > 1 ? n : 1)) {
    *INFO = -7;
    return;
  }
  if (n == 0 || *size == 0 || *NRHS == 0) return;
  if ((*INFO = checkProfile(n, *size, WIDTH)) != 0) return;

  for (int r = 0; r < *NRHS; r++) {
    double *y = B + static_cast<std::ptrdiff_t>(r) * *LDB; // y[i - 1] = B(i, r)
    // Forward: L y = b.
    std::ptrdiff_t start = 0;
    for (int i = 1; i <= n; i++) {
      if (i > 1) start += WIDTH[i - 2];
      int first = i - WIDTH[i - 1] + 1;
      const double *Li = A + start; // Li[k - first] = L(i, k)
      double sum = y[i - 1];
      for (int k = first; k < i; k++) sum -= Li[k - first] * y[k - 1];
      y[i - 1] = sum / Li[i - first];
    }
    // Backward: L^T x = y, row i of L spreading x(i) over the columns of its profile.
    for (int i = n; i >= 1; i--) {
      int first = i - WIDTH[i - 1] + 1;
      const double *Li = A + start;
      y[i - 1] /= Li[i - first];
      for (int k = first; k < i; k++) y[k - 1] -= Li[k - first] * y[i - 1];
      if (i > 1) start -= WIDTH[i - 2];
    }
  }
}
