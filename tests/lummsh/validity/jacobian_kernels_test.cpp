// The 18 generated Jacobian Lagrange-to-Bézier kernels: the collocation matrix times the kernel's matrix
// is the identity, worked rows against their exact rationals, vertex copies, affine fields, components.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "jacobian_test_support.h"

namespace {

// Computes C(n,i) t^i (1-t)^(n-i), with the binomial built as a running product. For n = 4 and i =
// 2 the loop gives 1*3/1 = 3, then 3*4/2 = 6.
double bernstein(int n, int i, double t) {
  double v = 1.0;
  for (int k = 1; k <= i; k++) v = v * (n - i + k) / k;
  return v * std::pow(t, i) * std::pow(1 - t, n - i);
}

// Returns 1 for any n <= 1, negative included, and works in double.
double factorial(int n) {
  return n <= 1 ? 1.0 : n * factorial(n - 1);
}

// Basis function of lattice point q at the reference position of lattice point p.
double basis(int shape, int d, const int *q, const int *p) {
  // Positions are lattice coordinates divided by d, so p = (1,2) at d = 3 lies at (1/3, 2/3).
  const int dim = lum_LatticeDim(shape);
  double x[4];
  for (int c = 0; c < dim; c++) x[c] = (double)p[c] / d;
  switch (shape) {
  case LUM_QUA:
  // Quadrilateral and hexahedron use tensor products of one-dimensional Bernstein polynomials.
  case LUM_HEX: {
    double v = 1.0;
    for (int c = 0; c < dim; c++) v *= bernstein(d, q[c], x[c]);
    return v;
  }
  case LUM_TRI:
  case LUM_TET:
  // The simplex form d!/prod(q_c!) * prod(x_c^q_c) runs over 3 barycentrics (4 on the
  // tetrahedron). The prism multiplies it by a Bernstein factor in its fourth coordinate.
  case LUM_PRI: {
    const int n = shape == LUM_TET ? 4 : 3;
    double v = factorial(d);
    for (int c = 0; c < n; c++) v *= std::pow(x[c], q[c]) / factorial(q[c]);
    if (shape == LUM_PRI) v *= bernstein(d, q[3], x[3]);
    return v;
  }
  // The default, reached here by the pyramid, is a degree e = d - q[2] tensor Bernstein in x/(1-w)
  // and y/(1-w) times a degree-d Bernstein in w. At w = 1 the division is skipped, and only the
  // apex point (0,0,d) gets 1.
  default: {
    const double w = x[2];
    if (w == 1.0) return q[0] == 0 && q[1] == 0 && q[2] == d ? 1.0 : 0.0;
    const int e = d - q[2];
    return bernstein(e, q[0], x[0] / (1 - w)) * bernstein(e, q[1], x[1] / (1 - w)) * bernstein(d, q[2], w);
  }
  }
}

// Column j of the kernel's matrix: the conversion of the j-th unit vector.
std::vector<std::vector<double>> kernelMatrix(const LumJacKernelInfo &k) {
  const int n = k.nodes;
  std::vector<std::vector<double>> m(n, std::vector<double>(n));
  std::vector<double> in(n), out(n);
  for (int j = 0; j < n; j++) {
    std::fill(in.begin(), in.end(), 0.0);
    in[j] = 1.0;
    // One component per call, with in cleared before each unit vector; out[i] becomes row i of
    // column j.
    k.kernel(1, in.data(), out.data());
    for (int i = 0; i < n; i++) m[i][j] = out[i];
  }
  return m;
}

int nodeOf(int shape, int d, std::vector<int> p) {
  // lum_LatticePosition gives the lattice slot of the coordinates, and LatticeNodeIndex turns that
  // slot into the node number used in the kernel's arrays.
  return LatticeNodeIndex(shape, d)[lum_LatticePosition(shape, d, p.data())];
}

TEST(JacobianKernels, InvertTheCollocationMatrix) {
  EXPECT_EQ(LUM_NBR_JAC_KERNELS, 18);
  for (const LumJacKernelInfo &k : lumJacKernels) {
    SCOPED_TRACE(k.name);
    const int n = k.nodes, dim = lum_LatticeDim(k.shape);
    // The kernel's node count must match the shape's, or the square matrices would not line up.
    ASSERT_EQ(n, lum_ShapeNodeCount(k.shape, k.degree));
    const int *order = DefaultNodeOrdering(k.shape, k.degree);
    std::vector<std::vector<double>> m = kernelMatrix(k);
    for (int p = 0; p < n; p++)
      for (int j = 0; j < n; j++) {
        double v = 0.0;
        // This sums basis q at point p times kernel entry (q,j), which is the collocation matrix
        // times the kernel matrix. The product is the identity only if the kernel maps nodal
        // values to the Bézier coefficients that interpolate them. Node q's dim lattice
        // coordinates start at order + q*dim.
        for (int q = 0; q < n; q++) v += basis(k.shape, k.degree, order + q * dim, order + p * dim) * m[q][j];
        EXPECT_NEAR(v, p == j ? 1.0 : 0.0, 1e-11) << p << " " << j;
      }
  }
}

TEST(JacobianKernels, WorkedRowsEqualTheirExactValues) {
  struct Row {
    JacLagrangeToBezierKernel kernel;
    int shape, degree;
    std::vector<int> out;
    std::vector<std::pair<std::vector<int>, double>> coefs; // input node, exact value
  };
  const double tol3 = 2e-15, tol4 = 3e-14;
  const std::vector<Row> rows = {
      // One-dimensional rows along the first quadrilateral edge.
      {JacLagrangeToBezierQuaQ3,
       LUM_QUA,
       3,
       {1, 0},
       {{{0, 0}, -5.0 / 6}, {{1, 0}, 3.0}, {{2, 0}, -1.5}, {{3, 0}, 1.0 / 3}}},
      {JacLagrangeToBezierQuaQ3,
       LUM_QUA,
       3,
       {2, 0},
       {{{0, 0}, 1.0 / 3}, {{1, 0}, -1.5}, {{2, 0}, 3.0}, {{3, 0}, -5.0 / 6}}},
      {JacLagrangeToBezierQuaQ4,
       LUM_QUA,
       4,
       {1, 0},
       {{{0, 0}, -13.0 / 12}, {{1, 0}, 4.0}, {{2, 0}, -3.0}, {{3, 0}, 4.0 / 3}, {{4, 0}, -0.25}}},
      {JacLagrangeToBezierQuaQ4,
       LUM_QUA,
       4,
       {2, 0},
       {{{0, 0}, 13.0 / 18},
        {{1, 0}, -32.0 / 9},
        {{2, 0}, 20.0 / 3},
        {{3, 0}, -32.0 / 9},
        {{4, 0}, 13.0 / 18}}},
      // Triangle P3 centre: 9/2 on itself, -3/4 on the six edge nodes, 1/3 on the vertices.
      {JacLagrangeToBezierTriP3,
       LUM_TRI,
       3,
       {1, 1, 1},
       {{{1, 1, 1}, 4.5},
        {{3, 0, 0}, 1.0 / 3},
        {{0, 3, 0}, 1.0 / 3},
        {{0, 0, 3}, 1.0 / 3},
        {{2, 1, 0}, -0.75},
        {{1, 2, 0}, -0.75},
        {{0, 2, 1}, -0.75},
        {{0, 1, 2}, -0.75},
        {{1, 0, 2}, -0.75},
        {{2, 0, 1}, -0.75}}},
      // Prism P3 interior (1,1,1,1): 9/2 times the one-dimensional row along the axis.
      {JacLagrangeToBezierPriP3,
       LUM_PRI,
       3,
       {1, 1, 1, 1},
       {{{1, 1, 1, 1}, 13.5}, {{1, 1, 1, 2}, -6.75}, {{1, 1, 1, 0}, -3.75}, {{1, 1, 1, 3}, 1.5}}},
      // Pyramid P3 interior (1,1,1).
      {JacLagrangeToBezierPyrP3,
       LUM_PYR,
       3,
       {1, 1, 1},
       {{{1, 1, 1}, 9.0},
        {{0, 0, 3}, 1.0 / 3},
        {{0, 0, 0}, -29.0 / 96},
        {{3, 3, 0}, -29.0 / 96},
        {{1, 0, 0}, 15.0 / 32},
        {{1, 1, 0}, -27.0 / 32},
        {{2, 2, 0}, -27.0 / 32},
        {{0, 0, 1}, 0.75},
        {{2, 0, 1}, 0.75},
        {{0, 0, 2}, -0.375},
        {{1, 0, 1}, -2.25},
        {{0, 1, 1}, -2.25}}},
      // Pyramid P4: level-1 interior nodes 22 on themselves, (1,1,2) 16 and 13/18 from the apex.
      {JacLagrangeToBezierPyrP4, LUM_PYR, 4, {1, 1, 1}, {{{1, 1, 1}, 22.0}}},
      {JacLagrangeToBezierPyrP4, LUM_PYR, 4, {1, 1, 2}, {{{1, 1, 2}, 16.0}, {{0, 0, 4}, 13.0 / 18}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(lum_Typ2Name(lum_ShapeDeg2Typ(r.shape, r.degree)));
    const int n = lum_ShapeNodeCount(r.shape, r.degree);
    const int row = nodeOf(r.shape, r.degree, r.out);
    std::vector<double> in(n), out(n);
    for (const auto &c : r.coefs) {
      std::fill(in.begin(), in.end(), 0.0);
      // Setting one input node to 1 makes out[row] that single matrix entry; entries not listed
      // are not checked.
      in[nodeOf(r.shape, r.degree, c.first)] = 1.0;
      r.kernel(1, in.data(), out.data());
      EXPECT_NEAR(out[row], c.second, (r.degree == 3 ? tol3 : tol4) * std::max(1.0, std::fabs(c.second)));
    }
  }
}

TEST(JacobianKernels, VerticesCopyAffineFieldsKeepAndComponentsAreIndependent) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (const LumJacKernelInfo &k : lumJacKernels) {
    SCOPED_TRACE(k.name);
    const int n = k.nodes, nv = lum_ShapeVertexCount(k.shape);
    // Affine images of the reference positions come back unchanged.
    jactest::Element e = jactest::affineElement(k.shape, k.degree, jactest::randomAffine(rng, false));
    // The + 3 skips the slot before node 1. Components are interleaved, with node i's c-th value
    // at 3i + c.
    std::vector<double> in(e.crd.begin() + 3, e.crd.end()), out(3 * n);
    k.kernel(3, in.data(), out.data());
    // An affine field's Bézier coefficients are its values at the lattice points, so the output
    // equals the input up to rounding (8e-13).
    for (int i = 0; i < 3 * n; i++) EXPECT_NEAR(out[i], in[i], 1e-13 * 8) << i;
    // Random values: vertices bit for bit, three components equal three single conversions.
    for (double &v : in) v = u(rng);
    k.kernel(3, in.data(), out.data());
    // The first nv nodes are the vertices, whose coefficients equal their nodal values. memcmp
    // compares every bit, so a sign change on zero would also fail.
    for (int i = 0; i < 3 * nv; i++) EXPECT_EQ(std::memcmp(&out[i], &in[i], sizeof(double)), 0);
    for (int c = 0; c < 3; c++) {
      std::vector<double> one(n), res(n);
      for (int i = 0; i < n; i++) one[i] = in[3 * i + c];
      k.kernel(1, one.data(), res.data());
      // Each component converted alone must match the interleaved result exactly, so components
      // never mix.
      for (int i = 0; i < n; i++) EXPECT_EQ(res[i], out[3 * i + c]);
    }
    // No component: nothing is written.
    std::vector<double> untouched(3 * n, 5.0);
    // A component count of 0 or -1 must leave the output as filled; the 5.0 fill exposes any
    // write.
    k.kernel(0, in.data(), untouched.data());
    k.kernel(-1, in.data(), untouched.data());
    EXPECT_EQ(untouched, std::vector<double>(3 * n, 5.0));
  }
}

} // namespace
