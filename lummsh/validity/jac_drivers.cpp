// Per-element Jacobian drivers: gather, convert, assemble, normalise, sample.
//
// All 22 drivers are one routine over the kind's table set. The drivers assemble by the staged route and
// sample through precomputed Bernstein values (jac_tables.h); lum_JacSamplesReference does the same work
// by the term walk and the de Casteljau evaluators, and the tests hold the two together.
//
// Normalisation divides by the absolute mean of the coefficients, so an inverted element keeps its
// negative sign (by the mean itself a uniformly inverted element would read as valid); pyramids divide by
// three times it, the inverse mean of the collapse factor (1 - w)^2.
//
// A triangle or tetrahedron of degree 2 to 4 whose nodes sit where its corners put them (the lattice points
// of the straight simplex, within rounding of the coordinates) is the image of an affine map: its Jacobian
// is a constant, the set's coefficient per unit determinant times the determinant of its edges (for
// triangles in their 2-D coordinates). The driver normalises that constant as it would the net and stores it
// at every sample, without conversion, assembly or sampling. Other kinds keep the full route even when
// straight-sided: the Jacobian of a straight hexahedron, prism or pyramid is in general not constant.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lummsh/kernels/bezier_kernels.h"
#include "lummsh/validity/jac_tables.h"
#include "lummsh/validity/jacobians.h"

