// The generated Lagrange-to-Bézier kernels, swept over every kind and degree: vertex copies, constant and
// linear fields, components, locality, worked impulse responses and the conversion of sampled Bézier fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "lummsh/kernels/bezier_kernels.h"

// LAPACK's general solver with Fortran linkage, all arguments passed by pointer. It factors a in
// place (column-major, leading dimension lda), overwrites b with the solution and sets info to 0
// on success.
extern "C" void dgesv_(const int *n, const int *nrhs, double *a, const int *lda, int *ipiv, double *b,
                       const int *ldb, int *info);

namespace {

using Lattice = std::vector<std::vector<int>>;

// DefaultNodeOrdering gives a flat table of dim coordinates per node, in node order. Each node's
// slice goes to its own vector: with dim 3, node 2 takes entries 6 to 8.
Lattice latticeOf(const LumBezierKernelInfo &k) {
  const int dim = lum_LatticeDim(k.shape);
  const int *table = DefaultNodeOrdering(k.shape, k.degree);
  Lattice nodes(k.nodes);
  for (int n = 0; n < k.nodes; n++) nodes[n].assign(table + n * dim, table + (n + 1) * dim);
  return nodes;
}

double bernstein(int n, int i, double t) {
  double c = 1;
  // The binomial C(n, i) is built as a running product that stays integral at each step: n = 5, i
  // = 2 gives 4/1 = 4, then 4·5/2 = 10.
  for (int m = 1; m <= i; m++) c = c * (n - i + m) / m;
  return c * std::pow(t, i) * std::pow(1 - t, n - i);
}

double multinomial(int d, const int *q, const int *p, int count) {
  // d! / prod q! * prod (p/d)^q, with d! / prod q! as a product of binomials.
  double v = 1;
  // left is the degree not yet given out, so each factor is C(left, q[t]) and their product is the
  // multinomial. For d = 2 and q = (1, 1, 0) this gives C(2,1)·C(1,1)·C(0,0) = 2.
  int left = d;
  for (int t = 0; t < count; t++) {
    double c = 1;
    for (int m = 1; m <= q[t]; m++) c = c * (left - q[t] + m) / m;
    // The point's coordinate is p[t]/d. pow(0, 0) is 1, so a zero coordinate with a zero exponent
    // leaves the product unchanged.
    v *= c * std::pow(static_cast<double>(p[t]) / d, q[t]);
    left -= q[t];
  }
  return v;
}

// The basis function of lattice point q at the position of lattice point p.
double basisValue(int shape, int d, const std::vector<int> &q, const std::vector<int> &p) {
  switch (shape) {
  case LUM_EDGE:
  case LUM_QUA:
  case LUM_HEX: {
    double v = 1;
    // Tensor-product shapes take the product of one-dimensional Bernstein values, one per
    // coordinate.
    for (size_t t = 0; t < q.size(); t++) v *= bernstein(d, q[t], static_cast<double>(p[t]) / d);
    return v;
  }
  case LUM_TRI:
  case LUM_TET:
    return multinomial(d, q.data(), p.data(), static_cast<int>(q.size()));
  case LUM_PRI:
    // A prism takes the simplex factor over its first three coordinates times a Bernstein factor
    // in the fourth.
    return multinomial(d, q.data(), p.data(), 3) * bernstein(d, q[3], static_cast<double>(p[3]) / d);
  default: { // pyramid: collapsed coordinates, the apex alone at w = 1
    // At the apex w = 1 and the collapsed coordinates a and b would divide by zero, so the value
    // is set directly there.
    if (p[2] == d) return q[0] == 0 && q[1] == 0 && q[2] == d ? 1 : 0;
    const double w = static_cast<double>(p[2]) / d, a = p[0] / (d * (1 - w)), b = p[1] / (d * (1 - w));
    return bernstein(d - q[2], q[0], a) * bernstein(d - q[2], q[1], b) * bernstein(d, q[2], w);
  }
  }
}

// The facets (as bits) that hold a lattice point: a node's output may depend on the input of node j only
// when every facet that holds the node also holds j.
unsigned facetsOf(int shape, int d, const std::vector<int> &p) {
  std::vector<bool> on;
  switch (shape) {
  case LUM_EDGE:
    // An edge has two facets, its two endpoints.
    on = {p[0] == 0, p[0] == d};
    break;
  case LUM_TRI:
  case LUM_TET:
    // A simplex has one facet per coordinate, the one where that coordinate is 0.
    for (int c : p) on.push_back(c == 0);
    break;
  case LUM_QUA:
  case LUM_HEX:
    // Each coordinate gives two facets: bit 2t is the side at 0 and bit 2t+1 the side at d.
    for (int c : p) {
      on.push_back(c == 0);
      on.push_back(c == d);
    }
    break;
  case LUM_PRI:
    // Bits 0 and 1 are the two triangle ends along coordinate 3. Bits 2 to 4 are the three
    // quadrilateral sides where a triangle coordinate is 0.
    on = {p[3] == 0, p[3] == d, p[0] == 0, p[1] == 0, p[2] == 0};
    break;
  default:
    // The base is at p[2] = 0. Of the four sides, two lie where a coordinate is 0 and two where a
    // coordinate plus the height reaches d.
    on = {p[2] == 0, p[1] == 0, p[0] + p[2] == d, p[1] + p[2] == d, p[0] == 0};
  }
  unsigned bits = 0;
  // An edge node at p[0] = d gets bits 0b10. An interior node gets 0 and so may depend on any
  // input.
  for (size_t f = 0; f < on.size(); f++) bits |= on[f] ? 1u << f : 0u;
  return bits;
}

// The Bézier field of `control` at lattice point p, by the system's evaluators (the triangle evaluator stops
// at degree 1: its basis is summed here).
double sampleAt(const LumBezierKernelInfo &k, const std::vector<float> &control, const Lattice &nodes,
                const std::vector<int> &p) {
  const int d = k.degree;
  // Each parameter is the lattice point divided by the degree. Tetrahedra and prisms take four of
  // them.
  auto x = [&](int t) { return static_cast<double>(p[t]) / d; };
  switch (k.shape) {
  case LUM_EDGE:
    return lum_EvaluateValueOnEdge(control.data(), d, x(0));
  case LUM_QUA:
    return lum_EvaluateValueOnQuadrilateral(control.data(), d, x(0), x(1));
  case LUM_HEX:
    return lum_EvaluateValueOnHexahedra(control.data(), d, x(0), x(1), x(2));
  case LUM_TET:
    return lum_EvaluateValueOnTetrahedra(control.data(), d, x(0), x(1), x(2), x(3));
  case LUM_PRI:
    return lum_EvaluateValueOnPrism(control.data(), d, x(0), x(1), x(2), x(3));
  case LUM_PYR:
    return lum_EvaluateValueOnPyramid(control.data(), d, x(0), x(1), x(2));
  default: {
    double s = 0;
    for (int q = 0; q < k.nodes; q++) s += basisValue(k.shape, d, nodes[q], p) * control[q];
    return s;
  }
  }
}

std::vector<float> convert(const LumBezierKernelInfo &k, const std::vector<float> &in, int ncomp = 1) {
  // out is pre-filled with 12345, so an output the kernel does not write shows as a wrong value
  // instead of a zero.
  std::vector<float> out(in.size(), 12345.f);
  k.kernel(ncomp, in.data(), out.data());
  return out;
}

std::vector<float> randomField(int count, unsigned seed, float lo = -1, float hi = 1) {
  // Fixed seeds make each field reproducible, and each test uses its own seed.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(lo, hi);
  std::vector<float> v(count);
  for (float &x : v) x = dist(gen);
  return v;
}

uint32_t bitsOf(float x) {
  uint32_t u;
  // memcpy gives the exact bit pattern, so bit comparisons also tell apart values that compare
  // equal or unequal as floats in misleading ways.
  std::memcpy(&u, &x, sizeof u);
  return u;
}

float floatOf(uint32_t u) {
  float x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

TEST(BezierKernels, TableMatchesTheElementKinds) {
  // The lookup must return the table entry itself, compared by pointer, and gives null for a shape
  // and degree with no kernel.
  EXPECT_EQ(LUM_NBR_BEZIER_KERNELS, 34);
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.nodes, lum_ShapeNodeCount(k.shape, k.degree));
    EXPECT_EQ(k.vertices, lum_ShapeVertexCount(k.shape));
    EXPECT_EQ(lum_FindBezierKernel(k.shape, k.degree), &k);
  }
  EXPECT_EQ(lum_FindBezierKernel(LUM_TET, 7), nullptr);
  EXPECT_EQ(lum_FindBezierKernel(LUM_TRI, 6), nullptr);
}

