// Reference computations of the Bézier tests: lattice coordinates of nodes, Bernstein functions of every
// kind (in long double or exact rationals), sums of control values, and exact control values of Lagrange
// data by rational solves.
#pragma once

#include "node_orderings.h"
#include "type_codes.h"

#include <gmpxx.h>

#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// Death tests that compare the stdout text: the child sends its stdout to stderr, where the matcher reads.
#define EXPECT_EXIT_PRINTING(statement, regex)                                                               \
  EXPECT_EXIT(                                                                                               \
      {                                                                                                      \
        dup2(2, 1);                                                                                          \
        statement;                                                                                           \
      },                                                                                                     \
      testing::ExitedWithCode(1), regex)

namespace beztest {

const char *shapeName(int shape);

// Lattice coordinates of node `node` of a shape at degree d (lum_LatticeDim(shape) ints).
std::vector<int> latticeOf(int shape, int d, int node);

template <class T> T power(T x, int n) {
  T r = 1;
  for (int i = 0; i < n; i++) r *= x;
  return r;
}

template <class T> T binomial(int n, int m) {
  T c = 1;
  for (int i = 1; i <= m; i++) c = c * (n - m + i) / i;
  return c;
}

template <class T> T bernstein(int n, int m, const T &x) {
  return binomial<T>(n, m) * power<T>(T(1) - x, n - m) * power<T>(x, m);
}

// d! / (n0! n1! ...) x0^n0 x1^n1 ...
template <class T> T simplex(const int *n, const T *x, int count) {
  T value = 1;
  int done = 0;
  for (int v = 0; v < count; v++)
    for (int e = 0; e < n[v]; e++) value = value * (++done) / (e + 1) * x[v];
  return value;
}

// The Bernstein function of lattice point n at the parameters x of the shape's evaluator: edge t;
// quadrilateral (u, v); hexahedron (u, v, w); triangle (u, v, w); tetrahedron (u, v, w, t); prism
// (u1, u2, u3, z); pyramid (u, v, w).
template <class T> T basisValue(int shape, int d, const int *n, const T *x) {
  switch (shape) {
  case LUM_EDGE:
    return bernstein<T>(d, n[0], x[0]);
  case LUM_QUA:
    return bernstein<T>(d, n[0], x[0]) * bernstein<T>(d, n[1], x[1]);
  case LUM_HEX:
    return bernstein<T>(d, n[0], x[0]) * bernstein<T>(d, n[1], x[1]) * bernstein<T>(d, n[2], x[2]);
  case LUM_TRI:
    return simplex<T>(n, x, 3);
  case LUM_TET:
    return simplex<T>(n, x, 4);
  case LUM_PRI:
    return simplex<T>(n, x, 3) * bernstein<T>(d, n[3], x[3]);
  default: { // pyramid
    if (x[2] == T(1)) return T(n[2] == d ? 1 : 0);
    const int e = d - n[2];
    const T s = T(1) - x[2];
    return bernstein<T>(d, n[2], x[2]) * bernstein<T>(e, n[0], T(x[0] / s)) *
           bernstein<T>(e, n[1], T(x[1] / s));
  }
  }
}

// The parameters of the position of lattice point `lattice` (lattice / d).
template <class T> std::vector<T> positionOf(int shape, int d, const std::vector<int> &lattice) {
  std::vector<T> x;
  for (int c : lattice) x.push_back(T(c) / T(d));
  (void)shape;
  return x;
}

// Sum of ctrl[node] times the node's Bernstein function at x, in long double.
long double bernsteinSum(int shape, int d, const float *ctrl, const long double *x);

// The exact Bézier control values of one element from its Lagrange values (node order), each column of
// `lagrange` (nodes x fields, node-major) solved on its own.
std::vector<mpq_class> exactControl(int shape, int d, const std::vector<mpq_class> &lagrange, int fields);

// A regular expression matching exactly `text`.
std::string exactly(const std::string &text);

// Random floats in [-1, 1] from a fixed seed.
std::vector<float> randomValues(std::mt19937 &rng, size_t count);

} // namespace beztest
