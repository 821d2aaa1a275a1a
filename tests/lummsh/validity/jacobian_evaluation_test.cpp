// Jacobian Bézier evaluation, prism degree elevation and the pyramid collapse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <random>
#include <vector>

#include "jacobian_test_support.h"

namespace {

// A degree-0 net has a single coefficient, so each evaluator must return it at any point. The
// parameter lists differ by shape: two for the quadrilateral, three for the hexahedron, three
// barycentrics summing to 1 for the triangle, four for the tetrahedron, and three barycentrics
// plus an axis parameter for the prism.
TEST(JacobianEvaluation, ConstantNetsVerticesAndDegreeZero) {
  const double one[1] = {2.5};
  EXPECT_EQ(lum_EvaluateJacOnQuadrilateral(one, 0, 0.3, 0.2), 2.5);
  EXPECT_EQ(lum_EvaluateJacOnHexahedra(one, 0, 0.3, 0.2, 0.9), 2.5);
  EXPECT_EQ(lum_EvaluateJacOnTrinagle(one, 0, 0.3, 0.2, 0.5), 2.5);
  EXPECT_EQ(lum_EvaluateJacOnTetrahedra(one, 0, 0.3, 0.2, 0.1, 0.4), 2.5);
  EXPECT_EQ(lum_EvaluateJacOnPrism(one, 0, 0.3, 0.2, 0.5, 0.7), 2.5);

  const int n = 5;
  // The 6^4 = 1296 entries are at least as many as any degree-5 net read here needs (the
  // hexahedron needs 216). Bernstein bases sum to one, so a constant net evaluates to that
  // constant at every valid point.
  std::vector<double> c(6 * 6 * 6 * 6, -1.25);
  EXPECT_NEAR(lum_EvaluateJacOnQuadrilateral(c.data(), n, 0.3, 0.6), -1.25, 1e-14);
  EXPECT_NEAR(lum_EvaluateJacOnHexahedra(c.data(), n, 0.3, 0.6, 0.1), -1.25, 1e-14);
  EXPECT_NEAR(lum_EvaluateJacOnTrinagle(c.data(), n, 0.3, 0.6, 0.1), -1.25, 1e-14);
  EXPECT_NEAR(lum_EvaluateJacOnTetrahedra(c.data(), n, 0.3, 0.3, 0.1, 0.3), -1.25, 1e-14);
  EXPECT_NEAR(lum_EvaluateJacOnPrism(c.data(), n, 0.3, 0.6, 0.1, 0.8), -1.25, 1e-14);

  // At a vertex only one basis function is nonzero, and it equals 1, so the coefficient comes back
  // exactly. The triangle at (1,0,0) reads the index posTri gives for (4,0,0). The quadrilateral
  // corners (0,0) and (1,1) read the first and last of its 25 coefficients: 24 = (4+1)^2 - 1.
  std::vector<double> r(200);
  for (size_t i = 0; i < r.size(); i++) r[i] = std::sin(1.0 + i);
  EXPECT_EQ(lum_EvaluateJacOnTrinagle(r.data(), 4, 1, 0, 0), r[posTri(4, 4, 0, 0)]);
  EXPECT_EQ(lum_EvaluateJacOnQuadrilateral(r.data(), 4, 0, 0), r[0]);
  EXPECT_EQ(lum_EvaluateJacOnQuadrilateral(r.data(), 4, 1, 1), r[24]);
}

TEST(JacobianEvaluation, PrismEndLayersAreTriangles) {
  // tri = 10 is the count of degree-3 triangle coefficients, (3+1)(3+2)/2, and the prism net
  // stacks n + 1 = 4 such layers, 40 values in all.
  const int n = 3, tri = 10;
  std::vector<double> net(tri * (n + 1));
  for (size_t i = 0; i < net.size(); i++) net[i] = std::cos(0.3 * i);
  const double u = 0.2, v = 0.5, w = 0.3;
  // At axis parameter 0 the prism is its first triangle layer, and at 1 its last layer, which
  // starts at offset n * tri = 30. So layers are stored one after another along the axis.
  EXPECT_NEAR(lum_EvaluateJacOnPrism(net.data(), n, u, v, w, 0.0),
              lum_EvaluateJacOnTrinagle(net.data(), n, u, v, w), 1e-15);
  EXPECT_NEAR(lum_EvaluateJacOnPrism(net.data(), n, u, v, w, 1.0),
              lum_EvaluateJacOnTrinagle(net.data() + n * tri, n, u, v, w), 1e-15);
}

TEST(JacobianEvaluation, BarycentricSumIsChecked) {
  // A sum of 1.0001 is accepted but 1.0002 is not, so the triangle tolerates a drift between these
  // two values. Rejected points give NaN and print lines, which are captured so the run stays
  // quiet; the tetrahedron point sums to 1.2 and the prism point to 1.4.
  const double net[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_NO_FATAL_FAILURE(lum_EvaluateJacOnTrinagle(net, 2, 0.5, 0.5, 0.0001));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(std::isnan(lum_EvaluateJacOnTrinagle(net, 2, 0.5, 0.5, 0.0002)));
  EXPECT_TRUE(std::isnan(lum_EvaluateJacOnTetrahedra(net, 1, 0.5, 0.5, 0.2, 0.0)));
  EXPECT_TRUE(std::isnan(lum_EvaluateJacOnPrism(net, 1, 0.5, 0.7, 0.2, 0.0)));
  testing::internal::GetCapturedStdout();
}

// The three lines go to standard output, and the value is NaN.
TEST(JacobianEvaluation, BarycentricErrorLines) {
  const double net[6] = {1, 2, 3, 4, 5, 6};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(std::isnan(lum_EvaluateJacOnTrinagle(net, 2, 0.5, 0.5, 0.0002)));
  // The values print with six decimals and a space before each newline; any change to wording or
  // format breaks this exact comparison.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR lum_EvaluateJacOnTrinagle : u = 0.500000, v = 0.500000, w = 0.000200 \n"
            "ERROR u + v + w = 1.000200 \nERROR u + v + w should be equal to 1 \n");
}

TEST(JacobianEvaluation, ElevatedConstantPrismNetStaysConstant) {
  for (int d = 1; d <= 4; d++) {
    // For element degree d the net has degree m = 3d - 2 on the triangle and n = 3d - 1 along the
    // axis, and is raised to n in both. For d = 2 that gives m = 4 and n = 5, so 15 * 6 = 90
    // inputs and 21 * 6 = 126 outputs.
    const int m = 3 * d - 2, n = 3 * d - 1;
    std::vector<double> multi((m + 1) * (m + 2) / 2 * (n + 1), 0.75),
        uni((n + 1) * (n + 2) / 2 * (n + 1), -9.0);
    lum_ElevateDegreePri(d, multi.data(), uni.data());
    for (double v : uni) EXPECT_NEAR(v, 0.75, 1e-15);
  }
}

// A straight pyramid (base the unit square, apex (0,0,1)): levels K = 0, 1, 2 of degree 1 hold 1, 0, 0,
// the six levels of degree 2 hold 1, 0.6, 0.3, 0.1, 0, 0.
TEST(JacobianEvaluation, StraightPyramidCollapsesOntoItsHexahedron) {
  // Degree 1 has D = 3 * 1 - 1 = 2, so only levels K = 0..2, the first three entries of the first
  // row, are read.
  const double expected[2][6] = {{1, 0, 0}, {1, 0.6, 0.3, 0.1, 0, 0}};
  for (int d = 1; d <= 2; d++) {
    const JacTableSet *pyr = lum_JacTableSet(LUM_PYR, d);
    // The pyramid's table set points to the hexahedron set its terms are computed on. The
    // pyramid's coordinates are collapsed onto that hexahedron's nodes.
    const JacTableSet *hex = pyr->termSet;
    jactest::Element e = jactest::affineElement(LUM_PYR, d, jactest::identity());
    std::vector<double> net(3 * hex->nodes, -7.0), coefs(hex->nbrCoefs, 0.0);
    // The + 3 skips the slot before node 1, since nodes are numbered from 1. Filling net with -7
    // makes any node left unmapped show up in the coefficients.
    Pyr2Hex(d, 3, e.crd.data() + 3, pyr->JacPyr2HexMap, net.data(), hex->JacNodeMap);
    // The hexahedron coefficients have degree D = 3d - 1 and are read by posHex(D,i,j,k). The
    // expected value depends only on the level k because the straight pyramid's Jacobian varies
    // only with height.
    lum_JacCoefsByTerms(hex, net.data(), coefs.data());
    const int D = 3 * d - 1;
    for (int i = 0; i <= D; i++)
      for (int j = 0; j <= D; j++)
        for (int k = 0; k <= D; k++) EXPECT_NEAR(coefs[posHex(D, i, j, k)], expected[d - 1][k], 1e-14);
  }
}

TEST(JacobianEvaluation, Pyr2HexRefusesNullArrays) {
  // With null arrays Pyr2Hex prints this line to standard error and returns without writing;
  // standard error is captured to compare the text.
  testing::internal::CaptureStderr();
  Pyr2Hex(1, 3, nullptr, LatticeNodeIndex(LUM_PYR, 1), nullptr, LatticeNodeIndex(LUM_HEX, 1));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "#ERROR Pyr2Hex : please provide already allocated arrays\n");
}

} // namespace
