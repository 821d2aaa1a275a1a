/*
 * Checks the Bézier value evaluators of each reference element against a long-double Bernstein sum
 * from the shared test support, at random points for every kind and for degrees up to ten. A local
 * dispatcher maps a shape constant to its evaluator and to the number of parameters that evaluator
 * reads. randomPoint draws parameters to match, so both must stay in step with the evaluatedShapes
 * list. Further tests pin down the exact vertex values, degree zero, the one-in-ten-thousand
 * tolerance on weight sums, the exact refusal messages for bad weights and degrees, the triangle's
 * printed trace, and the factorial and power helpers.
 */
#include "bezier_test_support.h"
#include "lummsh/bezier/bezier_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The six kinds looped over by most tests here. The triangle is tested on its own, since its
// evaluator accepts degree 1 only and prints a trace on every call. DegreeAboveTenIsRefused pairs
// its name table with this array by position, so the order matters.
const int evaluatedShapes[] = {LUM_EDGE, LUM_QUA, LUM_HEX, LUM_TET, LUM_PRI, LUM_PYR};

// Forwards to the shape's evaluator and reads as many entries of x as it takes: one for an edge,
// two for a quadrilateral, three for a hexahedron, triangle or pyramid, and four for a tetrahedron
// or prism. Any shape not listed falls through to the pyramid.
double evaluate(int shape, const float *ctrl, int d, const double *x) {
  switch (shape) {
  case LUM_EDGE:
    return lum_EvaluateValueOnEdge(ctrl, d, x[0]);
  case LUM_QUA:
    return lum_EvaluateValueOnQuadrilateral(ctrl, d, x[0], x[1]);
  case LUM_HEX:
    return lum_EvaluateValueOnHexahedra(ctrl, d, x[0], x[1], x[2]);
  case LUM_TRI:
    return lum_EvaluateValueOnTriangle(ctrl, d, x[0], x[1], x[2]);
  case LUM_TET:
    return lum_EvaluateValueOnTetrahedra(ctrl, d, x[0], x[1], x[2], x[3]);
  case LUM_PRI:
    return lum_EvaluateValueOnPrism(ctrl, d, x[0], x[1], x[2], x[3]);
  default:
    return lum_EvaluateValueOnPyramid(ctrl, d, x[0], x[1], x[2]);
  }
}

// A random point of the reference element, in the evaluator's parameters.
std::vector<double> randomPoint(int shape, std::mt19937 &rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Draws n weights that sum to 1. Adding 0.05 before normalising keeps every weight above zero.
  // For example, draws of 0.3, 0.6 and 1.0 become 0.35, 0.65 and 1.05, each divided by 2.05.
  auto barycentric = [&](int n) {
    std::vector<double> w(n);
    double sum = 0;
    for (double &x : w) sum += x = unit(rng) + 0.05;
    for (double &x : w) x /= sum;
    return w;
  };
  switch (shape) {
  case LUM_EDGE:
    return {unit(rng)};
  case LUM_QUA:
    return {unit(rng), unit(rng)};
  case LUM_HEX:
    return {unit(rng), unit(rng), unit(rng)};
  case LUM_TRI:
    return barycentric(3);
  case LUM_TET:
    return barycentric(4);
  // Prism: three barycentric weights for the triangle, then a height in [0, 1).
  case LUM_PRI: {
    std::vector<double> x = barycentric(3);
    x.push_back(unit(rng));
    return x;
  }
  // Pyramid: a height w below 0.95, with u and v scaled by 1 - w so that the point stays within
  // the pyramid's section at that height. The apex itself is tested separately.
  default: {
    const double w = 0.95 * unit(rng);
    return {(1 - w) * unit(rng), (1 - w) * unit(rng), w};
  }
  }
}

} // namespace

