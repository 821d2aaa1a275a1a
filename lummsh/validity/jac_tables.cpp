// The 22 Jacobian term tables, built from their rule at first use.
//
// A derivative of the element map along a reference direction is d times a Bernstein sum of differences of
// neighbouring control points; the determinant is a sum over one difference per direction, each product
// landing on one target coefficient with the weight of the Bernstein product rule. Triangles, tetrahedra
// and prisms list a first difference once per enumeration of it, a second once per pair and a third once
// per term; quadrilaterals and hexahedra list each difference once (firsts, seconds, thirds) and combine
// them by index. Weights are an integer numerator over an integer denominator, divided once.
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "lummsh/validity/jac_tables.h"
#include "lummsh/validity/jacobians.h"

namespace {

// Factorials up to 20 and Pascal's triangle up to 40: the weights of the largest sets take millions of
// lookups.
struct SmallIntegers {
  // Each entry is the product of the previous one and n; 20! is the largest factorial that fits in
  // int64_t, so the table stops there.
  int64_t factorial[21];
  int64_t binomial[41][41];
  SmallIntegers() {
    factorial[0] = 1;
    for (int n = 1; n <= 20; n++) factorial[n] = factorial[n - 1] * n;
    // Rows are filled in increasing n, so row n-1 is complete before row n reads it. For example
    // binomial[4][2] = binomial[3][1] + binomial[3][2] = 3 + 3 = 6. Entries with k > n hold 0.
    for (int n = 0; n <= 40; n++)
      for (int k = 0; k <= 40; k++)
        binomial[n][k] = k > n ? 0 : (k == 0 || k == n) ? 1 : binomial[n - 1][k - 1] + binomial[n - 1][k];
  }
};
// Filled once by the constructor when the program starts, and only read afterwards.
const SmallIntegers smallIntegers;

} // namespace

// Any n outside 0..20 gives 0 instead of a factorial.
int64_t jac_Factorial(int n) {
  return n < 0 || n > 20 ? 0 : smallIntegers.factorial[n];
}

// Gives 0 for k < 0, k > n or n > 40, and also for any negative n, because then either k < 0 or k
// > n holds.
int64_t jac_Binomial(int n, int k) {
  return k < 0 || k > n || n > 40 ? 0 : smallIntegers.binomial[n][k];
}

