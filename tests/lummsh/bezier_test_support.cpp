/*
 * Computes reference values for the Bézier tests: node lattice coordinates read from the default
 * ordering tables, Bernstein sums in long double, anchored regular expressions for printed text,
 * random control values, and exact rational control values from Lagrange data. exactControl builds
 * the collocation matrix, whose row m evaluates every node's Bernstein function at node m's
 * position lattice/d, and inverts it exactly with GMP rationals. For quadrilaterals, hexahedra and
 * prisms the basis is a product over coordinate groups, so the matrix factors. Only the small
 * factor matrices are inverted, and their entries are multiplied together. The anonymous solve,
 * Factor, makeFactor and allPoints exist to serve exactControl.
 */
#include "bezier_test_support.h"

#include <map>
#include <stdexcept>

namespace beztest {

// Names follow the shape codes 0 to LUM_NBR_SHAPES-1, and any code outside that range answers "?"
// instead of reading past the array.
const char *shapeName(int shape) {
  static const char *names[] = {"edge",       "triangle", "quadrilateral", "tetrahedron",
                                "hexahedron", "pyramid",  "prism"};
  return shape >= 0 && shape < LUM_NBR_SHAPES ? names[shape] : "?";
}

// node must be below lum_ShapeNodeCount(shape, d), and d must have a table. The ordering tests
// show DefaultNodeOrdering returns null at degree 0.
std::vector<int> latticeOf(int shape, int d, int node) {
  const int dim = lum_LatticeDim(shape);
  // The table stores dim ints per node: for a quadrilateral at degree 1 (dim 2), node 2 reads
  // entries 4 and 5, giving (1,1).
  const int *row = DefaultNodeOrdering(shape, d) + static_cast<size_t>(node) * dim;
  return std::vector<int>(row, row + dim);
}

long double bernsteinSum(int shape, int d, const float *ctrl, const long double *x) {
  // Degree 0 has a single node whose Bernstein function is 1 and no ordering table to read
  // coordinates from, so the sum is just ctrl[0].
  if (d == 0) return ctrl[0];
  long double sum = 0;
  for (int k = 0; k < lum_ShapeNodeCount(shape, d); k++)
    sum += ctrl[k] * basisValue<long double>(shape, d, latticeOf(shape, d, k).data(), x);
  return sum;
}

// Backslash-escapes each listed metacharacter and anchors both ends, so "a.b" becomes "^a\.b$".
std::string exactly(const std::string &text) {
  std::string regex = "^";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) regex += '\\';
    regex += c;
  }
  return regex + "$";
}

// Advances the caller's generator, so a seeded generator reproduces the same sequence across runs.
std::vector<float> randomValues(std::mt19937 &rng, size_t count) {
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(count);
  for (float &x : v) x = dist(rng);
  return v;
}

namespace {

// Solves a x = b for `cols` right-hand sides (b: n x cols, row-major), exactly.
std::vector<mpq_class> solve(std::vector<mpq_class> a, std::vector<mpq_class> b, int n, int cols) {
  // Gaussian elimination that takes the first nonzero entry at or below row c as pivot. Exact
  // rationals have no rounding, so any nonzero pivot gives an exact result.
  for (int c = 0; c < n; c++) {
    int pivot = c;
    while (pivot < n && a[pivot * n + c] == 0) pivot++;
    // A column with no nonzero candidate means the matrix is singular; this throws instead of
    // dividing by zero.
    if (pivot == n) throw std::runtime_error("singular collocation matrix");
    for (int k = 0; k < n; k++) std::swap(a[c * n + k], a[pivot * n + k]);
    // b's rows are swapped with a's so each right-hand side stays with its equation.
    for (int k = 0; k < cols; k++) std::swap(b[c * cols + k], b[pivot * cols + k]);
    for (int r = c + 1; r < n; r++) {
      if (a[r * n + c] == 0) continue;
      mpq_class f = a[r * n + c] / a[c * n + c];
      // Starts at column c because entries left of c are already zero in both rows.
      for (int k = c; k < n; k++) a[r * n + k] -= f * a[c * n + k];
      for (int k = 0; k < cols; k++) b[r * cols + k] -= f * b[c * cols + k];
    }
  }
  // Back substitution overwrites b from the bottom up, so when row c is solved, rows j > c of b
  // already hold solution values.
  for (int c = n - 1; c >= 0; c--)
    for (int k = 0; k < cols; k++) {
      mpq_class s = b[c * cols + k];
      for (int j = c + 1; j < n; j++) s -= a[c * n + j] * b[j * cols + k];
      b[c * cols + k] = s / a[c * n + c];
    }
  return b;
}

// A lattice of one factor of a kind: its points and the exact inverse of its collocation matrix.
struct Factor {
  int shape;
  // A point's index in this vector is its row and column in inverse.
  std::vector<std::vector<int>> points;
  std::vector<mpq_class> inverse; // points x points
};

// Fills a[m][p] with point p's Bernstein function at point m's position, then solves against the
// identity so the n right-hand sides come back as the inverse.
Factor makeFactor(int shape, int d, const std::vector<std::vector<int>> &points) {
  Factor f{shape, points, {}};
  const int n = static_cast<int>(points.size());
  std::vector<mpq_class> a(static_cast<size_t>(n) * n), id(static_cast<size_t>(n) * n);
  for (int m = 0; m < n; m++) {
    const std::vector<mpq_class> x = positionOf<mpq_class>(shape, d, points[m]);
    for (int p = 0; p < n; p++) a[m * n + p] = basisValue<mpq_class>(shape, d, points[p].data(), x.data());
    id[m * n + m] = 1;
  }
  f.inverse = solve(a, id, n, n);
  return f;
}

// Every node's lattice coordinates in node order, so a factor's point indices equal that shape's
// node numbers.
std::vector<std::vector<int>> allPoints(int shape, int d) {
  std::vector<std::vector<int>> points;
  for (int k = 0; k < lum_ShapeNodeCount(shape, d); k++) points.push_back(latticeOf(shape, d, k));
  return points;
}

} // namespace

