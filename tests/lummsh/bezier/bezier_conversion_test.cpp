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

using LagrangeToBezierRefusal = testing::Test;

TEST_F(LagrangeToBezierRefusal, DegreeOutsideOneToTenIsRefused) {
  float field[3] = {0, 0, 0};
  const int list[3] = {0, 1, 2};
  EXPECT_REFUSED_PRINTING(LagrangeToBezier(3, 11, field, 1, 1, list, 3),
                          "^error : degree 11 not supported for vizualisation \n$");
  EXPECT_REFUSED_PRINTING(LagrangeToBezier(3, 0, field, 1, 1, list, 3),
                          "^error : degree 0 not supported for vizualisation \n$");
  EXPECT_REFUSED_PRINTING(LagrangeToBezier(3, -2, field, 1, 1, list, 3),
                          "^error : degree -2 not supported for vizualisation \n$");
}

TEST_F(LagrangeToBezierRefusal, NodeCountWithoutConversionIsRefused) {
  float field[4] = {0, 0, 0, 0};
  const int list[4] = {0, 1, 2, 3};
  EXPECT_REFUSED_PRINTING(LagrangeToBezier(4, 2, field, 1, 1, list, 4),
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
      SCOPED_TRACE(beztest::shapeName(s) + std::string(" P") + std::to_string(d));
      EXPECT_REFUSED_PRINTING(LagrangeToBezier(n, d, values.data(), 1, 1, nodes.data(), n),
                              "^ error : no element of degree " + std::to_string(d) + " with " +
                                  std::to_string(n) + " vertices \n$");
    }
}

namespace {

// The conversion as it was first written: every element reads the Lagrange field, and the first element
// listing a non-vertex node writes it into a copy of the field.
std::vector<float> convertByCopy(const LumBezierConversion &c, int nbrNod, std::vector<float> field,
                                 int components, const std::vector<int> &lists) {
  const int n = lum_ShapeNodeCount(c.shape, c.degree), vertices = lum_ShapeVertexCount(c.shape);
  std::vector<float> scratch = field, in(static_cast<size_t>(n) * components), out(in.size());
  std::vector<char> written(nbrNod, 0);
  for (size_t e = 0; e < lists.size() / n; e++) {
    const int *list = &lists[e * n];
    for (int k = 0; k < n; k++)
      for (int m = 0; m < components; m++) in[k * components + m] = field[list[k] * components + m];
    c.kernel(components, in.data(), out.data());
    for (int k = vertices; k < n; k++) {
      if (written[list[k]]) continue;
      written[list[k]] = 1;
      for (int m = 0; m < components; m++) scratch[list[k] * components + m] = out[k * components + m];
    }
  }
  return scratch;
}

// A strip of `count` elements of a kind where element e + 1 shares with element e the nodes of e's local
// positions `shared` (taken at e + 1's positions `at`); every other node is new.
std::vector<int> strip(int nodes, int count, const std::vector<int> &shared, const std::vector<int> &at,
                       int *nbrNod) {
  std::vector<int> lists(static_cast<size_t>(nodes) * static_cast<size_t>(count), -1);
  int next = 0;
  for (int e = 0; e < count; e++) {
    int *list = lists.data() + static_cast<size_t>(e) * static_cast<size_t>(nodes);
    if (e > 0)
      for (size_t i = 0; i < shared.size(); i++) list[at[i]] = list[shared[i] - nodes];
    for (int k = 0; k < nodes; k++)
      if (list[k] < 0) list[k] = next++;
  }
  *nbrNod = next;
  return lists;
}

// A strip of neighbours: element e + 1 takes e's local nodes `shared` at its positions `at`.
struct StripCase {
  const char *name;
  int shape, degree;
  std::vector<int> shared, at;
};

// Converts a strip of `count` elements of each case at each component count and compares the field, bit for
// bit, with the conversion through a copy.
void expectStripsMatchTheCopy(const std::vector<StripCase> &cases, int count, const std::vector<int> &counts,
                              unsigned seed) {
  std::mt19937 rng(seed);
  for (const StripCase &c : cases) {
    const LumBezierConversion *conversion = lum_BezierConversionOf(c.shape, c.degree);
    ASSERT_NE(conversion, nullptr) << c.name;
    const int n = lum_ShapeNodeCount(c.shape, c.degree);
    int nbrNod = 0;
    const std::vector<int> lists = strip(n, count, c.shared, c.at, &nbrNod);
    for (int components : counts) {
      const std::vector<float> lagrange =
          beztest::randomValues(rng, static_cast<size_t>(nbrNod) * components);
      std::vector<float> field = lagrange;
      ASSERT_EQ(LUM_SUCCESS, LagrangeToBezier(nbrNod, c.degree, field.data(), components,
                                              static_cast<int>(lists.size()) / n, lists.data(), n));
      const std::vector<float> expected = convertByCopy(*conversion, nbrNod, lagrange, components, lists);
      EXPECT_EQ(0, memcmp(field.data(), expected.data(), field.size() * sizeof(float)))
          << c.name << ", " << components << " components";
    }
  }
}

} // namespace