namespace {

// One difference: upper and lower lattice point of the control net, and what the weight reads of it
// (the multi-index or lower point, and the layer of a prism).
struct Diff {
  // Coordinates of the upper end. These are barycentric components for simplices, with the prism
  // layer in slot 3, or grid coordinates for tensor shapes.
  int up[4] = {0, 0, 0, 0};
  int lo[4] = {0, 0, 0, 0};
  int idx[4] = {0, 0, 0, 0}; // simplex multi-index (triangle, tetrahedron, prism) or lower point
  int layer = 0;             // prism layer
};

// Computes (sum a_i)! / prod a_i!, for example a = {1,1,0} gives 2!/(1·1·1) = 2. If the sum
// exceeds 20, jac_Factorial returns 0 and so does the result.
int64_t multinomial(const int *a, int n) {
  int sum = 0;
  int64_t den = 1;
  for (int i = 0; i < n; i++) {
    sum += a[i];
    den *= jac_Factorial(a[i]);
  }
  return jac_Factorial(sum) / den;
}

// Multi-indices of n components summing to s, in lexicographic ascending order.
void simplexPoints(int n, int s, std::vector<std::vector<int>> &out) {
  std::vector<int> p(n, 0);
  // Recursive fill: component c takes 0..rest ascending, the last takes the rest.
  struct Rec {
    // Component c takes each value 0..rest in ascending order and the last component absorbs what
    // remains. For n = 3, s = 1 this gives (0,0,1), (0,1,0), (1,0,0).
    static void go(int c, int n, int rest, std::vector<int> &p, std::vector<std::vector<int>> &out) {
      if (c == n - 1) {
        p[c] = rest;
        out.push_back(p);
        return;
      }
      for (int v = 0; v <= rest; v++) {
        p[c] = v;
        go(c + 1, n, rest - v, p, out);
      }
    }
  };
  Rec::go(0, n, s, p, out);
}

// Barycentric differences (e_hi - e_1 on multi-indices of degree d-1), with the prism's layers inner.
std::vector<Diff> simplexDiffs(int n, int d, int hi, int layers) {
  std::vector<std::vector<int>> pts;
  simplexPoints(n, d - 1, pts);
  std::vector<Diff> out;
  for (const auto &a : pts)
    for (int l = 0; l < (layers ? layers : 1); l++) {
      Diff f;
      for (int c = 0; c < n; c++) f.up[c] = f.lo[c] = f.idx[c] = a[c];
      f.up[hi]++;
      f.lo[0]++;
      if (layers) f.up[3] = f.lo[3] = f.idx[3] = f.layer = l;
      out.push_back(f);
    }
  return out;
}

// Tensor differences along `axis`: lower points in lexicographic order, coordinate < d on the axis.
std::vector<Diff> tensorDiffs(int dim, int d, int axis) {
  std::vector<Diff> out;
  int hi[3];
  for (int c = 0; c < 3; c++) hi[c] = c < dim ? (c == axis ? d - 1 : d) : 0;
  for (int i = 0; i <= hi[0]; i++)
    for (int j = 0; j <= hi[1]; j++)
      for (int k = 0; k <= hi[2]; k++) {
        Diff f;
        int p[3] = {i, j, k};
        for (int c = 0; c < dim; c++) f.lo[c] = f.up[c] = f.idx[c] = p[c];
        f.up[axis]++;
        out.push_back(f);
      }
  return out;
}

// Prism third differences: triangle points of degree d outer, layers 0..d-1 inner.
std::vector<Diff> prismLayerDiffs(int d) {
  std::vector<std::vector<int>> pts;
  simplexPoints(3, d, pts);
  std::vector<Diff> out;
  for (const auto &g : pts)
    for (int l = 0; l < d; l++) {
      Diff f;
      for (int c = 0; c < 3; c++) f.up[c] = f.lo[c] = f.idx[c] = g[c];
      f.up[3] = l + 1;
      f.lo[3] = f.idx[3] = f.layer = l;
      out.push_back(f);
    }
  return out;
}

// Appends to the set's flat tables and keeps their counts. diffWidth = 2·dim because each
// difference is stored as dim upper coordinates followed by dim lower coordinates, each narrowed
// to int8_t.
class Builder {
public:
  Builder(JacTableSet &set, int dim) : set(set), dim(dim) { set.diffWidth = 2 * dim; }
  // Only sets capacities. termWidth must equal 1 + (1 if a third difference is stored) + the
  // target width: 4 for triangles, 6 for tetrahedra and prisms, 3 for quadrilaterals, 5 for
  // hexahedra.
  void reserve(size_t terms, size_t pairs, size_t diffs, int termWidth) {
    set.termWidth = termWidth;
    set.JacTermTable.reserve(terms * termWidth);
    set.JacCoefTable.reserve(terms);
    set.JacPairTable.reserve(2 * pairs);
    set.JacDiffTable.reserve(diffs * 2 * dim);
  }
  int addDiff(const Diff &f) {
    for (int c = 0; c < dim; c++) set.JacDiffTable.push_back((int8_t)f.up[c]);
    for (int c = 0; c < dim; c++) set.JacDiffTable.push_back((int8_t)f.lo[c]);
    // Returns the index the difference was stored at, that is, the count before the increment.
    return (int)set.nbrDiffs++;
  }
  int addPair(int a, int b) {
    set.JacPairTable.push_back(a);
    set.JacPairTable.push_back(b);
    return (int)set.nbrPairs++;
  }
  // Term: pair, optional third difference, target point, weight num / den.
  void addTerm(int pair, int third, const int *target, int targetDim, int64_t num, int64_t den) {
    set.JacTermTable.push_back(pair);
    if (third >= 0) set.JacTermTable.push_back(third);
    for (int c = 0; c < targetDim; c++) set.JacTermTable.push_back(target[c]);
    // The only division of the weight: the integer numerator and denominator are kept exact until
    // here.
    set.JacCoefTable.push_back((double)num / (double)den);
    set.nbrTerms++;
  }

private:
  JacTableSet &set;
  int dim;
};

// Each first difference is stored once and each second difference once per pair. The target is
// a.idx + c.idx, of degree 2d-2. For d = 2, a.idx = (1,0,0) and c.idx = (0,1,0) give t = (1,1,0)
// and weight 4·1·1/2 = 2.
void buildTriangle(JacTableSet &s) {
  const int d = s.degree;
  Builder b(s, 3);
  std::vector<Diff> u = simplexDiffs(3, d, 1, 0), v = simplexDiffs(3, d, 2, 0);
  // The difference count is u for the firsts plus one second per pair, hence u·(1+v).
  b.reserve(u.size() * v.size(), u.size() * v.size(), u.size() * (1 + v.size()), 4);
  for (const Diff &a : u) {
    int ia = b.addDiff(a);
    for (const Diff &c : v) {
      int p = b.addPair(ia, b.addDiff(c));
      int t[3];
      for (int x = 0; x < 3; x++) t[x] = a.idx[x] + c.idx[x];
      b.addTerm(p, -1, t, 3, (int64_t)d * d * multinomial(a.idx, 3) * multinomial(c.idx, 3),
                multinomial(t, 3));
    }
  }
}

// Tetrahedra use 4 barycentric components. Prisms use 3 with the layer in slot 3 and layers 0..d,
// and their third direction moves between layers. Each third difference is stored once per term.
void buildSimplexVolume(JacTableSet &s, bool prism) {
  const int d = s.degree;
  Builder b(s, 4);
  std::vector<Diff> u = simplexDiffs(prism ? 3 : 4, d, 1, prism ? d + 1 : 0);
  std::vector<Diff> v = simplexDiffs(prism ? 3 : 4, d, 2, prism ? d + 1 : 0);
  std::vector<Diff> w = prism ? prismLayerDiffs(d) : simplexDiffs(4, d, 3, 0);
  const int n = prism ? 3 : 4;
  const size_t nuv = u.size() * v.size();
  b.reserve(nuv * w.size(), nuv, u.size() + nuv + nuv * w.size(), 6);
  for (const Diff &a : u) {
    int ia = b.addDiff(a);
    for (const Diff &c : v) {
      int p = b.addPair(ia, b.addDiff(c));
      for (const Diff &g : w) {
        int third = b.addDiff(g);
        int t[4];
        for (int x = 0; x < n; x++) t[x] = a.idx[x] + c.idx[x] + g.idx[x];
        int64_t num =
            (int64_t)d * d * d * multinomial(a.idx, n) * multinomial(c.idx, n) * multinomial(g.idx, n);
        int64_t den = multinomial(t, n);
        // For prisms the target layer is the sum of the three layers, in degree 3d-1. The first
        // two directions carry layer binomials of degree d and the layer direction carries degree
        // d-1. For d = 1, layers 0 and 1 with g.layer 0 give 1·1·1 / C(2,1) = 1/2.
        if (prism) {
          t[3] = a.layer + c.layer + g.layer;
          num *= jac_Binomial(d, a.layer) * jac_Binomial(d, c.layer) * jac_Binomial(d - 1, g.layer);
          den *= jac_Binomial(3 * d - 1, t[3]);
        }
        b.addTerm(p, third, t, 4, num, den);
      }
    }
  }
}

// Each direction's differences are stored once, in consecutive runs; first[a] is where run a
// starts, and pairs and thirds refer to them by offset. For a quadrilateral with d = 2 (D = 3),
// idx (0,1) and (1,0) give t = (1,1) and weight (4·1·2)(2·2·1) / (3·3) = 16/9.
void buildTensor(JacTableSet &s, int dim) {
  const int d = s.degree;
  Builder b(s, dim);
  std::vector<Diff> dirs[3];
  int first[3] = {0, 0, 0};
  for (int a = 0; a < dim; a++) dirs[a] = tensorDiffs(dim, d, a);
  const size_t np = dirs[0].size() * dirs[1].size(), nw = dim == 3 ? dirs[2].size() : 1;
  b.reserve(np * nw, np, dirs[0].size() + dirs[1].size() + (dim == 3 ? nw : 0), dim == 2 ? 3 : 5);
  for (int a = 0; a < dim; a++) {
    // Must be read before the run is appended, so that it is the index of the run's first
    // difference.
    first[a] = (int)s.nbrDiffs;
    for (const Diff &f : dirs[a]) b.addDiff(f);
  }
  const int D = dim * d - 1;
  for (size_t x = 0; x < dirs[0].size(); x++)
    for (size_t y = 0; y < dirs[1].size(); y++) {
      int p = b.addPair(first[0] + (int)x, first[1] + (int)y);
      const Diff *f[3] = {&dirs[0][x], &dirs[1][y], nullptr};
      const size_t nz = dim == 3 ? dirs[2].size() : 1;
      for (size_t z = 0; z < nz; z++) {
        if (dim == 3) f[2] = &dirs[2][z];
        int t[3] = {0, 0, 0};
        int64_t num = 1, den = 1;
        for (int c = 0; c < dim; c++) {
          for (int a = 0; a < dim; a++) {
            t[c] += f[a]->idx[c];
            // Along its own axis a direction has degree d-1; across the other axes it has degree
            // d.
            num *= jac_Binomial(a == c ? d - 1 : d, f[a]->idx[c]);
          }
          num *= d;
          den *= jac_Binomial(D, t[c]);
        }
        b.addTerm(p, dim == 3 ? first[2] + (int)z : -1, t, dim, num, den);
      }
    }
}

// Hexahedra, prisms and pyramids all fall to the default, 3d-1.
int jacDegreeOf(int shape, int d) {
  switch (shape) {
  case LUM_TRI:
    return 2 * d - 2;
  case LUM_QUA:
    return 2 * d - 1;
  case LUM_TET:
    return 3 * d - 3;
  default:
    return 3 * d - 1;
  }
}

// Allowed degrees are 1..4. Triangles and tetrahedra also need degree at least 2, and shapes not
// listed get no set.
bool hasSet(int shape, int degree) {
  if (degree < 1 || degree > 4) return false;
  switch (shape) {
  case LUM_QUA:
  case LUM_PRI:
  case LUM_PYR:
  case LUM_HEX:
    return true;
  case LUM_TRI:
  case LUM_TET:
    return degree >= 2;
  default:
    return false;
  }
}

// The sampling degree is capped at 10. For example, a tetrahedron with d = 4 has D = 9 and samples
// at 9, while a hexahedron with d = 4 has D = 11 and samples at 10. For a prism the coefficient
// count is a triangle of degree 3d-2 times 3d layers (9 for d = 1). A pyramid reaches the default,
// (D+1)^3.
std::unique_ptr<JacTableSet> buildSet(int shape, int d) {
  auto s = std::make_unique<JacTableSet>();
  s->shape = shape;
  s->degree = d;
  s->nodes = lum_ShapeNodeCount(shape, d);
  s->jacDegree = jacDegreeOf(shape, d);
  s->samplingDegree = s->jacDegree < 10 ? s->jacDegree : 10;
  s->nbrSamples = (size_t)lum_ShapeNodeCount(shape, s->samplingDegree);
  // Pyramids index their control points on the hexahedron lattice; the pyramid lattice index goes
  // to JacPyr2HexMap instead.
  s->JacNodeMap = LatticeNodeIndex(shape == LUM_PYR ? LUM_HEX : shape, d);
  s->JacSampleTable = DefaultNodeOrdering(shape, s->samplingDegree);
  s->JacPyr2HexMap = shape == LUM_PYR ? LatticeNodeIndex(LUM_PYR, d) : nullptr;
  s->nbrTerms = s->nbrPairs = s->nbrDiffs = 0;
  s->termWidth = s->diffWidth = 0;
  const int D = s->jacDegree;
  switch (shape) {
  case LUM_TRI:
    s->nbrCoefs = (size_t)(D + 1) * (D + 2) / 2;
    break;
  case LUM_QUA:
    s->nbrCoefs = (size_t)(D + 1) * (D + 1);
    break;
  case LUM_TET:
    s->nbrCoefs = (size_t)(D + 1) * (D + 2) * (D + 3) / 6;
    break;
  case LUM_PRI:
    s->nbrCoefs = (size_t)(3 * d - 1) * (3 * d) / 2 * (3 * d);
    break;
  default:
    s->nbrCoefs = (size_t)(D + 1) * (D + 1) * (D + 1);
    break;
  }
  // A pyramid keeps no term tables of its own: its counts stay 0 and termSet points to the cached
  // hexahedron set of the same degree. The hexahedron set is built first if needed. A failure
  // there becomes bad_alloc, which the callers catch.
  if (shape == LUM_PYR) {
    s->termSet = lum_JacTableSet(LUM_HEX, d);
    if (!s->termSet) throw std::bad_alloc();
    jac_BuildStagedTables(*s);
    return s;
  }
  s->termSet = s.get();
  switch (shape) {
  case LUM_TRI:
    buildTriangle(*s);
    break;
  case LUM_TET:
    buildSimplexVolume(*s, false);
    break;
  case LUM_PRI:
    buildSimplexVolume(*s, true);
    break;
  case LUM_QUA:
    buildTensor(*s, 2);
    break;
  default:
    buildTensor(*s, 3);
    break;
  }
  jac_BuildStagedTables(*s);
  return s;
}

// One slot per shape and degree; degree 0 is never reached because hasSet rejects it.
struct Slot {
  std::once_flag once;
  std::unique_ptr<JacTableSet> set;
};
Slot slots[LUM_NBR_SHAPES][5];

// A 64-bit polynomial hash modulo 2^61 - 1, the same in the Python oracle.
struct Hash {
  static constexpr uint64_t P = (1ULL << 61) - 1;
  uint64_t h = 0;
  // h is first reduced below P, so h·1000003 + (v mod P) fits in 128 bits before the reduction.
  // The hash depends on the order of the values.
  void add(uint64_t v) { h = (uint64_t)(((unsigned __int128)h * 1000003u + (v % P)) % P); }
};

const char *shapeName(int shape) {
  static const char *const names[] = {"edge",       "triangle", "quadrilateral", "tetrahedron",
                                      "hexahedron", "pyramid",  "prism"};
  // Indexed directly by the shape value, with no range check.
  return names[shape];
}

} // namespace