// For degrees 0 to 10, each evaluator must match the reference sum to within 1e-12 at four random
// points. The net is sized by lum_ShapeNodeCount for that shape and degree.
TEST(BezierEvaluation, EveryKindAndDegreeAgreesWithTheBernsteinSum) {
  std::mt19937 rng(17);
  for (int shape : evaluatedShapes)
    for (int d = 0; d <= 10; d++) {
      const std::vector<float> ctrl = beztest::randomValues(rng, lum_ShapeNodeCount(shape, d));
      for (int p = 0; p < 4; p++) {
        const std::vector<double> x = randomPoint(shape, rng);
        // The reference works in long double, so it carries less rounding than the double result
        // it is compared with.
        const std::vector<long double> xl(x.begin(), x.end());
        const long double expected = beztest::bernsteinSum(shape, d, ctrl.data(), xl.data());
        EXPECT_NEAR(evaluate(shape, ctrl.data(), d, x.data()), static_cast<double>(expected), 1e-12)
            << beztest::shapeName(shape) << " of degree " << d;
      }
    }
  // A degree-1 triangle returns the weighted sum of its three values, 0.1 - 0.6 + 2.0 = 1.5. The
  // call also prints its weights to stdout, and the capture must match character for character.
  const std::vector<float> ctrl = {0.5f, -2.0f, 4.0f};
  testing::internal::CaptureStdout();
  EXPECT_DOUBLE_EQ(0.2 * 0.5 + 0.3 * -2.0 + 0.5 * 4.0,
                   lum_EvaluateValueOnTriangle(ctrl.data(), 1, 0.2, 0.3, 0.5));
  EXPECT_EQ("Init de lum_EvaluateValueOnTriangle \ncoord bary : u = 0.200000, v = 0.300000, w = 0.500000 \n"
            "Init de lum_EvaluateValueOnTriangle OK \n",
            testing::internal::GetCapturedStdout());
}