TEST(BezierKernels, VerticesAreCopiedBitForBit) {
  const uint32_t patterns[] = {0x7fc12345u, 0x7fa00001u, 0x80000000u, 0x7f800000u,
                               0xff800000u, 0x00000001u, 0x3f800000u, 0xffc00007u};
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    // Non-vertex nodes get random values, so the vertex copy is checked next to ordinary
    // neighbours.
    std::vector<float> in = randomField(k.nodes, 1);
    for (int v = 0; v < k.vertices; v++) in[v] = floatOf(patterns[v]);
    std::vector<float> out = convert(k, in);
    for (int v = 0; v < k.vertices; v++) EXPECT_EQ(bitsOf(out[v]), patterns[v]) << "vertex " << v;
  }
}

TEST(BezierKernels, ConstantFieldsComeBackBitForBit) {
  const float values[] = {0.f,  1.f,   -3.75f,  0.1f,     3.7f,    -2.5f,
                          1e6f, 1e30f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN};
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    for (float a : values) {
      std::vector<float> out = convert(k, std::vector<float>(k.nodes, a));
      // Each value, from 0 to the limits of the float range, must come back with identical bits at
      // every node, not merely close.
      for (int n = 0; n < k.nodes; n++)
        ASSERT_EQ(bitsOf(out[n]), bitsOf(a)) << "value " << a << " node " << n;
    }
    // -0 stays at the vertices; every sum gives +0.
    std::vector<float> out = convert(k, std::vector<float>(k.nodes, -0.f));
    for (int n = 0; n < k.nodes; n++) EXPECT_EQ(bitsOf(out[n]), n < k.vertices ? 0x80000000u : 0u) << n;
  }
}

