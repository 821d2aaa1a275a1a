#include "lummsh/io/node_position_conversion.h"

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "lummsh/rmf/rmf.h"

#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void dgetri_(const int *n, double *a, const int *lda, const int *ipiv, double *work, const int *lwork,
             int *info);
}

namespace {

constexpr double UNREAD = -1000.0;
constexpr double LOWEST = -1e-6, HIGHEST = 1.000001, SUM_TOLERANCE = 1e-6;
// Below this distance from the apex a pyramid position is the apex: the basis takes its limit there.
constexpr double APEX = 1e-12;

// The element shape of a positions keyword, -1 for any other code.
int positionsShape(int code) {
  for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++)
    if (lum_KindsByShape()[r]->nodesPositions == code) return lum_KindsByShape()[r]->shape;
  return -1;
}

// Coordinates per position: the reals of one line of the keyword.
int positionsSize(int code) {
  return static_cast<int>(strlen(RmfKeywordTable[code][2]));
}

// Simplex factor of lattice coordinate a at barycentric coordinate lambda: prod_{m<a} (d lambda - m) / a!.
double simplexFactor(int d, int a, double lambda) {
  double value = 1.0;
  for (int m = 0; m < a; m++) value *= d * lambda - m;
  return value / factorial(a); // exact: a <= 10
}

// Line factor of lattice coordinate a in 0..d at x: the degree-d Lagrange polynomial of the node a/d.
double lineFactor(int d, int a, double x) {
  double value = a % 2 ? -1.0 : 1.0;
  for (int m = 0; m <= d; m++)
    if (m != a) value *= m - d * x;
  return value / (static_cast<double>(factorial(a)) * factorial(d - a));
}

void warnBarycentric(const double *coords, int count) {
  for (int k = 0; k < count; k++)
    if (coords[k] < -1e-14 || coords[k] > 1.0)
      lum_Printf("WARNING barycentric coordinate %f should be between 0 and 1 \n", coords[k]);
}

// The pyramid basis psi of node (a, b, c) at (x, y, z). At the apex x / (1 - z) has no value; the basis is
// continued by its limit along the axis, where x = y = 0: a power of a vanishing ratio is 0, its 0th power 1.
double pyramidBasis(const int *lattice, const double *p) {
  double t = 1.0 - p[2];
  auto power = [](double base, int exponent) { return exponent == 0 ? 1.0 : std::pow(base, exponent); };
  if (std::fabs(t) < APEX) return lattice[0] == 0 && lattice[1] == 0 && lattice[2] == 0 ? 1.0 : 0.0;
  return power(p[0] / t, lattice[0]) * power(p[1] / t, lattice[1]) * power(t, lattice[2]);
}

// Inverts the n x n column-major matrix in place: false when it is singular.
bool invert(std::vector<double> &matrix, int n) {
  std::vector<int> pivots(static_cast<size_t>(n));
  int info = 0;
  dgetrf_(&n, &n, matrix.data(), &n, pivots.data(), &info);
  if (info != 0) return false;
  std::vector<double> work(static_cast<size_t>(n));
  dgetri_(&n, matrix.data(), &n, pivots.data(), work.data(), &n, &info);
  if (info != 0) return false;
  for (double v : matrix)
    if (!std::isfinite(v)) return false;
  return true;
}

void reportDataError() {
  lum_Printf("#ERROR WHEN READING HO NODES POSITIONS, PLEASE CHECK YOUR DATA\n");
}
void reportClassicUsed() {
  lum_Printf("#Classic Nodes Positions are used\n");
}