// Builds a new uncached set each time, owned by the caller; any exception becomes nullptr. A
// pyramid built here still points at the cached hexahedron set.
std::unique_ptr<JacTableSet> lum_BuildJacTableSet(int shape, int degree) {
  if (shape < 0 || shape >= LUM_NBR_SHAPES || !hasSet(shape, degree)) return nullptr;
  try {
    return buildSet(shape, degree);
  } catch (...) {
    return nullptr;
  }
}

// Concurrent first callers block until a single build finishes. The returned set lives in a static
// slot for the rest of the program.
const JacTableSet *lum_JacTableSet(int shape, int degree) {
  if (shape < 0 || shape >= LUM_NBR_SHAPES || !hasSet(shape, degree)) return nullptr;
  Slot &slot = slots[shape][degree];
  try {
    std::call_once(slot.once, [&] { slot.set = buildSet(shape, degree); });
  } catch (...) {
    return nullptr; // the flag stays unset: a later call tries again
  }
  return slot.set.get();
}

void lum_PrintJacTableSummary() {
  static const int order[] = {LUM_TRI, LUM_QUA, LUM_TET, LUM_PRI, LUM_PYR, LUM_HEX};
  for (int shape : order)
    for (int d = 1; d <= 4; d++) {
      const JacTableSet *s = lum_JacTableSet(shape, d);
      if (!s) continue;
      // For a pyramid, t is the hexahedron set, so every hash except the sample hash reads the
      // hexahedron's tables; the node hash then walks the hexahedron's node count.
      const JacTableSet *t = s->termSet;
      Hash diffs, pairs, terms, weights, nodes, samples;
      // Adding 128 makes each int8_t nonnegative before the conversion.
      for (int8_t v : t->JacDiffTable) diffs.add((uint64_t)(v + 128));
      for (int32_t v : t->JacPairTable) pairs.add((uint64_t)v);
      for (int32_t v : t->JacTermTable) terms.add((uint64_t)v);
      for (double w : t->JacCoefTable) {
        uint64_t bits;
        // Weights are hashed by their bit pattern, so any change in rounding changes weightsum.
        std::memcpy(&bits, &w, sizeof bits);
        weights.add(bits);
      }
      for (int i = 0; i < t->nodes; i++) nodes.add((uint64_t)s->JacNodeMap[i]);
      if (s->JacPyr2HexMap)
        for (int i = 0; i < lum_ShapeNodeCount(LUM_PYR, d); i++) nodes.add((uint64_t)s->JacPyr2HexMap[i]);
      // Each sample stores lum_LatticeDim(shape) integer coordinates.
      const size_t sampleInts = s->nbrSamples * (size_t)lum_LatticeDim(shape);
      for (size_t i = 0; i < sampleInts; i++) samples.add((uint64_t)s->JacSampleTable[i]);
      lum_Printf("%s %d: nodes %d D %d S %d terms %zu pairs %zu diffs %zu samples %zu coefs %zu "
                 "diffsum %llu pairsum %llu termsum %llu weightsum %llu mapsum %llu samplesum %llu\n",
                 shapeName(shape), d, s->nodes, s->jacDegree, s->samplingDegree, t->nbrTerms, t->nbrPairs,
                 t->nbrDiffs, s->nbrSamples, s->nbrCoefs, (unsigned long long)diffs.h,
                 (unsigned long long)pairs.h, (unsigned long long)terms.h, (unsigned long long)weights.h,
                 (unsigned long long)nodes.h, (unsigned long long)samples.h);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Staged tables.

namespace {

using Key = std::array<int, 4>;

// For prisms, slot 3 holds the layer.
Key keyOf(const Diff &f) {
  return {f.idx[0], f.idx[1], f.idx[2], f.idx[3]};
}

Key addKeys(const Key &a, const Key &b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

// Bernstein value B_i^n(t).
double bernstein(int n, int i, double t) {
  double v = (double)jac_Binomial(n, i);
  for (int k = 0; k < i; k++) v *= t;
  for (int k = 0; k < n - i; k++) v *= 1.0 - t;
  return v;
}

// The distinct differences of each direction, with the normaliser of their index.
int directions(const JacTableSet &s, std::vector<Diff> dirs[3], std::vector<double> scales[3]) {
  const int d = s.degree;
  int nd = 0;
  switch (s.shape) {
  case LUM_TRI:
    dirs[0] = simplexDiffs(3, d, 1, 0);
    dirs[1] = simplexDiffs(3, d, 2, 0);
    nd = 2;
    break;
  case LUM_TET:
    dirs[0] = simplexDiffs(4, d, 1, 0);
    dirs[1] = simplexDiffs(4, d, 2, 0);
    dirs[2] = simplexDiffs(4, d, 3, 0);
    nd = 3;
    break;
  case LUM_PRI:
    dirs[0] = simplexDiffs(3, d, 1, d + 1);
    dirs[1] = simplexDiffs(3, d, 2, d + 1);
    dirs[2] = prismLayerDiffs(d);
    nd = 3;
    break;
  case LUM_QUA:
    nd = 2;
    for (int a = 0; a < 2; a++) dirs[a] = tensorDiffs(2, d, a);
    break;
  default:
    nd = 3;
    for (int a = 0; a < 3; a++) dirs[a] = tensorDiffs(3, d, a);
    break;
  }
  for (int a = 0; a < nd; a++)
    for (const Diff &f : dirs[a]) {
      double sc = 1;
      if (s.shape == LUM_TRI || s.shape == LUM_TET) {
        sc = (double)multinomial(f.idx, s.shape == LUM_TRI ? 3 : 4);
      } else if (s.shape == LUM_PRI) {
        sc = (double)(multinomial(f.idx, 3) * jac_Binomial(a == 2 ? d - 1 : d, f.layer));
      } else {
        for (int c = 0; c < nd; c++) sc *= (double)jac_Binomial(c == a ? d - 1 : d, f.idx[c]);
      }
      scales[a].push_back(sc);
    }
  return nd;
}

int targetPosition(const JacTableSet &s, const Key &t) {
  const int d = s.degree;
  switch (s.shape) {
  case LUM_TRI:
    return posTri(2 * d - 2, t[0], t[1], t[2]);
  case LUM_QUA:
    return posQua(2 * d - 1, t[0], t[1]);
  case LUM_TET:
    return posTet(3 * d - 3, t[0], t[1], t[2], t[3]);
  case LUM_PRI:
    // The prism's triangle part has degree 3d-2 and its layers have degree 3d-1.
    return posMultiDegPri(3 * d - 2, 3 * d - 1, t[0], t[1], t[2], t[3]);
  default:
    return posHex(3 * d - 1, t[0], t[1], t[2]);
  }
}

// The denominator of a term weight for target t. For example a triangle with t = (1,1,0) gives 2,
// so finalScale at d = 2 is 4/2 = 2, matching the term weight traced above.
double targetNormaliser(const JacTableSet &s, const Key &t) {
  const int d = s.degree;
  switch (s.shape) {
  case LUM_TRI:
    return (double)multinomial(t.data(), 3);
  case LUM_TET:
    return (double)multinomial(t.data(), 4);
  case LUM_PRI:
    return (double)(multinomial(t.data(), 3) * jac_Binomial(3 * d - 1, t[3]));
  case LUM_QUA:
    return (double)(jac_Binomial(2 * d - 1, t[0]) * jac_Binomial(2 * d - 1, t[1]));
  default:
    return (double)(jac_Binomial(3 * d - 1, t[0]) * jac_Binomial(3 * d - 1, t[1]) *
                    jac_Binomial(3 * d - 1, t[2]));
  }
}

// For surfaces, conv1 sends products straight to coefficient positions. For volumes it fills a
// cross net whose entries are the distinct sums of the first two indices, numbered in the order
// first met, and conv2 then adds each third difference. finalScale entries that no target reaches
// stay 0.
void buildStagedAssembly(const JacTableSet &s, JacStagedTables &st) {
  std::vector<Diff> dirs[3];
  st.dim = directions(s, dirs, st.scale);
  for (int a = 0; a < st.dim; a++)
    for (const Diff &f : dirs[a]) {
      // Maps each lattice point of the set's own shape to a node through JacNodeMap. Pyramids
      // never reach here.
      st.up[a].push_back(s.JacNodeMap[lum_LatticePosition(s.shape, s.degree, f.up)]);
      st.lo[a].push_back(s.JacNodeMap[lum_LatticePosition(s.shape, s.degree, f.lo)]);
    }
  const int d = s.degree;
  const double dd = st.dim == 2 ? (double)d * d : (double)d * d * d;
  st.finalScale.assign(s.nbrCoefs, 0.0);
  auto finalOf = [&](const Key &t) {
    int pos = targetPosition(s, t);
    // Repeated targets rewrite the same value.
    st.finalScale[pos] = dd / targetNormaliser(s, t);
    return pos;
  };
  std::map<Key, int> crossIndex;
  std::vector<Key> crossKeys;
  for (size_t u = 0; u < dirs[0].size(); u++)
    for (size_t v = 0; v < dirs[1].size(); v++) {
      Key k = addKeys(keyOf(dirs[0][u]), keyOf(dirs[1][v]));
      int target;
      if (st.dim == 2) {
        target = finalOf(k);
      } else {
        auto it = crossIndex.find(k);
        if (it == crossIndex.end()) {
          // The map makes equal index sums share one cross entry; crossKeys keeps the key of entry
          // n for conv2.
          it = crossIndex.emplace(k, (int)crossKeys.size()).first;
          crossKeys.push_back(k);
        }
        target = it->second;
      }
      st.conv1.insert(st.conv1.end(), {(int32_t)u, (int32_t)v, (int32_t)target});
    }
  st.nbrCross = st.dim == 2 ? s.nbrCoefs : crossKeys.size();
  if (st.dim == 3)
    for (size_t n = 0; n < crossKeys.size(); n++)
      for (size_t w = 0; w < dirs[2].size(); w++)
        st.conv2.insert(st.conv2.end(),
                        {(int32_t)n, (int32_t)w, (int32_t)finalOf(addKeys(crossKeys[n], keyOf(dirs[2][w])))});
}

// Bernstein values of the triangle (3 coordinates) or tetrahedron (4) net of degree D at a lattice point of
// degree q, in the net's position order.
void simplexRow(int n, int D, int q, const int *p, std::vector<double> &row) {
  std::vector<std::vector<int>> pts;
  simplexPoints(n, D, pts);
  for (const auto &a : pts) {
    double v = (double)multinomial(a.data(), n);
    for (int c = 0; c < n; c++)
      for (int k = 0; k < a[c]; k++) v *= (double)p[c] / q;
    int pos = n == 3 ? posTri(D, a[0], a[1], a[2]) : posTet(D, a[0], a[1], a[2], a[3]);
    row[pos] = v;
  }
}

void buildStagedEvaluation(const JacTableSet &s, JacStagedTables &st) {
  // For every set that hasSet admits, q is at least 1, so the divisions by q are defined.
  const int D = s.jacDegree, q = s.samplingDegree, dim = lum_LatticeDim(s.shape);
  const size_t S = s.nbrSamples;
  const int *pts = s.JacSampleTable;
  switch (s.shape) {
  case LUM_TRI:
  case LUM_TET: {
    // Row-major: the row of sample i starts at i·nbrCoefs.
    st.dense.assign(S * s.nbrCoefs, 0.0);
    std::vector<double> row(s.nbrCoefs);
    for (size_t i = 0; i < S; i++) {
      simplexRow(dim, D, q, pts + i * dim, row);
      std::copy(row.begin(), row.end(), st.dense.begin() + i * s.nbrCoefs);
    }
    break;
  }
  case LUM_QUA:
  case LUM_HEX:
    st.axis.resize((size_t)(q + 1) * (D + 1));
    for (int a = 0; a <= q; a++)
      for (int i = 0; i <= D; i++) st.axis[a * (D + 1) + i] = bernstein(D, i, (double)a / q);
    for (size_t i = 0; i < S; i++) {
      const int *p = pts + i * dim;
      // Flat grid index. For q = 2 and p = (1,0,2) it is (1·3+0)·3+2 = 11.
      st.sampleGrid.push_back(dim == 2 ? p[0] * (q + 1) + p[1] : (p[0] * (q + 1) + p[1]) * (q + 1) + p[2]);
    }
    break;
  case LUM_PRI: {
    // Layer values B_L^D(l/q), then the triangle matrix of degree q points x degree D coefficients.
    st.axis.resize((size_t)(q + 1) * (D + 1));
    for (int a = 0; a <= q; a++)
      for (int i = 0; i <= D; i++) st.axis[a * (D + 1) + i] = bernstein(D, i, (double)a / q);
    // Rows of tD values, one per triangle point of degree q, stored in posTri order.
    const size_t tq = (size_t)(q + 1) * (q + 2) / 2, tD = (size_t)(D + 1) * (D + 2) / 2;
    st.triangle.assign(tq * tD, 0.0);
    std::vector<double> row(tD);
    std::vector<std::vector<int>> tri;
    simplexPoints(3, q, tri);
    for (const auto &p : tri) {
      simplexRow(3, D, q, p.data(), row);
      std::copy(row.begin(), row.end(), st.triangle.begin() + posTri(q, p[0], p[1], p[2]) * tD);
    }
    for (size_t i = 0; i < S; i++) {
      // Prism samples have four coordinates: three barycentric ones and the layer. Each sample
      // stores a triangle row and a layer.
      const int *p = pts + i * 4;
      st.sampleGrid.push_back(posTri(q, p[0], p[1], p[2]));
      st.sampleGrid.push_back(p[3]);
    }
    break;
  }
  case LUM_PYR: {
    // zeta values per level, then per level c the values B_i^D(a / (q - c)), a = 0..q-c (0 at the apex).
    st.axis.resize((size_t)(q + 1) * (D + 1));
    for (int c = 0; c <= q; c++)
      for (int i = 0; i <= D; i++) st.axis[c * (D + 1) + i] = bernstein(D, i, (double)c / q);
    // offset[c] counts the (e+1)^2 grid points of all lower levels. For q = 2 the offsets are 0,
    // 9, 13, 14, so p = (1,0,1) gets 9 + 1·2 + 0 = 11.
    std::vector<int> offset(q + 2, 0);
    for (int c = 0; c <= q; c++) {
      const int e = q - c;
      offset[c + 1] = offset[c] + (e + 1) * (e + 1);
      for (int a = 0; a <= e; a++)
        for (int i = 0; i <= D; i++) st.triangle.push_back(bernstein(D, i, e ? (double)a / e : 0.0));
    }
    for (size_t i = 0; i < S; i++) {
      const int *p = pts + i * 3;
      const int e = q - p[2];
      st.sampleGrid.push_back(offset[p[2]] + p[0] * (e + 1) + p[1]);
    }
    break;
  }
  default:
    break;
  }
}

} // namespace

// The tables are attached only after both stages finish, so a throw leaves set.staged as it was.
// Pyramids build only the evaluation data; their assembly uses termSet.
void jac_BuildStagedTables(JacTableSet &set) {
  auto st = std::make_shared<JacStagedTables>();
  if (set.shape != LUM_PYR) buildStagedAssembly(set, *st);
  buildStagedEvaluation(set, *st);
  set.staged = st;
}