TEST(LagrangeToBezier, SharedNodeMeshesMatchTheConversionThroughACopyBitForBit) {
  // Neighbours share a face (tetrahedra: vertices 1 2 3 and their edge nodes, listed in another order) or an
  // edge; in place (degree-2 edges, triangles, tetrahedra) and through a copy (the other kinds) alike, and
  // for 1 to 4 components.
  // Tetrahedron P2 nodes: vertices 0-3, then the edge nodes in DefaultNodeOrdering (edgeNode finds them); the
  // next element takes face 1 2 3 as its 0 2 1 with the matching edge nodes.
  const int *tet = DefaultNodeOrdering(LUM_TET, 2);
  auto edgeNode = [&](int a, int b) {
    const int dim = lum_LatticeDim(LUM_TET);
    for (int k = 4; k < 10; k++)
      if (tet[k * dim + a] == 1 && tet[k * dim + b] == 1) return k;
    return -1;
  };
  const std::vector<StripCase> cases = {
      {"P2 tetrahedra",
       LUM_TET,
       2,
       {1, 2, 3, edgeNode(1, 2), edgeNode(2, 3), edgeNode(1, 3)},
       {0, 2, 1, edgeNode(0, 2), edgeNode(1, 2), edgeNode(0, 1)}},
      {"P2 triangles", LUM_TRI, 2, {1, 2, 4}, {1, 0, 3}},
      {"P2 edges", LUM_EDGE, 2, {1}, {0}},
      {"Q2 quadrilaterals", LUM_QUA, 2, {1, 2, 5}, {0, 3, 7}},
      {"P3 tetrahedra", LUM_TET, 3, {1, 2, 3}, {0, 2, 1}},
  };
  expectStripsMatchTheCopy(cases, 40, {1, 2, 3, 4}, 5);
}

TEST(LagrangeToBezier, LongStripsMatchTheConversionThroughACopyBitForBit) {
  // Strips long enough to be shared between worker threads: a shared node still takes the value of the
  // first element listing it, also where its two elements give it different values (an edge node of one
  // taken as the node of another edge by the next) and across the boundaries of the threads' ranges.
  const std::vector<StripCase> cases = {
      {"P2 tetrahedra, in place", LUM_TET, 2, {1, 2, 4}, {0, 2, 9}},
      {"Q2 quadrilaterals, through a copy", LUM_QUA, 2, {1, 2, 5}, {0, 3, 6}},
  };
  expectStripsMatchTheCopy(cases, 100003, {1, 3}, 7);
}

TEST(LagrangeToBezier, InPlaceKindsHaveRowsThatReadOnlyVerticesAndTheirOwnNode) {
  // Probing each row with one Lagrange value at a time: for the kinds converted in place, the value of a
  // non-vertex node reaches no other non-vertex node; for the other kinds it does somewhere.
  int count = 0;
  const LumBezierConversion *table = lum_BezierConversions(&count);
  for (int i = 0; i < count; i++) {
    const LumBezierConversion &c = table[i];
    const int n = lum_ShapeNodeCount(c.shape, c.degree), vertices = lum_ShapeVertexCount(c.shape);
    bool local = true;
    for (int j = vertices; j < n; j++) {
      std::vector<float> in(n, 0.0f), out(n, 0.0f);
      in[j] = 1.0f;
      c.kernel(1, in.data(), out.data());
      for (int k = vertices; k < n; k++)
        if (k != j && out[k] != 0.0f) local = false;
    }
    EXPECT_EQ(local, lum_BezierRowsAreLocal(c.shape, c.degree)) << c.shape << " of degree " << c.degree;
  }
}
