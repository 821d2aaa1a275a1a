#include "bezier_test_support.h"
#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/core/core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Converts one element whose nodes are 0..n-1; returns the field.
std::vector<float> convertOne(int degree, std::vector<float> field, int components = 1) {
  const int nodes = static_cast<int>(field.size()) / components;
  std::vector<int> list(nodes);
  std::iota(list.begin(), list.end(), 0);
  EXPECT_EQ(LUM_SUCCESS, LagrangeToBezier(nodes, degree, field.data(), components, 1, list.data(), nodes));
  return field;
}

} // namespace

TEST(LagrangeToBezier, WorkedRowsOfEdgesTrianglesAndQuadrilaterals) {
  std::mt19937 rng(7);
  const std::vector<float> L = beztest::randomValues(rng, 10);
  auto sum = [&](int first, int last) { return std::accumulate(&L[first], &L[last + 1], 0.0); };
  struct Row {
    const char *what;
    int degree;
    std::vector<float> lagrange;
    int node;
    double expected;
  };
  const Row rows[] = {
      {"edge P2 of t^2", 2, {0, 1, 0.25f}, 2, 0.0},
      {"edge P2", 2, {L[0], L[1], L[2]}, 2, 2 * L[2] - (L[0] + L[1]) / 2.0},
      {"edge P3, node 2", 3, {0, 0, 1, 0}, 2, 3.0},
      {"edge P3, node 3", 3, {0, 0, 1, 0}, 3, -1.5},
      {"edge P3 mirror", 3, {L[0], L[1], L[2], L[3]}, 3, L[0] / 3 - 5 * L[1] / 6.0 - 1.5 * L[2] + 3 * L[3]},
      {"edge P4, node 2",
       4,
       {L[0], L[1], L[2], L[3], L[4]},
       2,
       -13 / 12.0 * L[0] - L[1] / 4.0 + 4 * L[2] - 3 * L[3] + 4 / 3.0 * L[4]},
      {"edge P4, node 3",
       4,
       {L[0], L[1], L[2], L[3], L[4]},
       3,
       13 / 18.0 * (L[0] + L[1]) - 32 / 9.0 * (L[2] + L[4]) + 20 / 3.0 * L[3]},
      {"triangle P2, edge 0-1", 2, {L.begin(), L.begin() + 6}, 3, 2 * L[3] - (L[0] + L[1]) / 2.0},
      {"triangle P2, edge 1-2", 2, {L.begin(), L.begin() + 6}, 4, 2 * L[4] - (L[1] + L[2]) / 2.0},
      {"triangle P2, edge 2-0", 2, {L.begin(), L.begin() + 6}, 5, 2 * L[5] - (L[2] + L[0]) / 2.0},
      {"triangle P3 centre",
       3,
       {L.begin(), L.begin() + 10},
       9,
       4.5 * L[9] + sum(0, 2) / 3 - 0.75 * sum(3, 8)},
      {"quadrilateral Q2 centre", 2, {L.begin(), L.begin() + 9}, 8, 4 * L[8] + sum(0, 3) / 4 - sum(4, 7)},
  };
  for (const Row &row : rows) {
    const std::vector<float> out = convertOne(row.degree, row.lagrange);
    EXPECT_NEAR(out[row.node], row.expected, 2e-6 * (1 + std::fabs(row.expected))) << row.what;
  }
}

TEST(LagrangeToBezier, SharedEdgeNodeIsConvertedOnceFromLagrangeValues) {
  // Edges (0, 1, 2) and (2, 3, 4): node 2 is the first edge's middle node and the second edge's vertex.
  std::vector<float> field = {1, 5, 2, 7, 3};
  const std::vector<float> lagrange = field;
  const int lists[] = {0, 1, 2, 2, 3, 4};
  ASSERT_EQ(LUM_SUCCESS, LagrangeToBezier(5, 2, field.data(), 1, 2, lists, 3));
  EXPECT_FLOAT_EQ(field[2], 2 * lagrange[2] - (lagrange[0] + lagrange[1]) / 2);
  EXPECT_FLOAT_EQ(field[4],
                  2 * lagrange[4] - (lagrange[2] + lagrange[3]) / 2); // Lagrange L2, not the new one
  EXPECT_EQ(field[0], lagrange[0]);
  EXPECT_EQ(field[1], lagrange[1]);
  EXPECT_EQ(field[3], lagrange[3]);
}