TEST(BezierKernels, LatticeCoordinateFieldsComeBackUnchanged) {
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    const Lattice nodes = latticeOf(k);
    // Each field takes one lattice coordinate t at every node. That field is affine, and the
    // conversion must give it back.
    for (size_t t = 0; t < nodes[0].size(); t++) {
      std::vector<float> in(k.nodes);
      for (int n = 0; n < k.nodes; n++) in[n] = static_cast<float>(nodes[n][t]);
      std::vector<float> out = convert(k, in);
      for (int n = 0; n < k.nodes; n++) {
        // Nonzero coordinates must come back exactly. Where the coordinate is 0, cancellation may
        // leave a residue of up to 1e-9 times the degree, that is 7e-9 at degree 7.
        if (in[n] != 0) {
          EXPECT_EQ(out[n], in[n]) << "coordinate " << t << " node " << n;
        } else {
          EXPECT_LE(std::fabs(out[n]), 1e-9 * k.degree) << "coordinate " << t << " node " << n;
        }
      }
    }
  }
}

TEST(BezierKernels, IntegerAffineFieldsOfPyramidsAndPrismsComeBackUnchanged) {
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    // Only pyramids and the degree-6 prism are checked. The height in 1000 + x + 2y − 3·height is
    // coordinate 2 for pyramids and coordinate 3 for the prism, and every value must come back
    // exactly.
    if (k.shape != LUM_PYR && !(k.shape == LUM_PRI && k.degree == 6)) continue;
    SCOPED_TRACE(k.name);
    const Lattice nodes = latticeOf(k);
    std::vector<float> in(k.nodes);
    for (int n = 0; n < k.nodes; n++)
      in[n] =
          static_cast<float>(1000 + nodes[n][0] + 2 * nodes[n][1] - 3 * nodes[n][k.shape == LUM_PYR ? 2 : 3]);
    EXPECT_EQ(convert(k, in), in);
  }
}

