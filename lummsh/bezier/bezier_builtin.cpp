#include "lummsh/bezier/bezier_builtin.h"

#include "lummsh/core/core.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// One term of a row: coefficient times the Lagrange value of node `src`.
struct Term {
  int src;
  double coef;
};

// The rows of one kind and degree: row r writes node dst[r] from terms[first[r] .. first[r + 1]).
struct BezierRows {
  int vertices = 0;
  std::vector<int> dst, first;
  std::vector<Term> terms;

  void addRow(int node, const std::vector<Term> &rowTerms) {
    dst.push_back(node);
    first.push_back(static_cast<int>(terms.size()));
    terms.insert(terms.end(), rowTerms.begin(), rowTerms.end());
  }
};

double bernstein(int n, int m, double x) {
  double c = 1.0;
  for (int i = 1; i <= m; i++) c = c * (n - m + i) / i;
  for (int i = 0; i < m; i++) c *= x;
  for (int i = 0; i < n - m; i++) c *= 1.0 - x;
  return c;
}

// The Bernstein function of lattice point `basis` at the position of lattice point `at` (degree d).
double basisAt(int shape, int d, const int *basis, const int *at) {
  if (shape == LUM_TRI) {
    double value = 1.0;
    int done = 0;
    for (int v = 0; v < 3; v++)
      for (int e = 0; e < basis[v]; e++) value = value * (++done) / (e + 1) * at[v] / d;
    return value;
  }
  double value = 1.0;
  for (int c = 0; c < lum_LatticeDim(shape); c++)
    value *= bernstein(d, basis[c], static_cast<double>(at[c]) / d);
  return value;
}

// Gauss-Jordan inversion with partial pivoting of the n x n row-major matrix a (well conditioned here).
std::vector<double> inverse(std::vector<double> a, int n) {
  std::vector<double> inv(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; i++) inv[i * n + i] = 1.0;
  for (int c = 0; c < n; c++) {
    int pivot = c;
    for (int r = c + 1; r < n; r++)
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    for (int k = 0; k < n; k++) {
      std::swap(a[c * n + k], a[pivot * n + k]);
      std::swap(inv[c * n + k], inv[pivot * n + k]);
    }
    double p = a[c * n + c];
    for (int k = 0; k < n; k++) {
      a[c * n + k] /= p;
      inv[c * n + k] /= p;
    }
    for (int r = 0; r < n; r++) {
      double f = a[r * n + c];
      if (r == c || f == 0.0) continue;
      for (int k = 0; k < n; k++) {
        a[r * n + k] -= f * a[c * n + k];
        inv[r * n + k] -= f * inv[c * n + k];
      }
    }
  }
  return inv;
}

