// Elements for the Jacobian tests: the 22 kinds with a driver, straight elements at their reference node
// positions under an affine map, curved ones by random node displacements, and the driver call on them.
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lummsh/kernels/bezier_kernels.h"
#include "lummsh/validity/validity.h"

namespace jactest {

struct Kind {
  EntTyp typ;
  int shape, degree;
  std::string name;
};

// The 22 kinds with a driver, in the order of the driver table.
inline std::vector<Kind> driverKinds() {
  static const EntTyp codes[] = {7,  10, 9,  11, 13, 14, 15, 16, 17, 18, 20,
                                 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32};
  std::vector<Kind> kinds;
  for (EntTyp t : codes) kinds.push_back({t, lum_Typ2Shape(t), lum_Typ2Degree(t), lum_Typ2Name(t)});
  return kinds;
}

inline bool isSurface(int shape) {
  return shape == LUM_TRI || shape == LUM_QUA;
}

// Reference position of node k of the kind (triangle and tetrahedron by their last barycentrics, prism by
// its triangle barycentrics and layer, pyramid base [0,1]^2 with the apex over vertex 0).
inline std::array<double, 3> referencePoint(int shape, int d, const int *p) {
  const double q = d;
  switch (shape) {
  case LUM_TRI:
    return {p[1] / q, p[2] / q, 0.0};
  case LUM_QUA:
    return {p[0] / q, p[1] / q, 0.0};
  case LUM_TET:
    return {p[1] / q, p[2] / q, p[3] / q};
  case LUM_PRI:
    return {p[1] / q, p[2] / q, p[3] / q};
  default:
    return {p[0] / q, p[1] / q, p[2] / q};
  }
}

// Vertex coordinates (entry 0 unused) of one element whose nodes sit at the reference positions mapped by
// x -> A x + b; nodes are 1..n.
struct Element {
  std::vector<double> crd;
  std::vector<int> nodes;
};

using Affine = std::array<double, 12>; // A row by row, then b

inline Element affineElement(int shape, int d, const Affine &m) {
  const int n = lum_ShapeNodeCount(shape, d), dim = lum_LatticeDim(shape);
  const int *order = DefaultNodeOrdering(shape, d);
  Element e;
  e.crd.assign(3, 0.0);
  for (int k = 0; k < n; k++) {
    std::array<double, 3> x = referencePoint(shape, d, order + k * dim);
    for (int r = 0; r < 3; r++)
      e.crd.push_back(m[3 * r] * x[0] + m[3 * r + 1] * x[1] + m[3 * r + 2] * x[2] + m[9 + r]);
    e.nodes.push_back(k + 1);
  }
  return e;
}

// A random affine map with positive determinant (surfaces: in the xy-plane, z kept).
inline Affine randomAffine(std::mt19937 &rng, bool surface) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (;;) {
    Affine m;
    for (double &v : m) v = u(rng);
    if (surface) {
      m[2] = m[5] = m[6] = m[7] = 0.0;
      m[8] = 1.0;
    }
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (det > 0.2) return m;
  }
}

inline Affine identity() {
  return {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
}

// A random rotation (from a random unit quaternion) followed by a random shift.
inline Affine randomRotation(std::mt19937 &rng) {
  std::normal_distribution<double> g;
  double q[4], len = 0.0;
  for (double &v : q) {
    v = g(rng);
    len += v * v;
  }
  len = std::sqrt(len);
  for (double &v : q) v /= len;
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  return {1 - 2 * (y * y + z * z),
          2 * (x * y - w * z),
          2 * (x * z + w * y),
          2 * (x * y + w * z),
          1 - 2 * (x * x + z * z),
          2 * (y * z - w * x),
          2 * (x * z - w * y),
          2 * (y * z + w * x),
          1 - 2 * (x * x + y * y),
          u(rng),
          u(rng),
          u(rng)};
}

// The element moved by x -> A x + b.
inline Element mapped(Element e, const Affine &m) {
  for (size_t i = 3; i + 2 < e.crd.size(); i += 3) {
    const double x[3] = {e.crd[i], e.crd[i + 1], e.crd[i + 2]};
    for (int r = 0; r < 3; r++)
      e.crd[i + r] = m[3 * r] * x[0] + m[3 * r + 1] * x[1] + m[3 * r + 2] * x[2] + m[9 + r];
  }
  return e;
}

// Moves every node by up to `amount` in each coordinate (surfaces in x and y only).
inline void perturb(Element &e, std::mt19937 &rng, double amount, bool surface) {
  std::uniform_real_distribution<double> u(-amount, amount);
  for (size_t i = 3; i < e.crd.size(); i++)
    if (!surface || i % 3 != 2) e.crd[i] += u(rng);
}

inline std::vector<double> samples(const Kind &k, const Element &e) {
  const JacTableSet *set = lum_JacTableSet(k.shape, k.degree);
  std::vector<double> out(set->nbrSamples, -99.0);
  lum_JacSamplesFnOfTyp(k.typ)(e.crd.data(), e.nodes.data(), out.data());
  return out;
}

// The control points of the element (node coordinates through the kind's Jacobian kernel).
inline std::vector<double> controlPoints(const Kind &k, const Element &e) {
  std::vector<double> lag(e.crd.begin() + 3, e.crd.end()), ctrl(lag.size());
  if (k.degree == 1) return lag;
  lum_FindJacKernel(k.shape, k.degree)->kernel(3, lag.data(), ctrl.data());
  return ctrl;
}

} // namespace jactest