TEST(BezierKernels, ComponentsConvertIndependently) {
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    // The components are interleaved: component c of node n sits at index 3n + c.
    std::vector<float> in3 = randomField(3 * k.nodes, 2);
    std::vector<float> out3 = convert(k, in3, 3);
    for (int c = 0; c < 3; c++) {
      std::vector<float> in1(k.nodes);
      for (int n = 0; n < k.nodes; n++) in1[n] = in3[3 * n + c];
      std::vector<float> out1 = convert(k, in1);
      // Converting three components together must give exactly the bits of three single-component
      // conversions.
      for (int n = 0; n < k.nodes; n++) ASSERT_EQ(bitsOf(out3[3 * n + c]), bitsOf(out1[n])) << c << " " << n;
    }
  }
}

TEST(BezierKernels, NonPositiveComponentCountsTouchNothing) {
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    // These calls pass null pointers, so they return normally only when a count of 0 or below
    // reads and writes nothing.
    k.kernel(0, nullptr, nullptr); // nothing read, nothing written
    k.kernel(-1, nullptr, nullptr);
    std::vector<float> in = randomField(k.nodes, 3), out(k.nodes, 7.f);
    k.kernel(0, in.data(), out.data());
    k.kernel(-5, in.data(), out.data());
    EXPECT_EQ(out, std::vector<float>(k.nodes, 7.f));
  }
}

TEST(BezierKernels, BatchFormsConvertEachElementAsTheKernelDoes) {
  // Three elements one after another, at the component counts fixed at compile time and at others; a
  // non-positive count touches nothing.
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    for (int ncomp : {1, 2, 3, 4}) {
      const size_t size = static_cast<size_t>(k.nodes) * ncomp;
      const std::vector<float> in = randomField(static_cast<int>(3 * size), 11 + ncomp);
      std::vector<float> batch(in.size(), 5.f), single(in.size(), 5.f);
      // The batch covers 3 consecutive elements of nodes × ncomp floats each, matching the three
      // single calls below.
      k.batch(ncomp, 3, in.data(), batch.data());
      for (size_t e = 0; e < 3; e++) k.kernel(ncomp, in.data() + e * size, single.data() + e * size);
      // memcmp compares bytes, so any difference in bits fails, even between values that compare
      // equal as floats.
      EXPECT_EQ(0, memcmp(batch.data(), single.data(), batch.size() * sizeof(float))) << ncomp;
    }
    std::vector<float> in = randomField(k.nodes, 3), out(k.nodes, 7.f);
    k.batch(0, 1, in.data(), out.data());
    k.batch(-2, 1, in.data(), out.data());
    EXPECT_EQ(out, std::vector<float>(k.nodes, 7.f));
  }
}

TEST(BezierKernels, AnInputChangesOnlyTheEntitiesWhoseClosureHoldsIt) {
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    const Lattice nodes = latticeOf(k);
    std::vector<unsigned> facets(k.nodes);
    for (int n = 0; n < k.nodes; n++) facets[n] = facetsOf(k.shape, k.degree, nodes[n]);
    const std::vector<float> base = randomField(k.nodes, 4);
    const std::vector<float> ref = convert(k, base);
    for (int j = 0; j < k.nodes; j++) {
      std::vector<float> in = base;
      // The +1 at input j must change output j. It must leave bit-identical every output n whose
      // facet set is not contained in j's. Perturbing an edge's interior node (facets 0) therefore
      // leaves both vertices (0b01, 0b10) untouched.
      in[j] += 1;
      std::vector<float> out = convert(k, in);
      EXPECT_NE(out[j], ref[j]) << "input " << j;
      for (int n = 0; n < k.nodes; n++)
        if ((facets[n] & facets[j]) != facets[n]) {
          ASSERT_EQ(bitsOf(out[n]), bitsOf(ref[n])) << j << " -> " << n;
        }
    }
  }
}