namespace {

constexpr int MAX_NODES = 125;
constexpr int MAX_COEFS = 1728; // hexahedron of degree 11
constexpr int MAX_DIFFS = 100;  // per direction: hexahedron of degree 4
constexpr int MAX_CROSS = 576;  // cross-product net of the hexahedron of degree 4
constexpr int MAX_GRID = 1584;  // (q+1)(D+1)^2 of the hexahedron of degree 4

// Staged assembly of a non-pyramid set: writes the coefficients (prisms: the multi-degree net).
void stagedAssembly(const JacTableSet *t, const double *ctrl, double *coefs) {
  const JacStagedTables &st = *t->staged;
  double diff[3][3 * MAX_DIFFS];
  for (int a = 0; a < st.dim; a++) {
    const size_t n = st.up[a].size();
    const int32_t *up = st.up[a].data(), *lo = st.lo[a].data();
    const double *sc = st.scale[a].data();
    for (size_t k = 0; k < n; k++)
      for (int c = 0; c < 3; c++) diff[a][3 * k + c] = (ctrl[3 * up[k] + c] - ctrl[3 * lo[k] + c]) * sc[k];
  }
  const size_t nc = t->nbrCoefs;
  for (size_t i = 0; i < nc; i++) coefs[i] = 0.0;
  const int32_t *tr = st.conv1.data();
  const size_t n1 = st.conv1.size() / 3;
  if (st.dim == 2) {
    for (size_t r = 0; r < n1; r++, tr += 3) {
      const double *A = diff[0] + 3 * tr[0], *B = diff[1] + 3 * tr[1];
      coefs[tr[2]] += B[1] * A[0] - B[0] * A[1];
    }
  } else {
    double cross[3 * MAX_CROSS];
    for (size_t i = 0; i < 3 * st.nbrCross; i++) cross[i] = 0.0;
    for (size_t r = 0; r < n1; r++, tr += 3) {
      const double *A = diff[0] + 3 * tr[0], *B = diff[1] + 3 * tr[1];
      double *N = cross + 3 * tr[2];
      N[0] += B[2] * A[1] - A[2] * B[1];
      N[1] += A[2] * B[0] - B[2] * A[0];
      N[2] += A[0] * B[1] - A[1] * B[0];
    }
    tr = st.conv2.data();
    const size_t n2 = st.conv2.size() / 3;
    for (size_t r = 0; r < n2; r++, tr += 3) {
      const double *N = cross + 3 * tr[0], *W = diff[2] + 3 * tr[1];
      coefs[tr[2]] += (W[0] * N[0] + W[1] * N[1]) + W[2] * N[2];
    }
  }
  const double *fs = st.finalScale.data();
  for (size_t i = 0; i < nc; i++) coefs[i] *= fs[i];
}

// Divides the n coefficients by the absolute mean (times `factor`), or by half the mean of their absolute
// values when the mean vanishes; all-zero coefficients stay zero. Coefficients below `flat` (the rounding
// level of the element's size) belong to a flat element: they become 0, not normalised noise.
void normalise(double *coefs, size_t n, double factor, double flat) {
  double sum = 0.0, largest = 0.0;
  for (size_t i = 0; i < n; i++) {
    sum += coefs[i];
    largest = std::max(largest, std::fabs(coefs[i]));
  }
  if (largest <= flat) {
    for (size_t i = 0; i < n; i++) coefs[i] = 0.0;
    return;
  }
  double m = std::fabs(sum / (double)n);
  if (m < 1e-19) {
    double abs = 0.0;
    for (size_t i = 0; i < n; i++) abs += std::fabs(coefs[i]);
    m = abs / (2.0 * (double)n);
    if (m < 1e-19) return;
  }
  const double div = factor * m;
  for (size_t i = 0; i < n; i++) coefs[i] /= div;
}

// 1e-12 times the element's extent to the power of its dimension (surfaces: in 2-D): Jacobian coefficients
// below it are rounding errors of a flat element. The extent counts at least 1e-6 of the coordinates
// magnitude, the rounding level of control points converted from nodes that all sit at one point.
double flatLevel(const JacTableSet *set, const double *ctrl) {
  const int dim = set->shape == LUM_TRI || set->shape == LUM_QUA ? 2 : 3;
  double extent = 0.0, magnitude = 0.0;
  for (int c = 0; c < dim; c++) {
    double lo = ctrl[c], hi = ctrl[c];
    for (int k = 1; k < set->nodes; k++) {
      lo = std::min(lo, ctrl[3 * k + c]);
      hi = std::max(hi, ctrl[3 * k + c]);
    }
    extent = std::max(extent, hi - lo);
    magnitude = std::max(magnitude, std::max(std::fabs(lo), std::fabs(hi)));
  }
  extent = std::max(extent, 1e-6 * magnitude);
  return 1e-12 * (dim == 2 ? extent * extent : extent * extent * extent);
}

// out[a][r] = sum over i of axis[a][i] in[i][r], for a < rows and r < inner (axis rows of D+1 values): one
// direction of a tensor evaluation.
void contract(const double *axis, int rows, int D, const double *in, size_t inner, double *out) {
  for (int a = 0; a < rows; a++) {
    const double *w = axis + (size_t)a * (D + 1);
    double *o = out + a * inner;
    for (size_t r = 0; r < inner; r++) o[r] = 0.0;
    for (int i = 0; i <= D; i++) {
      const double wi = w[i];
      const double *src = in + i * inner;
      for (size_t r = 0; r < inner; r++) o[r] += wi * src[r];
    }
  }
}

// Values of the normalised net at every sample of `set` (the evaluation route of the drivers).
void stagedSamples(const JacTableSet *set, const double *coefs, double *out) {
  const JacStagedTables &st = *set->staged;
  const int D = set->jacDegree, q = set->samplingDegree;
  const size_t S = set->nbrSamples, Q = (size_t)q + 1, N1 = (size_t)D + 1;
  double g1[MAX_GRID], g2[MAX_GRID];
  switch (set->shape) {
  case LUM_TRI:
  case LUM_TET: {
    const size_t nc = set->nbrCoefs;
    for (size_t s = 0; s < S; s++) {
      const double *row = st.dense.data() + s * nc;
      double v = 0.0;
      for (size_t j = 0; j < nc; j++) v += row[j] * coefs[j];
      out[s] = v;
    }
    break;
  }
  case LUM_QUA:
    contract(st.axis.data(), q + 1, D, coefs, N1, g1); // g1[a][j]
    for (size_t a = 0; a < Q; a++) contract(st.axis.data(), q + 1, D, g1 + a * N1, 1, g2 + a * Q);
    for (size_t s = 0; s < S; s++) out[s] = g2[st.sampleGrid[s]];
    break;
  case LUM_HEX:
    contract(st.axis.data(), q + 1, D, coefs, N1 * N1, g1); // g1[a][j][k]
    for (size_t a = 0; a < Q; a++) contract(st.axis.data(), q + 1, D, g1 + a * N1 * N1, N1, g2 + a * Q * N1);
    for (size_t ab = 0; ab < Q * Q; ab++) contract(st.axis.data(), q + 1, D, g2 + ab * N1, 1, g1 + ab * Q);
    for (size_t s = 0; s < S; s++) out[s] = g1[st.sampleGrid[s]];
    break;
  case LUM_PRI: {
    const size_t tD = N1 * (N1 + 1) / 2;
    contract(st.axis.data(), q + 1, D, coefs, tD, g1); // g1[layer][triangle coefficient]
    for (size_t s = 0; s < S; s++) {
      const double *row = st.triangle.data() + st.sampleGrid[2 * s] * tD;
      const double *lay = g1 + st.sampleGrid[2 * s + 1] * tD;
      double v = 0.0;
      for (size_t j = 0; j < tD; j++) v += row[j] * lay[j];
      out[s] = v;
    }
    break;
  }
  case LUM_PYR: {
    // Level by level: zeta first, then xi at a / (q - c), then eta.
    double grid[MAX_GRID];
    const double *lev = st.triangle.data();
    size_t off = 0;
    for (int c = 0; c <= q; c++) {
      const size_t E = (size_t)(q - c) + 1;
      for (size_t ij = 0; ij < N1 * N1; ij++) {
        double v = 0.0;
        const double *w = st.axis.data() + c * N1;
        for (size_t k = 0; k < N1; k++) v += w[k] * coefs[ij * N1 + k];
        g1[ij] = v;
      }
      contract(lev, (int)E, D, g1, N1, g2); // g2[a][j]
      for (size_t a = 0; a < E; a++) contract(lev, (int)E, D, g2 + a * N1, 1, grid + off + a * E);
      off += E * E;
      lev += E * N1;
    }
    for (size_t s = 0; s < S; s++) out[s] = grid[st.sampleGrid[s]];
    break;
  }
  default:
    break;
  }
}

size_t uniformCount(const JacTableSet *set) {
  if (set->shape != LUM_PRI) return set->termSet->nbrCoefs;
  const size_t n = (size_t)set->jacDegree + 1;
  return n * (n + 1) / 2 * n;
}

// Assembly of the element's net from its control points (pyramids: collapse first), prism elevation and
// normalisation; `coefs` receives the net the sampling reads. `staged` picks the route.
void normalisedNet(const JacTableSet *set, const double *ctrl, bool staged, double *coefs) {
  double hexCtrl[3 * MAX_NODES], multi[MAX_COEFS];
  const JacTableSet *t = set->termSet;
  const double flat = flatLevel(set, ctrl);
  if (set->shape == LUM_PYR) {
    Pyr2Hex(set->degree, 3, ctrl, set->JacPyr2HexMap, hexCtrl, t->JacNodeMap);
    ctrl = hexCtrl;
  }
  double *target = set->shape == LUM_PRI ? multi : coefs;
  if (staged) {
    stagedAssembly(t, ctrl, target);
  } else {
    for (size_t i = 0; i < t->nbrCoefs; i++) target[i] = 0.0;
    lum_JacCoefsByTerms(set, ctrl, target);
  }
  if (set->shape == LUM_PRI) lum_ElevateDegreePri(set->degree, multi, coefs);
  normalise(coefs, uniformCount(set), set->shape == LUM_PYR ? 3.0 : 1.0, flat);
}

// What the drivers need to recognise a straight simplex of one set and to give its constant Jacobian.
struct StraightSimplex {
  struct Node {
    int node, count;  // a node off the corners, and the corners with a weight in its position
    int corner[4];    // those corners' nodes
    double weight[4]; // their weights (lattice coordinates over the degree)
  };
  int corners = 0;          // 3 or 4
  int cornerNode[4] = {};   // node at lattice corner c
  std::vector<Node> others; // the nodes off the corners
  double scale = 0.0;       // Jacobian coefficient of a straight element per unit edge determinant
};

// Determinant of the edges from node 0 to nodes 1, 2 (and 3): triangles in 2-D (x, y).
double edgeDeterminant(const double *lag, bool volume) {
  double e[3][3];
  for (int k = 0; k < 3; k++)
    for (int c = 0; c < 3; c++) e[k][c] = lag[3 * (k + 1) + c] - lag[c];
  if (!volume) return e[0][0] * e[1][1] - e[0][1] * e[1][0];
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
         e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

// The weights from the node ordering, and the scale from the full route on a reference straight element
// (corner c at the origin or on axis c - 1), so that the constant is what the assembly gives.
StraightSimplex straightSimplexOf(int shape, int degree) {
  StraightSimplex s;
  const JacTableSet *set = lum_JacTableSet(shape, degree);
  const int *order = DefaultNodeOrdering(shape, degree);
  if (!set || !order) return s;
  const int dim = lum_LatticeDim(shape), P = set->nodes;
  s.corners = dim;
  std::vector<double> lag(3 * (size_t)P, 0.0), ctrl(3 * (size_t)P), coefs(set->nbrCoefs);
  for (int k = 0; k < P; k++)
    for (int c = 0; c < dim; c++) {
      if (order[k * dim + c] == degree) s.cornerNode[c] = k;
      if (c > 0) lag[3 * k + c - 1] = (double)order[k * dim + c] / degree;
    }
  for (int k = 0; k < P; k++) {
    StraightSimplex::Node n{k, 0, {}, {}};
    for (int c = 0; c < dim; c++)
      if (order[k * dim + c] > 0) {
        n.corner[n.count] = s.cornerNode[c];
        n.weight[n.count++] = (double)order[k * dim + c] / degree;
      }
    if (n.count > 1) s.others.push_back(n);
  }
  lum_FindJacKernel(shape, degree)->kernel(3, lag.data(), ctrl.data());
  stagedAssembly(set, ctrl.data(), coefs.data());
  double sum = 0.0;
  for (double v : coefs) sum += v;
  s.scale = sum / (double)coefs.size() / edgeDeterminant(lag.data(), shape == LUM_TET);
  return s;
}

// The normalised constant Jacobian of a straight simplex into every sample; false, nothing written, when a
// node leaves the straight position by more than the rounding of the coordinates (or is no number).
bool straightSamples(const JacTableSet *set, const StraightSimplex &s, const double *lag, double *out) {
  if (s.corners == 0) return false;
  double extent = 0.0, magnitude = 0.0;
  for (int c = 0; c < 3; c++) {
    double lo = lag[3 * s.cornerNode[0] + c], hi = lo;
    for (int k = 1; k < s.corners; k++) {
      lo = std::min(lo, lag[3 * s.cornerNode[k] + c]);
      hi = std::max(hi, lag[3 * s.cornerNode[k] + c]);
    }
    extent = std::max(extent, hi - lo);
    magnitude = std::max(magnitude, std::max(std::fabs(lo), std::fabs(hi)));
  }
  // Every node within the tolerance of its straight position, tested with no early exit so that the nodes go
  // through the arithmetic side by side; a NaN fails the comparison.
  const double tolerance = 1e-14 * (magnitude + extent);
  bool straight = true;
  for (const StraightSimplex::Node &n : s.others)
    for (int c = 0; c < 3; c++) {
      double at = 0.0;
      for (int v = 0; v < n.count; v++) at += n.weight[v] * lag[3 * n.corner[v] + c];
      straight &= std::fabs(lag[3 * n.node + c] - at) <= tolerance;
    }
  if (!straight) return false;
  double value = s.scale * edgeDeterminant(lag, set->shape == LUM_TET);
  normalise(&value, 1, 1.0, flatLevel(set, lag)); // a constant net normalises as its one value
  for (size_t i = 0; i < set->nbrSamples; i++) out[i] = value;
  return true;
}

// The points of a surface element in the 2-D coordinates of `plane`, relative to its first node (z 0).
void intoPlane(const JacPlane &plane, int P, double *lag) {
  const double o[3] = {lag[0], lag[1], lag[2]};
  for (int k = 0; k < P; k++) {
    double *p = lag + 3 * k;
    const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    p[0] = (d[0] * plane.t1[0] + d[1] * plane.t1[1]) + d[2] * plane.t1[2];
    p[1] = (d[0] * plane.t2[0] + d[1] * plane.t2[1]) + d[2] * plane.t2[2];
    p[2] = 0.0;
  }
}

void cross(const double *a, const double *b, double *c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double norm(const double *a) {
  return std::sqrt((a[0] * a[0] + a[1] * a[1]) + a[2] * a[2]);
}

// `plane` (surfaces; null: the xy plane as it is) says in which coordinates a surface element is measured.
template <int Shape, int Degree>
void samplesOf(const double *crd, const int *nodes, const JacPlane *plane, double *out) {
  if (!out) return;
  const JacTableSet *set = lum_JacTableSet(Shape, Degree);
  if (!set) return;
  double lag[3 * MAX_NODES], ctrl[3 * MAX_NODES], coefs[MAX_COEFS];
  const int P = set->nodes;
  for (int k = 0; k < P; k++) {
    const double *x = crd + 3 * (size_t)nodes[k];
    lag[3 * k] = x[0];
    lag[3 * k + 1] = x[1];
    lag[3 * k + 2] = x[2];
  }
  if constexpr (Shape == LUM_TRI || Shape == LUM_QUA)
    if (plane) intoPlane(*plane, P, lag);
  if constexpr ((Shape == LUM_TRI || Shape == LUM_TET) && Degree > 1) {
    static const StraightSimplex straight = straightSimplexOf(Shape, Degree);
    if (straightSamples(set, straight, lag, out)) return;
  }
  const double *cp = lag;
  if (Degree > 1) {
    static const LumJacKernelInfo *kernel = lum_FindJacKernel(Shape, Degree);
    kernel->kernel(3, lag, ctrl);
    cp = ctrl;
  }
  normalisedNet(set, cp, true, coefs);
  stagedSamples(set, coefs, out);
}

} // namespace

void lum_JacSampleNet(const JacTableSet *set, const double *net, double *out) {
  stagedSamples(set, net, out);
}

void lum_JacCoefsStaged(const JacTableSet *set, const double *ctrl, double *coefs) {
  stagedAssembly(set->termSet, ctrl, coefs);
}

void lum_JacSamplesReference(const JacTableSet *set, const double *ctrl, double *out) {
  double coefs[MAX_COEFS];
  normalisedNet(set, ctrl, false, coefs);
  const int D = set->jacDegree, q = set->samplingDegree, dim = lum_LatticeDim(set->shape);
  for (size_t s = 0; s < set->nbrSamples; s++) {
    const int *p = set->JacSampleTable + s * dim;
    double x[4];
    for (int c = 0; c < dim; c++) x[c] = (double)p[c] / q;
    switch (set->shape) {
    case LUM_TRI:
      out[s] = lum_EvaluateJacOnTrinagle(coefs, D, x[0], x[1], x[2]);
      break;
    case LUM_QUA:
      out[s] = lum_EvaluateJacOnQuadrilateral(coefs, D, x[0], x[1]);
      break;
    case LUM_TET:
      out[s] = lum_EvaluateJacOnTetrahedra(coefs, D, x[0], x[1], x[2], x[3]);
      break;
    case LUM_PRI:
      out[s] = lum_EvaluateJacOnPrism(coefs, D, x[0], x[1], x[2], x[3]);
      break;
    case LUM_HEX:
      out[s] = lum_EvaluateJacOnHexahedra(coefs, D, x[0], x[1], x[2]);
      break;
    default: {
      const double w = x[2];
      if (std::fabs(1 - w) < 0.001)
        out[s] = lum_EvaluateJacOnHexahedra(coefs, D, 0.0, 0.0, 1.0);
      else
        out[s] = lum_EvaluateJacOnHexahedra(coefs, D, x[0] / (1 - w), x[1] / (1 - w), w);
      break;
    }
    }
  }
}

void lum_JacSamplesOnQua(const double *c, const int *n, double *o) {
  samplesOf<LUM_QUA, 1>(c, n, nullptr, o);
}
void lum_JacSamplesOnPri(const double *c, const int *n, double *o) {
  samplesOf<LUM_PRI, 1>(c, n, nullptr, o);
}
void lum_JacSamplesOnPyr(const double *c, const int *n, double *o) {
  samplesOf<LUM_PYR, 1>(c, n, nullptr, o);
}
void lum_JacSamplesOnHex(const double *c, const int *n, double *o) {
  samplesOf<LUM_HEX, 1>(c, n, nullptr, o);
}
void lum_JacSamplesOnTriP2(const double *c, const int *n, double *o) {
  samplesOf<LUM_TRI, 2>(c, n, nullptr, o);
}
void lum_JacSamplesOnQuaQ2(const double *c, const int *n, double *o) {
  samplesOf<LUM_QUA, 2>(c, n, nullptr, o);
}
void lum_JacSamplesOnTetP2(const double *c, const int *n, double *o) {
  samplesOf<LUM_TET, 2>(c, n, nullptr, o);
}
void lum_JacSamplesOnHexQ2(const double *c, const int *n, double *o) {
  samplesOf<LUM_HEX, 2>(c, n, nullptr, o);
}
void lum_JacSamplesOnPyrP2(const double *c, const int *n, double *o) {
  samplesOf<LUM_PYR, 2>(c, n, nullptr, o);
}
void lum_JacSamplesOnPriP2(const double *c, const int *n, double *o) {
  samplesOf<LUM_PRI, 2>(c, n, nullptr, o);
}
void lum_JacSamplesOnTriP3(const double *c, const int *n, double *o) {
  samplesOf<LUM_TRI, 3>(c, n, nullptr, o);
}
void lum_JacSamplesOnQuaQ3(const double *c, const int *n, double *o) {
  samplesOf<LUM_QUA, 3>(c, n, nullptr, o);
}
void lum_JacSamplesOnTetP3(const double *c, const int *n, double *o) {
  samplesOf<LUM_TET, 3>(c, n, nullptr, o);
}
void lum_JacSamplesOnHexQ3(const double *c, const int *n, double *o) {
  samplesOf<LUM_HEX, 3>(c, n, nullptr, o);
}
void lum_JacSamplesOnPyrP3(const double *c, const int *n, double *o) {
  samplesOf<LUM_PYR, 3>(c, n, nullptr, o);
}
void lum_JacSamplesOnPriP3(const double *c, const int *n, double *o) {
  samplesOf<LUM_PRI, 3>(c, n, nullptr, o);
}
void lum_JacSamplesOnTriP4(const double *c, const int *n, double *o) {
  samplesOf<LUM_TRI, 4>(c, n, nullptr, o);
}
void lum_JacSamplesOnQuaQ4(const double *c, const int *n, double *o) {
  samplesOf<LUM_QUA, 4>(c, n, nullptr, o);
}
void lum_JacSamplesOnTetP4(const double *c, const int *n, double *o) {
  samplesOf<LUM_TET, 4>(c, n, nullptr, o);
}
void lum_JacSamplesOnHexQ4(const double *c, const int *n, double *o) {
  samplesOf<LUM_HEX, 4>(c, n, nullptr, o);
}
void lum_JacSamplesOnPyrP4(const double *c, const int *n, double *o) {
  samplesOf<LUM_PYR, 4>(c, n, nullptr, o);
}
void lum_JacSamplesOnPriP4(const double *c, const int *n, double *o) {
  samplesOf<LUM_PRI, 4>(c, n, nullptr, o);
}

template <int Shape, int Degree>
void surfaceSamplesOf(const double *crd, const int *nodes, const JacPlane *plane, double *out) {
  samplesOf<Shape, Degree>(crd, nodes, plane, out);
}

JacSurfaceSamplesFn lum_JacSurfaceSamplesFnOfTyp(EntTyp typ) {
  static const struct {
    int shape, degree;
    JacSurfaceSamplesFn fn;
  } table[] = {
      {LUM_QUA, 1, surfaceSamplesOf<LUM_QUA, 1>}, {LUM_TRI, 2, surfaceSamplesOf<LUM_TRI, 2>},
      {LUM_QUA, 2, surfaceSamplesOf<LUM_QUA, 2>}, {LUM_TRI, 3, surfaceSamplesOf<LUM_TRI, 3>},
      {LUM_QUA, 3, surfaceSamplesOf<LUM_QUA, 3>}, {LUM_TRI, 4, surfaceSamplesOf<LUM_TRI, 4>},
      {LUM_QUA, 4, surfaceSamplesOf<LUM_QUA, 4>},
  };
  const int shape = lum_Typ2Shape(typ), degree = lum_Typ2Degree(typ);
  for (const auto &row : table)
    if (row.shape == shape && row.degree == degree) return row.fn;
  return nullptr;
}

JacPlane lum_JacPlaneOfNormal(const double n[3]) {
  // The first tangent from the axis least along n, made orthogonal to it; the second completes the frame.
  const double axis[3] = {std::fabs(n[0]) < 0.9 ? 1.0 : 0.0, std::fabs(n[0]) < 0.9 ? 0.0 : 1.0, 0.0};
  const double along = axis[0] * n[0] + axis[1] * n[1];
  JacPlane plane;
  double t[3] = {axis[0] - along * n[0], axis[1] - along * n[1], -along * n[2]};
  const double len = norm(t);
  for (int c = 0; c < 3; c++) plane.t1[c] = t[c] / len;
  cross(n, plane.t1, plane.t2);
  return plane;
}

bool lum_JacCornerPlane(int shape, const double *crd, const int *nodes, JacPlane *plane) {
  const bool quad = shape == LUM_QUA;
  if (!quad && shape != LUM_TRI) return false;
  const double *p[4];
  for (int k = 0; k < (quad ? 4 : 3); k++) p[k] = crd + 3 * (size_t)nodes[k];
  double a[3], b[3], n[3];
  for (int c = 0; c < 3; c++) {
    a[c] = quad ? p[2][c] - p[0][c] : p[1][c] - p[0][c];
    b[c] = quad ? p[3][c] - p[1][c] : p[2][c] - p[0][c];
  }
  cross(a, b, n);
  // Spanning no plane: a normal at the rounding level of the two vectors' product (or not a number).
  const double len = norm(n), lenA = norm(a);
  if (!(len > 1e-13 * lenA * norm(b))) return false;
  // The first tangent along a, which is orthogonal to the normal.
  for (int c = 0; c < 3; c++) {
    n[c] /= len;
    plane->t1[c] = a[c] / lenA;
  }
  cross(n, plane->t1, plane->t2);
  return true;
}

JacSamplesFn lum_JacSamplesFnOfTyp(EntTyp typ) {
  static const struct {
    int shape, degree;
    JacSamplesFn fn;
  } table[] = {
      {LUM_QUA, 1, lum_JacSamplesOnQua},   {LUM_PRI, 1, lum_JacSamplesOnPri},
      {LUM_PYR, 1, lum_JacSamplesOnPyr},   {LUM_HEX, 1, lum_JacSamplesOnHex},
      {LUM_TRI, 2, lum_JacSamplesOnTriP2}, {LUM_QUA, 2, lum_JacSamplesOnQuaQ2},
      {LUM_TET, 2, lum_JacSamplesOnTetP2}, {LUM_HEX, 2, lum_JacSamplesOnHexQ2},
      {LUM_PYR, 2, lum_JacSamplesOnPyrP2}, {LUM_PRI, 2, lum_JacSamplesOnPriP2},
      {LUM_TRI, 3, lum_JacSamplesOnTriP3}, {LUM_QUA, 3, lum_JacSamplesOnQuaQ3},
      {LUM_TET, 3, lum_JacSamplesOnTetP3}, {LUM_HEX, 3, lum_JacSamplesOnHexQ3},
      {LUM_PYR, 3, lum_JacSamplesOnPyrP3}, {LUM_PRI, 3, lum_JacSamplesOnPriP3},
      {LUM_TRI, 4, lum_JacSamplesOnTriP4}, {LUM_QUA, 4, lum_JacSamplesOnQuaQ4},
      {LUM_TET, 4, lum_JacSamplesOnTetP4}, {LUM_HEX, 4, lum_JacSamplesOnHexQ4},
      {LUM_PYR, 4, lum_JacSamplesOnPyrP4}, {LUM_PRI, 4, lum_JacSamplesOnPriP4},
  };
  const int shape = lum_Typ2Shape(typ), degree = lum_Typ2Degree(typ);
  for (const auto &row : table)
    if (row.shape == shape && row.degree == degree) return row.fn;
  return nullptr;
}