// Local edges of the built-in kinds, as vertex pairs from first to second vertex.
const int edgeVertices[][2] = {{0, 1}, {1, 2}, {2, 0}};
const int quadEdgeVertices[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

BezierRows buildRows(int shape, int d) {
  const int *order = DefaultNodeOrdering(shape, d);
  if (!order) {
    lum_ErrPrintf(" #ERROR: no node ordering for shape %d, degree %d\n", shape, d);
    throw std::invalid_argument("no node ordering");
  }
  const int dim = lum_LatticeDim(shape);
  const int nodes = lum_ShapeNodeCount(shape, d);
  auto lattice = [&](int k) { return order + static_cast<size_t>(k) * dim; };

  BezierRows rows;
  rows.vertices = lum_ShapeVertexCount(shape);
  std::vector<char> onBoundary(nodes, 0);
  std::vector<std::vector<Term>> edgeRow(nodes); // the row of each edge node, over Lagrange values
  for (int v = 0; v < rows.vertices; v++) onBoundary[v] = 1;

  // The edge of degree d: its control values are Minv times its d + 1 Lagrange values.
  std::vector<double> m(static_cast<size_t>(d + 1) * (d + 1));
  for (int t = 0; t <= d; t++)
    for (int p = 0; p <= d; p++) m[t * (d + 1) + p] = bernstein(d, p, static_cast<double>(t) / d);
  const std::vector<double> minv = inverse(m, d + 1);

  const int(*edges)[2] = shape == LUM_QUA ? quadEdgeVertices : edgeVertices;
  const int nbrEdges = shape == LUM_EDGE ? 1 : shape == LUM_TRI ? 3 : 4;
  for (int e = 0; e < nbrEdges; e++) {
    const int *a = lattice(edges[e][0]), *b = lattice(edges[e][1]);
    std::vector<int> edgeNode(d + 1, -1); // node at edge parameter t/d
    for (int k = 0; k < nodes; k++)
      for (int t = 0; t <= d; t++) {
        bool on = true;
        for (int c = 0; c < dim; c++) on = on && d * (lattice(k)[c] - a[c]) == t * (b[c] - a[c]);
        if (on) edgeNode[t] = k;
      }
    for (int t = 1; t < d; t++) {
      std::vector<Term> terms;
      for (int p = 0; p <= d; p++) terms.push_back({edgeNode[p], minv[t * (d + 1) + p]});
      rows.addRow(edgeNode[t], terms);
      edgeRow[edgeNode[t]] = terms;
      onBoundary[edgeNode[t]] = 1;
    }
  }

  std::vector<int> inner, bound;
  for (int k = 0; k < nodes; k++) (onBoundary[k] ? bound : inner).push_back(k);
  const int ni = static_cast<int>(inner.size());
  if (ni == 0) return rows;
  std::vector<double> aii(static_cast<size_t>(ni) * ni);
  for (int i = 0; i < ni; i++)
    for (int j = 0; j < ni; j++) aii[i * ni + j] = basisAt(shape, d, lattice(inner[j]), lattice(inner[i]));
  const std::vector<double> aiiInv = inverse(aii, ni);
  for (int i = 0; i < ni; i++) {
    // P_I = A_II^-1 (L_I - A_IB P_B), with P_B itself written out through the vertex and edge rows, so
    // that the whole row reads Lagrange values only and no float rounding of P_B is amplified.
    std::vector<double> coef(nodes, 0.0);
    for (int j = 0; j < ni; j++) coef[inner[j]] += aiiInv[i * ni + j];
    for (int b : bound) {
      double weight = 0.0;
      for (int j = 0; j < ni; j++)
        weight -= aiiInv[i * ni + j] * basisAt(shape, d, lattice(b), lattice(inner[j]));
      if (b < rows.vertices) {
        coef[b] += weight;
        continue;
      }
      for (const Term &t : edgeRow[b]) coef[t.src] += weight * t.coef;
    }
    std::vector<Term> terms;
    for (int k = 0; k < nodes; k++)
      if (coef[k] != 0.0) terms.push_back({k, coef[k]});
    rows.addRow(inner[i], terms);
  }
  return rows;
}

void applyRows(const BezierRows &rows, int components, const float *in, float *out) {
  const size_t cmp = static_cast<size_t>(components);
  for (size_t c = 0; c < cmp; c++) {
    for (int v = 0; v < rows.vertices; v++) out[v * cmp + c] = in[v * cmp + c];
    for (size_t r = 0; r < rows.dst.size(); r++) {
      const Term *term = rows.terms.data() + rows.first[r];
      const Term *last =
          rows.terms.data() + (r + 1 < rows.first.size() ? rows.first[r + 1] : rows.terms.size());
      double sum = 0.0;
      for (; term != last; ++term) sum += term->coef * in[term->src * cmp + c];
      out[rows.dst[r] * cmp + c] = static_cast<float>(sum);
    }
  }
}

} // namespace

template <int Shape, int Degree>
void lum_BuiltinLagrangeToBezier(int components, const float *in, float *out) {
  static const BezierRows rows = buildRows(Shape, Degree);
  applyRows(rows, components, in, out);
}

// clang-format off
template void lum_BuiltinLagrangeToBezier<LUM_EDGE, 2>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_EDGE, 3>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_EDGE, 4>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_EDGE, 5>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_EDGE, 6>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_TRI, 2>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_TRI, 3>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_TRI, 4>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_TRI, 5>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_TRI, 6>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_QUA, 2>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_QUA, 3>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_QUA, 4>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_QUA, 5>(int, const float *, float *);
template void lum_BuiltinLagrangeToBezier<LUM_QUA, 6>(int, const float *, float *);
// clang-format on