// Random control values, evaluated at the nodes by the evaluators and converted, come back up to the input
// rounding that the conversion magnifies; against a double solve of the same float inputs the kernel
// stays within a few units in the last place of the element's largest value.
TEST(BezierKernels, SampledBezierFieldsConvertBack) {
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    SCOPED_TRACE(k.name);
    const Lattice nodes = latticeOf(k);
    const int n = k.nodes;
    // The entry for row p and column q sits at q·n + p and holds basis q evaluated at node p.
    // Solving with it turns sampled values into control values.
    std::vector<double> colloc(static_cast<size_t>(n) * n); // column-major A[row p][column q]
    for (int q = 0; q < n; q++)
      for (int p = 0; p < n; p++)
        colloc[static_cast<size_t>(q) * n + p] = basisValue(k.shape, k.degree, nodes[q], nodes[p]);
    const std::vector<float> control = randomField(n, 5);
    std::vector<float> in(n);
    double largestIn = 0;
    for (int p = 0; p < n; p++) {
      // The control field is sampled at each node through the evaluators and rounded to float, as
      // the kernel's input would be. largestIn keeps the largest magnitude.
      const double s = sampleAt(k, control, nodes, nodes[p]);
      in[p] = static_cast<float>(s);
      largestIn = std::max(largestIn, std::fabs(s));
    }
    const std::vector<float> out = convert(k, in);

    std::vector<double> a = colloc, x(in.begin(), in.end());
    std::vector<int> pivots(n);
    int one = 1, info = 0;
    // dgesv overwrites a with its LU factors and x with the solution, which is why copies are
    // passed. A nonzero info means the matrix was singular.
    dgesv_(&n, &one, a.data(), &n, pivots.data(), x.data(), &n, &info);
    ASSERT_EQ(info, 0);
    double largest = largestIn;
    for (int m = 0; m < n; m++) largest = std::max(largest, std::fabs(x[m]));
    // ulp is the float spacing at largest, 2^(exponent − 23): for largest = 3.0, ilogb gives 1 and
    // ulp is 2^-22.
    const double ulp = std::ldexp(1.0, std::ilogb(largest) - 23);
    // Rounding each sample to float adds up to 2^-24 relative error. The kernel's amplification
    // factor, from its table entry, scales that error through the conversion.
    const double inputRounding = k.amplification * largestIn * std::ldexp(1.0, -24);
    for (int m = 0; m < n; m++) {
      EXPECT_NEAR(out[m], x[m], 16 * ulp) << "node " << m;
      EXPECT_NEAR(out[m], control[m], inputRounding + 16 * ulp) << "node " << m;
    }
  }
}

struct WorkedCase {
  const char *kernel;
  std::vector<std::pair<int, float>> inputs;   // all others 0
  std::vector<std::pair<int, double>> outputs; // expected, rounded to float
  int zeroBelow;                               // outputs of other nodes below this one are 0; -1: all nodes
  int ulps = 0; // allowed distance: rows that read rounded boundary values need not round their exact value
};

// An unknown name throws with that name, and Google Test reports the uncaught exception as a
// failure of the test.
const LumBezierKernelInfo &byName(const char *name) {
  for (const LumBezierKernelInfo &k : lumBezierKernels)
    if (std::strcmp(k.name, name) == 0) return k;
  throw std::runtime_error(name);
}