TEST(BezierEvaluation, VerticesGiveTheValueOfTheirNode) {
  // The vertex table: every vertex of every kind and degree, at its own parameters.
  std::mt19937 rng(23);
  for (int shape : evaluatedShapes)
    for (int d = 1; d <= 10; d++) {
      const std::vector<float> ctrl = beztest::randomValues(rng, lum_ShapeNodeCount(shape, d));
      for (int v = 0; v < lum_ShapeVertexCount(shape); v++) {
        const std::vector<double> x = beztest::positionOf<double>(shape, d, beztest::latticeOf(shape, d, v));
        // Exact equality: at a vertex the result must be the stored float itself, not merely a
        // value close to it.
        EXPECT_EQ(ctrl[v], evaluate(shape, ctrl.data(), d, x.data()))
            << beztest::shapeName(shape) << " of degree " << d << ", vertex " << v;
      }
      if (shape == LUM_PYR) { // the apex, whatever u and v
        // Both w = 1 and a height 1e-11 below it must give node 4's value exactly.
        for (double w : {1.0, 1.0 - 1e-11})
          EXPECT_EQ(ctrl[4], lum_EvaluateValueOnPyramid(ctrl.data(), d, 0.3, 0.6, w)) << d;
      }
    }
  // With values 1 to 8, each degree-1 result is one more than the index of the node reached. For
  // example, the hexahedron at (1, 1, 1) gives 7, which is node 6, and the quadrilateral at (0, 1)
  // gives 4, which is node 3.
  const float ctrl[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(5, lum_EvaluateValueOnPrism(ctrl, 1, 0, 1, 0, 1));
  EXPECT_EQ(7, lum_EvaluateValueOnHexahedra(ctrl, 1, 1, 1, 1));
  EXPECT_EQ(3, lum_EvaluateValueOnPyramid(ctrl, 1, 1, 1, 0));
  EXPECT_EQ(4, lum_EvaluateValueOnQuadrilateral(ctrl, 1, 0, 1));
}

TEST(BezierEvaluation, ConstantQuadrilateralAndDegreeZero) {
  // A constant net reproduces its constant: nine equal values of a degree-2 quadrilateral give 2.5
  // at any point.
  const std::vector<float> constant(9, 2.5f);
  EXPECT_NEAR(2.5, lum_EvaluateValueOnQuadrilateral(constant.data(), 2, 0.3, 0.8), 1e-15);
  const float single = -4.25f;
  // The simplex weights sum to 1 so that the sum checks pass: four quarters for the tetrahedron,
  // and 0.25 + 0.25 + 0.5 with height 0.5 for the prism. The other shapes read only the entries
  // they need, and at degree 0 each must return the single value unchanged.
  const double quarter[4] = {0.25, 0.25, 0.25, 0.25}, prism[4] = {0.25, 0.25, 0.5, 0.5};
  for (int shape : evaluatedShapes)
    EXPECT_EQ(single, evaluate(shape, &single, 0, shape == LUM_PRI ? prism : quarter))
        << beztest::shapeName(shape);
}

// Weight sums of 1.00005 lie within 1e-4 of 1, so both calls are accepted, and a constant net
// still gives its constant.
TEST(BezierEvaluation, SumChecksAllowOneInTenThousand) {
  const std::vector<float> ctrl(35, 1.5f);
  EXPECT_NEAR(1.5, lum_EvaluateValueOnTetrahedra(ctrl.data(), 2, 0.25, 0.25, 0.25, 0.25005), 1e-3);
  EXPECT_NEAR(1.5, lum_EvaluateValueOnPrism(ctrl.data(), 2, 0.5, 0.25, 0.25005, 0.7), 1e-3);
}

using BezierEvaluationRefusal = testing::Test;

// Sums of 1.0002 exceed the 1e-4 allowance. The evaluator refuses and prints the weights, their
// sum to six decimals, and the rule.
TEST_F(BezierEvaluationRefusal, WeightsOffByMoreThanOneInTenThousandAreRefused) {
  const std::vector<float> ctrl(35, 1.0f);
  EXPECT_REFUSED_PRINTING(
      lum_EvaluateValueOnTetrahedra(ctrl.data(), 2, 0.25, 0.25, 0.25, 0.2502),
      beztest::exactly("ERROR lum_EvaluateValueOnTetrahedra : u = 0.250000, v = 0.250000, "
                       "w = 0.250000, t = 0.250200 \nERROR u + v + w + t = 1.000200 \n"
                       "ERROR u + v + w + t should be equal to 1 \n"));
  EXPECT_REFUSED_PRINTING(lum_EvaluateValueOnPrism(ctrl.data(), 2, 0.5, 0.25, 0.2502, 0.5),
                          beztest::exactly("ERROR lum_EvaluateValueOnPrism : u1 = 0.500000, u2 = 0.250000, "
                                           "u3 = 0.250200 \nERROR u1 + u2 + u3 = 1.000200 \n"
                                           "ERROR u1 + u2 + u3 should be equal to 1 \n"));
  // The sum is checked before the degree.
  EXPECT_REFUSED_PRINTING(lum_EvaluateValueOnTetrahedra(ctrl.data(), 11, 0.5, 0.5, 0.5, 0.5),
                          "^ERROR lum_EvaluateValueOnTetrahedra : ");
}

TEST_F(BezierEvaluationRefusal, DegreeAboveTenIsRefused) {
  const std::vector<float> ctrl(2000, 1.0f);
  const double x[4] = {0.25, 0.25, 0.25, 0.25};
  // names[i] labels evaluatedShapes[i] in the expected message, so this table follows that array's
  // order.
  const char *names[] = {"lum_EvaluateValueOnEdge",      "lum_EvaluateValueOnQuadrilateral",
                         "lum_EvaluateValueOnHexahedra", "lum_EvaluateValueOnTetrahedra",
                         "lum_EvaluateValueOnPrism",     "lum_EvaluateValueOnPyramid"};
  const double prism[4] = {0.25, 0.25, 0.5, 0.5};
  for (int i = 0; i < 6; i++) {
    const int shape = evaluatedShapes[i];
    // Every shape gets weights that pass its sum check, so the refusal comes from the degree
    // alone.
    const double *at = shape == LUM_PRI ? prism : x;
    EXPECT_REFUSED_PRINTING(
        evaluate(shape, ctrl.data(), 11, at),
        beztest::exactly(" ERROR : in " + std::string(names[i]) + " case 11 not considered \n"));
  }
}

// The triangle prints its trace lines first, then refuses degrees 0 and 2 with the same message
// format the other shapes use for degree 11.
TEST_F(BezierEvaluationRefusal, TriangleAcceptsDegreeOneOnly) {
  const std::vector<float> ctrl(6, 1.0f);
  for (int d : {0, 2})
    EXPECT_REFUSED_PRINTING(
        lum_EvaluateValueOnTriangle(ctrl.data(), d, 0.5, 0.25, 0.25),
        beztest::exactly("Init de lum_EvaluateValueOnTriangle \ncoord bary : u = 0.500000, v = "
                         "0.250000, w = 0.250000 \n ERROR : in lum_EvaluateValueOnTriangle case " +
                         std::to_string(d) + " not considered \n"));
}

// factorial(-1) returns 0 and writes a line to stderr. 12! = 479001600 is the largest value
// checked and still fits a 32-bit int. powerN gives 1 for exponent 0, even with base 0, and a
// reciprocal for a negative exponent: 2^-2 = 0.25.
TEST(BezierEvaluation, FactorialAndPowers) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(0, factorial(-1));
  EXPECT_EQ("No negative factorial !\n", testing::internal::GetCapturedStderr());
  EXPECT_EQ(1, factorial(0));
  EXPECT_EQ(1, factorial(1));
  EXPECT_EQ(3628800, factorial(10));
  EXPECT_EQ(479001600, factorial(12));
  EXPECT_EQ(0.25f, powerN(2.0f, -2));
  EXPECT_EQ(1.0f, powerN(0.0f, 0));
  EXPECT_EQ(1.0f, powerN(7.5f, 0));
  EXPECT_EQ(3.375f, powerN(1.5f, 3));
}
