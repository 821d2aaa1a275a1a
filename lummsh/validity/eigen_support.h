// Small helpers shared by the eigen routines of this folder.
#pragma once

#include <cmath>

namespace eigen {

// The first entry of largest magnitude, with its sign: a later entry replaces it only when strictly larger.
inline double largestEntry(const double *m, int n) {
  int largest = 0;
  for (int k = 1; k < n; k++)
    if (std::fabs(m[k]) > std::fabs(m[largest])) largest = k;
  return m[largest];
}

inline double largestMagnitude(const double *m, int n) {
  return std::fabs(largestEntry(m, n));
}

// Eigenvalues 0 and identity rows: the neutral answer of every routine.
inline void zeroAndIdentity(int n, double *eigenvalues, double *eigenvectors) {
  for (int i = 0; i < n; i++) {
    eigenvalues[i] = 0.0;
    for (int k = 0; k < n; k++) eigenvectors[n * i + k] = i == k ? 1.0 : 0.0;
  }
}

inline void setRow2(double *eigenvectors, int row, double x, double y) {
  eigenvectors[2 * row] = x;
  eigenvectors[2 * row + 1] = y;
}

inline void storeRows(const double D[3], const double Z[3][3], double *eigenvalues, double *eigenvectors) {
  for (int i = 0; i < 3; i++) {
    eigenvalues[i] = D[i];
    for (int k = 0; k < 3; k++) eigenvectors[3 * i + k] = Z[i][k];
  }
}

inline void cross(const double u[3], const double v[3], double out[3]) {
  out[0] = u[1] * v[2] - u[2] * v[1];
  out[1] = u[2] * v[0] - u[0] * v[2];
  out[2] = u[0] * v[1] - u[1] * v[0];
}

inline double norm2(const double v[3]) {
  return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// v / |v| into out; a null vector is copied as it is.
inline void normalise(const double v[3], double *out) {
  double length = std::sqrt(norm2(v));
  double scale = length > 0.0 ? 1.0 / length : 1.0;
  for (int k = 0; k < 3; k++) out[k] = v[k] * scale;
}

} // namespace eigen