// Checks the positions value by value, then the barycentric sums; prints the first failure.
bool positionsUsable(int shape, const double *positions, int n, int c) {
  for (int v = 0; v < n * c; v++) {
    double value = positions[v];
    if (value < UNREAD + 1.0) {
      reportDataError();
      reportClassicUsed();
      return false;
    }
    if (!(value >= LOWEST && value <= HIGHEST)) { // NaN fails too
      reportDataError();
      lum_Printf("#Value %f should be between 0 and 1\n", value);
      reportClassicUsed();
      return false;
    }
  }
  int summed = shape == LUM_EDGE || shape == LUM_TRI || shape == LUM_TET ? c : shape == LUM_PRI ? 3 : 0;
  for (int r = 0; r < n && summed; r++) {
    const double *p = positions + static_cast<size_t>(r) * c;
    double sum = 0.0;
    for (int k = 0; k < summed; k++) sum += p[k];
    if (!(std::fabs(sum - 1.0) <= SUM_TOLERANCE)) {
      reportDataError();
      lum_Printf("#SUM OF BARYCENTRIC COORDINATES IS NOT EQUAL TO 1 !!\n");
      lum_Printf("#Node %d, Barycentric coordinates", r + 1);
      for (int k = 0; k < summed; k++) lum_Printf(" %f", p[k]);
      lum_Printf(", sum %f \n", sum);
      reportClassicUsed();
      return false;
    }
  }
  return true;
}

// Replaces every group of n node values u of every record by M u (M n x n, column-major).
void apply(const std::vector<double> &m, int n, LumSolution *head) {
  std::vector<double> u(static_cast<size_t>(n));
  for (LumSolution *record = head; record; record = record->next) {
    int k = lum_GetSolutionSize(record->dim, record->fieldTyp, 1);
    if (!k || !record->values || record->nbrNod != n) continue;
    for (int e = 1; e <= record->nbrEnt; e++) {
      double *entity = record->values + static_cast<size_t>(e) * n * k;
      for (int c = 0; c < k; c++) {
        for (int j = 0; j < n; j++) u[static_cast<size_t>(j)] = entity[j * k + c];
        for (int i = 0; i < n; i++) {
          double value = 0.0;
          for (int j = 0; j < n; j++) value += m[static_cast<size_t>(i) + static_cast<size_t>(j) * n] * u[j];
          entity[i * k + c] = value;
        }
      }
    }
  }
}

} // namespace

double LagrangeShapeFunction(int code, int degree, int node, const double *coords) {
  int shape = positionsShape(code);
  if (shape < 0) return 0.0;
  if (shape == LUM_PYR) {
    lum_Printf(" ##ERROR, no proper definition of Pyramids HO shape functions\n");
    return 1.0;
  }
  const int *ordering = DefaultNodeOrdering(shape, degree);
  if (!ordering || node < 0 || node >= lum_ShapeNodeCount(shape, degree)) return 0.0;
  const int *a = ordering + static_cast<size_t>(node) * lum_LatticeDim(shape);
  const int d = degree;
  switch (shape) {
  case LUM_EDGE:
    return simplexFactor(d, d - a[0], coords[0]) * simplexFactor(d, a[0], coords[1]);
  case LUM_TRI:
    warnBarycentric(coords, 3);
    return simplexFactor(d, a[0], coords[0]) * simplexFactor(d, a[1], coords[1]) *
           simplexFactor(d, a[2], coords[2]);
  case LUM_TET:
    warnBarycentric(coords, 4);
    return simplexFactor(d, a[0], coords[0]) * simplexFactor(d, a[1], coords[1]) *
           simplexFactor(d, a[2], coords[2]) * simplexFactor(d, a[3], coords[3]);
  case LUM_QUA:
    return lineFactor(d, a[0], coords[0]) * lineFactor(d, a[1], coords[1]);
  case LUM_HEX:
    return lineFactor(d, a[0], coords[0]) * lineFactor(d, a[1], coords[1]) * lineFactor(d, a[2], coords[2]);
  case LUM_PRI:
    return simplexFactor(d, a[0], coords[0]) * simplexFactor(d, a[1], coords[1]) *
           simplexFactor(d, a[2], coords[2]) * lineFactor(d, a[3], coords[3]);
  default:
    return 0.0;
  }
}