TEST(BezierKernels, WorkedImpulseResponses) {
  const std::vector<WorkedCase> cases = {
      {"LagrangeToBezierEdgeP7", {{1, 1.f}}, {{0, 0}, {1, 1}, {2, 1 / 7.}, {7, -223 / 140.}}, 0},
      {"LagrangeToBezierEdgeP7", {{2, 1.f}}, {{2, 7}, {3, -721 / 60.}, {7, -7 / 6.}}, 2},
      {"LagrangeToBezierEdgeP7", {{5, 1.f}}, {{2, -35 / 4.}, {3, 91 / 3.}}, 2},
      {"LagrangeToBezierTriangleP7", {{21, 1.f}}, {{21, 24.5}}, 21},
      {"LagrangeToBezierTriangleP8", {{24, 1.f}}, {{24, 32}}, 24},
      {"LagrangeToBezierTriangleP9", {{27, 1.f}}, {{27, 40.5}}, 27},
      {"LagrangeToBezierTriangleP9", {{54, 1.f}}, {{54, 494.4977722167969}}, 27},
      {"LagrangeToBezierTriangleP10", {{30, 1.f}}, {{30, 50}}, 30},
      {"LagrangeToBezierTriangleP10", {{63, 1.f}}, {{63, 1130.3350830078125}}, 30},
      {"LagrangeToBezierTetraP2", {{0, 1.f}, {1, 3.f}, {4, 2.5f}}, {{4, 3}}, 0},
      {"LagrangeToBezierTetraP3", {{17, 2.f}}, {{17, 9}}, -1},
      {"LagrangeToBezierTetraP4", {{34, 3.f}}, {{34, 32}}, -1},
      {"LagrangeToBezierQuadrilateralQ10", {{120, 1.f}}, {{120, (1040635 / 1134.) * (1040635 / 1134.)}}, 40},
      {"LagrangeToBezierPrismP2",
       {{0, 1.f}, {3, 1.f}, {12, 1.f}, {6, .25f}, {8, .25f}, {9, .25f}, {11, .25f}, {15, .25f}, {17, .25f}},
       {{0, 1}, {3, 1}, {12, 1}},
       -1},
      {"LagrangeToBezierPrismP5", {{125, 1.f}}, {{125, 125375 / 576.}}, 102},
      {"LagrangeToBezierPrismP6", {{195, 1.f}}, {{195, 1242}}, 146},
      {"LagrangeToBezierPrismP6", {{0, 1.f}}, {{0, 1}, {6, -29 / 20.}}, 0},
      {"LagrangeToBezierPyramidP2", {{0, 1.f}}, {{0, 1}, {5, -.5}, {8, -.5}, {9, -.5}, {13, .25}}, -1},
      {"LagrangeToBezierPyramidP2", {{4, 1.f}}, {{4, 1}, {9, -.5}, {10, -.5}, {11, -.5}, {12, -.5}}, -1},
      {"LagrangeToBezierPyramidP2", {{5, 1.f}}, {{5, 2}, {13, -1}}, -1},
      {"LagrangeToBezierPyramidP2", {{13, 1.f}}, {{13, 4}}, -1},
      {"LagrangeToBezierPyramidP2",
       {{1, 1.f}, {2, 1.f}, {5, .25f}, {6, 1.f}, {7, .25f}, {10, .25f}, {11, .25f}, {13, .25f}},
       {{1, 1}, {2, 1}, {6, 1}},
       -1},
      {"LagrangeToBezierPyramidP3", {{29, 1.f}}, {{29, 9}}, -1},
      {"LagrangeToBezierPyramidP3", {{25, 1.f}}, {{25, 4.5}, {29, -2.25}}, -1},
      {"LagrangeToBezierPyramidP3",
       {{4, 1.f}},
       {{4, 1},
        {13, 1 / 3.},
        {15, 1 / 3.},
        {17, 1 / 3.},
        {19, 1 / 3.},
        {14, -5 / 6.},
        {16, -5 / 6.},
        {18, -5 / 6.},
        {20, -5 / 6.},
        {25, 1 / 3.},
        {26, 1 / 3.},
        {27, 1 / 3.},
        {28, 1 / 3.},
        {29, 1 / 3.}},
       -1,
       1},
      {"LagrangeToBezierPyramidP4", {{37, 1.f}}, {{37, 400 / 9.}}, 29},
      {"LagrangeToBezierPyramidP5", {{49, 1.f}}, {{49, 87025 / 576.}}, 37},
      {"LagrangeToBezierPyramidP6", {{69, 1.f}}, {{69, 900}}, 45},
      {"LagrangeToBezierHexaQ2", {{8, 1.f}}, {{8, 2}, {20, -1}, {22, -1}, {26, .5}}, -1},
      {"LagrangeToBezierHexaQ6", {{342, 1.f}}, {{342, 27000}}, 218},
  };
  for (const WorkedCase &w : cases) {
    const LumBezierKernelInfo &k = byName(w.kernel);
    SCOPED_TRACE(w.kernel);
    std::vector<float> in(k.nodes, 0.f);
    // Inputs not listed stay 0, so each case is one impulse or a small sum of them.
    for (auto [node, value] : w.inputs) in[node] = value;
    std::vector<float> out = convert(k, in);
    std::vector<bool> listed(k.nodes, false);
    for (auto [node, value] : w.outputs) {
      const float expected = static_cast<float>(value);
      // With ulps 0 the output must equal the expected value rounded to float. Otherwise ulps
      // units at the expected value's exponent are allowed.
      if (w.ulps == 0) {
        EXPECT_EQ(out[node], expected) << "node " << node;
      } else {
        EXPECT_NEAR(out[node], expected, w.ulps * std::ldexp(1.f, std::ilogb(expected) - 23))
            << "node " << node;
      }
      listed[node] = true;
    }
    // A zeroBelow of −1 checks every node. Otherwise only nodes below it are checked: 21 for the
    // degree-7 triangle checks nodes 0 to 20 and leaves the higher ones unchecked.
    const int zeroBelow = w.zeroBelow < 0 ? k.nodes : w.zeroBelow;
    for (int n = 0; n < zeroBelow; n++) {
      if (!listed[n]) {
        EXPECT_EQ(out[n], 0.f) << "node " << n;
      }
    }
  }
}