std::vector<mpq_class> exactControl(int shape, int d, const std::vector<mpq_class> &lagrange, int fields) {
  const int n = lum_ShapeNodeCount(shape, d);
  // Tensor kinds: the inverse is the product of the factors' inverses, applied factor by factor.
  std::vector<Factor> factors;
  std::vector<std::vector<int>> split; // coordinates of each factor within a node's lattice coordinates
  // Each lattice coordinate of a quadrilateral or hexahedron is one edge factor; the same edge
  // inverse is copied once per coordinate.
  if (shape == LUM_QUA || shape == LUM_HEX) {
    const Factor edge = makeFactor(LUM_EDGE, d, allPoints(LUM_EDGE, d));
    for (int c = 0; c < lum_LatticeDim(shape); c++) {
      factors.push_back(edge);
      split.push_back({c});
    }
  } else if (shape == LUM_PRI) {
    // Prism lattice coordinates 0 to 2 form a triangle point and coordinate 3 an edge point,
    // matching basisValue's simplex times bernstein product.
    factors.push_back(makeFactor(LUM_TRI, d, allPoints(LUM_TRI, d)));
    split.push_back({0, 1, 2});
    factors.push_back(makeFactor(LUM_EDGE, d, allPoints(LUM_EDGE, d)));
    split.push_back({3});
  } else {
    // Simplices and pyramids: one exact solve of the whole collocation system.
    std::vector<mpq_class> a(static_cast<size_t>(n) * n);
    for (int m = 0; m < n; m++) {
      const std::vector<mpq_class> x = positionOf<mpq_class>(shape, d, latticeOf(shape, d, m));
      for (int k = 0; k < n; k++)
        a[m * n + k] = basisValue<mpq_class>(shape, d, latticeOf(shape, d, k).data(), x.data());
    }
    return solve(a, lagrange, n, fields);
  }
  // Index of each node within each factor.
  std::vector<std::vector<int>> index(factors.size(), std::vector<int>(n));
  for (size_t f = 0; f < factors.size(); f++) {
    std::map<std::vector<int>, int> where;
    for (size_t p = 0; p < factors[f].points.size(); p++) where[factors[f].points[p]] = static_cast<int>(p);
    for (int k = 0; k < n; k++) {
      const std::vector<int> lat = latticeOf(shape, d, k);
      std::vector<int> part;
      for (int c : split[f]) part.push_back(lat[c]);
      // where.at throws std::out_of_range if a node's part is not a point of the factor.
      index[f][k] = where.at(part);
    }
  }
  // mpq_class starts at zero, so control can accumulate the products directly.
  std::vector<mpq_class> control(static_cast<size_t>(n) * fields);
  for (int m = 0; m < n; m++)
    for (int k = 0; k < n; k++) {
      // Entry (m, k) of the inverse of a factored matrix is the product, over factors, of each
      // factor inverse at the two nodes' factor indices.
      mpq_class coef = 1;
      for (size_t f = 0; f < factors.size(); f++) {
        const int size = static_cast<int>(factors[f].points.size());
        coef *= factors[f].inverse[index[f][m] * size + index[f][k]];
        // A zero factor keeps the product zero, so the remaining factors and the field loop are
        // skipped.
        if (coef == 0) break;
      }
      if (coef == 0) continue;
      // Builds control = inverse times lagrange, one column per field, in O(n² · fields) steps.
      for (int c = 0; c < fields; c++) control[m * fields + c] += coef * lagrange[k * fields + c];
    }
  return control;
}

} // namespace beztest