void ConvertNodeValues(int code, const double *positions, LumSolution *head) {
  int shape = positionsShape(code);
  if (shape < 0) {
    lum_Printf("Wrong keyword for HO solution Nodes positions conversion\n");
    return;
  }
  if (!head || !positions) return;
  const int n = head->nbrNod, d = head->degree, c = positionsSize(code);
  // The matrices are of the default node count of the degree: anything else has no default nodes to go to.
  if (d < 1 || d > LUM_MAX_DEGREE || n != lum_ShapeNodeCount(shape, d)) {
    reportDataError();
    reportClassicUsed();
    return;
  }
  if (!positionsUsable(shape, positions, n, c)) return;
  const size_t nn = static_cast<size_t>(n) * n;

  if (shape == LUM_PYR) {
    if (d > 4) { // the pyramid basis is given for the degrees 1 to 4 only
      lum_Printf(" ##ERROR, no proper definition of Pyramids HO shape functions\n");
      reportClassicUsed();
      return;
    }
    const int *ordering = DefaultNodeOrdering(LUM_PYR, d);
    std::vector<double> nodes(static_cast<size_t>(n) * 3); // the default nodes, lattice / d
    for (size_t v = 0; v < nodes.size(); v++) nodes[v] = ordering[v] / static_cast<double>(d);
    // b1(r, i) = psi_i at position r, b2(r, i) = psi_i at default node r.
    std::vector<double> b1(nn), b2(nn);
    for (int i = 0; i < n; i++)
      for (int r = 0; r < n; r++) {
        size_t at = static_cast<size_t>(r) + static_cast<size_t>(i) * n;
        b1[at] = pyramidBasis(ordering + 3 * i, positions + 3 * r);
        b2[at] = pyramidBasis(ordering + 3 * i, nodes.data() + 3 * r);
      }
    if (!invert(b1, n)) {
      lum_Printf(
          "HO solution Nodes positions conversion failed for pyramid as the matrix cannot be inverted. "
          "Display of the nodes in lumoq uniform nodes distribution \n");
      return;
    }
    // m = b2 b1^-1
    std::vector<double> m(nn, 0.0);
    for (int j = 0; j < n; j++)
      for (int k = 0; k < n; k++) {
        double factor = b1[static_cast<size_t>(k) + static_cast<size_t>(j) * n];
        if (factor == 0.0) continue;
        const double *column = b2.data() + static_cast<size_t>(k) * n;
        double *target = m.data() + static_cast<size_t>(j) * n;
        for (int i = 0; i < n; i++) target[i] += column[i] * factor;
      }
    apply(m, n, head);
    return;
  }

  std::vector<double> b(nn);
  for (int i = 0; i < n; i++)
    for (int r = 0; r < n; r++)
      b[static_cast<size_t>(r) + static_cast<size_t>(i) * n] =
          LagrangeShapeFunction(code, d, i, positions + static_cast<size_t>(r) * c);
  if (!invert(b, n)) {
    lum_Printf("HO solution Nodes positions conversion failed as the matrix cannot be inverted. \nDisplay of "
               "the nodes in lumoq uniform nodes distribution. \n");
    return;
  }
  apply(b, n, head);
}

void ConvertHONodesPositions(int64_t file, int code, LumSolution *head) {
  int shape = positionsShape(code);
  if (shape < 0) {
    lum_Printf("Wrong keyword for HO solution Nodes positions conversion\n");
    return;
  }
  if (!head || head->nbrNod < 1 || head->nbrNod > lum_ShapeNodeCount(shape, LUM_MAX_DEGREE)) return;
  const int n = head->nbrNod, c = positionsSize(code);
  std::vector<double> positions(static_cast<size_t>(n) * c, UNREAD);
  // Lines that are missing or fail to read keep the marker, which the checks report.
  RmfReadBlock(file, code, 1, n, 0, nullptr, nullptr, RmfDoubleVec, c, positions.data(),
               positions.data() + static_cast<size_t>(n - 1) * c);
  ConvertNodeValues(code, positions.data(), head);
}

void ConvertHONodesPositionsChecked(int64_t file, int code, LumSolution *head) {
  if (head && head->degree >= 1 && head->degree <= LUM_MAX_DEGREE) ConvertHONodesPositions(file, code, head);
}