TEST(BezierKernels, EdgesOfFacesConvertAsTheEdgeKernel) {
  for (const LumBezierKernelInfo &k : lumBezierKernels) {
    if (k.shape != LUM_TRI && k.shape != LUM_QUA) continue;
    SCOPED_TRACE(k.name);
    // Each face kernel needs an edge kernel of the same degree.
    const LumBezierKernelInfo *edge = lum_FindBezierKernel(LUM_EDGE, k.degree);
    ASSERT_NE(edge, nullptr);
    const std::vector<float> in = randomField(k.nodes, 6);
    const std::vector<float> out = convert(k, in);
    const int d = k.degree;
    for (int e = 0; e < k.vertices; e++) {
      // Edge e runs from vertex e to vertex e + 1, wrapping to 0. Its d − 1 interior nodes follow
      // the vertices in blocks: for a degree-3 quadrilateral, edge 1 uses nodes 6 and 7.
      std::vector<float> edgeIn = {in[e], in[(e + 1) % k.vertices]};
      for (int t = 1; t < d; t++) edgeIn.push_back(in[k.vertices + e * (d - 1) + t - 1]);
      const std::vector<float> edgeOut = convert(*edge, edgeIn);
      // The edge kernel's outputs 0 and 1 are the vertices, so edge interior node t is at t + 1.
      // The face's outputs for that edge must match it bit for bit.
      for (int t = 1; t < d; t++)
        EXPECT_EQ(bitsOf(out[k.vertices + e * (d - 1) + t - 1]), bitsOf(edgeOut[t + 1])) << e << " " << t;
    }
  }
}

} // namespace
