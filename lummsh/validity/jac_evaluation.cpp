// De Casteljau evaluation of Jacobian Bézier nets at one point.
//
// Every step forms b*(1 - s) + b'*s (tensor directions) or the barycentric sum in the order u, v, w, t.
// The barycentric reductions run in place: level a + 1 overwrites level a entry by entry in ascending
// (i, j, k) order, which reads only entries not yet overwritten, so the scratch holds one level, (n+1)^2 or
// (n+1)^3 doubles instead of every level. The scratch is one heap buffer per thread, grown when needed,
// never a large array on a worker's stack.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "lummsh/validity/jacobians.h"

namespace {

double *scratch(size_t n) {
  thread_local std::vector<double> buffer;
  if (buffer.size() < n) buffer.resize(n);
  return buffer.data();
}

// One tensor direction: for r = n down to 1 and i < r, b(i) = b(i)(1 - s) + b(i+1) s, where b(i) is the run
// of `width` values starting at i * stride (all the lines across the remaining directions at once).
void reduceAxis(double *b, int n, size_t stride, size_t width, double s) {
  const double r = 1.0 - s;
  for (int m = n; m >= 1; m--)
    for (int i = 0; i < m; i++)
      for (size_t x = 0; x < width; x++)
        b[i * stride + x] = b[i * stride + x] * r + b[(i + 1) * stride + x] * s;
}

} // namespace

double lum_EvaluateJacOnQuadrilateral(const double *net, int n, double u, double v) {
  return lum_GuardValue<double>("lum_EvaluateJacOnQuadrilateral", std::nan(""), [&]() -> double {
    const size_t N = (size_t)n + 1;
    double *b = scratch(N * N);
    for (int i = 0; i <= n; i++)
      for (int j = 0; j <= n; j++) b[i * N + j] = net[posQua(n, i, j)];
    reduceAxis(b, n, N, N, u);
    reduceAxis(b, n, 1, 1, v);
    return b[0];
  });
}

double lum_EvaluateJacOnHexahedra(const double *net, int n, double u, double v, double w) {
  return lum_GuardValue<double>("lum_EvaluateJacOnHexahedra", std::nan(""), [&]() -> double {
    const size_t N = (size_t)n + 1;
    double *b = scratch(N * N * N);
    for (int i = 0; i <= n; i++)
      for (int j = 0; j <= n; j++)
        for (int k = 0; k <= n; k++) b[(i * N + j) * N + k] = net[posHex(n, i, j, k)];
    reduceAxis(b, n, N * N, N * N, u);
    reduceAxis(b, n, N, N, v);
    reduceAxis(b, n, 1, 1, w);
    return b[0];
  });
}

double lum_EvaluateJacOnTrinagle(const double *net, int n, double u, double v, double w) {
  return lum_GuardValue<double>("lum_EvaluateJacOnTrinagle", std::nan(""), [&]() -> double {
    const double s = (u + v) + w;
    if (std::fabs(s - 1) > 0.0001) {
      lum_Printf("ERROR lum_EvaluateJacOnTrinagle : u = %f, v = %f, w = %f \n", u, v, w);
      lum_Printf("ERROR u + v + w = %f \n", s);
      lum_Printf("ERROR u + v + w should be equal to 1 \n");
      return std::nan("");
    }
    const size_t N = (size_t)n + 1;
    double *b = scratch(N * N);
    for (int i = 0; i <= n; i++)
      for (int j = 0; j <= n - i; j++) b[i * N + j] = net[posTri(n, i, j, n - i - j)];
    for (int a = 0; a < n; a++) {
      const int m = n - 1 - a;
      for (int i = 0; i <= m; i++)
        for (int j = 0; j <= m - i; j++)
          b[i * N + j] = (u * b[(i + 1) * N + j] + v * b[i * N + j + 1]) + w * b[i * N + j];
    }
    return b[0];
  });
}

double lum_EvaluateJacOnTetrahedra(const double *net, int n, double u, double v, double w, double t) {
  return lum_GuardValue<double>("lum_EvaluateJacOnTetrahedra", std::nan(""), [&]() -> double {
    const double s = ((u + v) + w) + t;
    if (std::fabs(s - 1) > 0.0001) {
      lum_Printf("ERROR lum_EvaluateJacOnTetrahedra : u = %f, v = %f, w = %f, t = %f \n", u, v, w, t);
      lum_Printf("ERROR u + v + w + t = %f \n", s);
      lum_Printf("ERROR u + v + w + t should be equal to 1 \n");
      return std::nan("");
    }
    const size_t N = (size_t)n + 1;
    double *b = scratch(N * N * N);
    auto at = [&](int i, int j, int k) -> double & { return b[(i * N + j) * N + k]; };
    for (int i = 0; i <= n; i++)
      for (int j = 0; j <= n - i; j++)
        for (int k = 0; k <= n - i - j; k++) at(i, j, k) = net[posTet(n, i, j, k, n - i - j - k)];
    for (int a = 0; a < n; a++) {
      const int m = n - 1 - a;
      for (int i = 0; i <= m; i++)
        for (int j = 0; j <= m - i; j++)
          for (int k = 0; k <= m - i - j; k++)
            at(i, j, k) =
                ((u * at(i + 1, j, k) + v * at(i, j + 1, k)) + w * at(i, j, k + 1)) + t * at(i, j, k);
    }
    return b[0];
  });
}

double lum_EvaluateJacOnPrism(const double *net, int n, double u1, double u2, double u3, double t) {
  return lum_GuardValue<double>("lum_EvaluateJacOnPrism", std::nan(""), [&]() -> double {
    const double s = (u1 + u2) + u3;
    if (std::fabs(s - 1) > 0.0001) {
      lum_Printf("ERROR lum_EvaluateJacOnPrism : u1 = %f, u2 = %f, u3 = %f \n", u1, u2, u3);
      lum_Printf("ERROR u1 + u2 + u3 = %f \n", s);
      lum_Printf("ERROR u1 + u2 + u3 should be equal to 1 \n");
      return std::nan("");
    }
    const size_t N = (size_t)n + 1;
    double *b = scratch(N * N * N);
    for (int l = 0; l <= n; l++) {
      double *q = b + l * N * N;
      for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n - i; j++) q[i * N + j] = net[posPri(n, i, j, n - i - j, l)];
      for (int a = 0; a < n; a++) {
        const int m = n - 1 - a;
        for (int i = 0; i <= m; i++)
          for (int j = 0; j <= m - i; j++)
            q[i * N + j] = (u1 * q[(i + 1) * N + j] + u2 * q[i * N + j + 1]) + u3 * q[i * N + j];
      }
    }
    reduceAxis(b, n, N * N, 1, t);
    return b[0];
  });
}