TEST(LagrangeToBezier, TrianglesSharingAnEdgeInOppositeDirectionsAgreeOnItsNodes) {
  // Degree 3: the first triangle runs the shared edge from node 0 to node 1 (edge nodes 3, 4), the second
  // from 1 to 0, listing the same edge nodes in reverse.
  std::mt19937 rng(11);
  const std::vector<float> lagrange = beztest::randomValues(rng, 17);
  const int first[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const int second[10] = {1, 0, 10, 4, 3, 11, 12, 13, 14, 15};
  std::vector<float> both = lagrange, alone = lagrange;
  ASSERT_EQ(LUM_SUCCESS, LagrangeToBezier(17, 3, alone.data(), 1, 1, second, 10));
  std::vector<int> lists(first, first + 10);
  lists.insert(lists.end(), second, second + 10);
  ASSERT_EQ(LUM_SUCCESS, LagrangeToBezier(17, 3, both.data(), 1, 2, lists.data(), 10));
  for (int node : {3, 4}) EXPECT_NEAR(both[node], alone[node], 1e-5 * (1 + std::fabs(alone[node]))) << node;
  EXPECT_EQ(both[16], lagrange[16]); // listed by no element
}

TEST(LagrangeToBezier, DegreeOneAndEmptyCallsLeaveTheFieldUntouched) {
  std::mt19937 rng(3);
  const std::vector<float> lagrange = beztest::randomValues(rng, 12);
  std::vector<float> field = lagrange;
  const int list[6] = {0, 1, 2, 3, 4, 5};
  testing::internal::CaptureStdout();
  EXPECT_EQ(LUM_SUCCESS, LagrangeToBezier(6, 1, field.data(), 2, 1, list, 6));
  EXPECT_EQ(LUM_SUCCESS, LagrangeToBezier(6, 2, field.data(), 2, 0, list, 6));
  EXPECT_EQ(LUM_SUCCESS, LagrangeToBezier(6, 2, field.data(), 2, -3, list, 6));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ(0, memcmp(field.data(), lagrange.data(), field.size() * sizeof(float)));
}

TEST(LagrangeToBezier, NodeCountAndDegreeTellTheKindsApart) {
  struct Case {
    int degree, nodes, shape;
  } cases[] = {{3, 10, LUM_TRI}, {2, 10, LUM_TET}, {5, 36, LUM_QUA}, {7, 36, LUM_TRI}, {4, 55, LUM_PYR},
               {9, 55, LUM_TRI}, {3, 64, LUM_HEX}, {7, 64, LUM_QUA}, {2, 4, -1},       {6, 343, LUM_HEX}};
  for (const Case &c : cases)
    EXPECT_EQ(c.shape, lum_BezierShapeOf(c.degree, c.nodes)) << c.degree << " " << c.nodes;
  for (int d = 2; d <= LUM_MAX_DEGREE; d++)
    for (int s = 0; s < LUM_NBR_SHAPES; s++)
      EXPECT_EQ(s, lum_BezierShapeOf(d, lum_ShapeNodeCount(s, d))) << beztest::shapeName(s) << " P" << d;

  // Ten nodes at degree 3 convert as a triangle: its centre row.
  std::mt19937 rng(5);
  const std::vector<float> L = beztest::randomValues(rng, 10);
  const std::vector<float> out = convertOne(3, L);
  const double edges = std::accumulate(&L[3], &L[9], 0.0), corners = L[0] + L[1] + L[2];
  EXPECT_NEAR(out[9], 4.5 * L[9] + corners / 3 - 0.75 * edges, 1e-5);
}

TEST(LagrangeToBezier, VolumeKindsOfDegreeSevenToTenWarnOnceAndStayLagrange) {
  struct Case {
    int shape;
    const char *word;
  } cases[] = {{LUM_TET, "TetraP"}, {LUM_PYR, "PyramidP"}, {LUM_PRI, "PrismP"}, {LUM_HEX, "HexaQ"}};
  for (const Case &c : cases)
    for (int d = 7; d <= 10; d++) {
      if (lum_BezierConversionOf(c.shape, d)) continue; // a kernel converts it
      const int n = lum_ShapeNodeCount(c.shape, d);
      std::vector<float> field(2 * static_cast<size_t>(n));
      std::iota(field.begin(), field.end(), 0.0f);
      const std::vector<float> before = field;
      std::vector<int> lists(2 * static_cast<size_t>(n));
      std::iota(lists.begin(), lists.end(), 0);
      testing::internal::CaptureStdout();
      EXPECT_EQ(LUM_SUCCESS, LagrangeToBezier(2 * n, d, field.data(), 1, 2, lists.data(), n));
      EXPECT_EQ("warning: conversion LagrangeToBezier not done for " + std::string(c.word) +
                    std::to_string(d) + ", solution capping possibly not accurate \n",
                testing::internal::GetCapturedStdout());
      EXPECT_EQ(before, field);
    }
}

TEST(LagrangeToBezier, NodeOutsideTheFieldFailsAndLeavesItUnchanged) {
  std::vector<float> field = {1, 2, 3, 4, 5, 6};
  const std::vector<float> before = field;
  const int lists[] = {0, 1, 2, 3, 4, 6};
  testing::internal::CaptureStdout();
  EXPECT_EQ(LUM_FAILURE, LagrangeToBezier(6, 2, field.data(), 1, 2, lists, 3));
  EXPECT_EQ(" error : LagrangeToBezier element 1 lists node 6 outside 0 .. 5 \n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(before, field);
  const int negative[] = {0, -1, 2};
  testing::internal::CaptureStdout();
  EXPECT_EQ(LUM_FAILURE, LagrangeToBezier(6, 2, field.data(), 1, 1, negative, 3));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(before, field);
}

using LagrangeToBezierDeathTest = testing::Test;

TEST_F(LagrangeToBezierDeathTest, DegreeOutsideOneToTenEndsTheProcess) {
  float field[3] = {0, 0, 0};
  const int list[3] = {0, 1, 2};
  EXPECT_EXIT_PRINTING(LagrangeToBezier(3, 11, field, 1, 1, list, 3),
                       "^error : degree 11 not supported for vizualisation \n$");
  EXPECT_EXIT_PRINTING(LagrangeToBezier(3, 0, field, 1, 1, list, 3),
                       "^error : degree 0 not supported for vizualisation \n$");
  EXPECT_EXIT_PRINTING(LagrangeToBezier(3, -2, field, 1, 1, list, 3),
                       "^error : degree -2 not supported for vizualisation \n$");
}

TEST_F(LagrangeToBezierDeathTest, NodeCountWithoutConversionEndsTheProcess) {
  float field[4] = {0, 0, 0, 0};
  const int list[4] = {0, 1, 2, 3};
  EXPECT_EXIT_PRINTING(LagrangeToBezier(4, 2, field, 1, 1, list, 4),
                       "^ error : no element of degree 2 with 4 vertices \n$");
  // A kind and degree whose conversion is not in the table takes the same exit, never a silent success.
  for (int d = 2; d <= LUM_MAX_DEGREE; d++)
    for (int s = 0; s < LUM_NBR_SHAPES; s++) {
      const bool warns = d >= 7 && (s == LUM_TET || s == LUM_PYR || s == LUM_PRI || s == LUM_HEX);
      if (lum_BezierConversionOf(s, d) || warns) continue;
      const int n = lum_ShapeNodeCount(s, d);
      std::vector<float> values(n);
      std::vector<int> nodes(n);
      std::iota(nodes.begin(), nodes.end(), 0);
      EXPECT_EXIT_PRINTING(LagrangeToBezier(n, d, values.data(), 1, 1, nodes.data(), n),
                           "^ error : no element of degree " + std::to_string(d) + " with " +
                               std::to_string(n) + " vertices \n$")
          << beztest::shapeName(s) << " P" << d;
    }
}
