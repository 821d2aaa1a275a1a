/*
 * Tests how high-order solution values given at arbitrary node positions are converted to values
 * at each shape's default nodes. The helpers build the default node coordinates of a shape and
 * degree, and fill a field record with the values of a test function at chosen positions.
 * ConvertNodeValues then rewrites the record in place. The tests compare the result with values
 * computed directly at the default nodes, or check that rejected positions print a message and
 * leave the values untouched. LagrangeShapeFunction, the basis behind the conversion, is checked
 * on its own in the last test.
 */
#include "solution_fixtures.h"

#include "lummsh/core/core.h"
#include "lummsh/io/node_position_conversion.h"
#include "lummsh/io/solution_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

// Positions keyword and coordinates per node of each shape.
struct ShapeCase {
  int shape;
  const char *name;
  int positions; // positions keyword of element degree 1
  // Number of coordinates stored per node, matching the length of the vector that referencePoint
  // returns for the shape.
  int c;
};
// Indexed by position in the tests below: shapes[1] is the triangle, shapes[2] the quadrilateral
// and shapes[5] the pyramid.
const ShapeCase shapes[] = {
    {LUM_EDGE, "edge", RmfHOSolAtEdgesP1NodesPositions, 2},
    {LUM_TRI, "triangle", RmfHOSolAtTrianglesP1NodesPositions, 3},
    {LUM_QUA, "quadrilateral", RmfHOSolAtQuadrilateralsQ1NodesPositions, 2},
    {LUM_TET, "tetrahedron", RmfHOSolAtTetrahedraP1NodesPositions, 4},
    {LUM_HEX, "hexahedron", RmfHOSolAtHexahedraQ1NodesPositions, 3},
    {LUM_PYR, "pyramid", RmfHOSolAtPyramidsP1NodesPositions, 3},
    {LUM_PRI, "prism", RmfHOSolAtPrismsP1NodesPositions, 4},
};

// The reference coordinates of lattice point `a` at degree d in the positions' convention.
std::vector<double> referencePoint(int shape, int d, const int *a) {
  // Each lattice index is scaled by 1/d, so at degree 2 an index of 1 becomes the coordinate 0.5.
  double t = 1.0 / d;
  switch (shape) {
  case LUM_EDGE:
    // The edge is stored as two barycentric coordinates: lattice index 0 gives (1, 0) and, at
    // degree 2, index 1 gives (0.5, 0.5).
    return {1.0 - a[0] * t, a[0] * t};
  case LUM_QUA:
    return {a[0] * t, a[1] * t};
  case LUM_HEX:
  case LUM_PYR:
  case LUM_TRI:
    return {a[0] * t, a[1] * t, a[2] * t};
  // Tetrahedra and prisms carry four coordinates: the tetrahedron's four barycentrics, or the
  // prism's three triangle barycentrics plus a height.
  default: // tetrahedron, prism
    return {a[0] * t, a[1] * t, a[2] * t, a[3] * t};
  }
}

// Concatenates the coordinates of every default node in DefaultNodeOrdering, so node i starts at
// index i * s.c.
std::vector<double> defaultPositions(const ShapeCase &s, int d) {
  std::vector<double> positions;
  const int *ordering = DefaultNodeOrdering(s.shape, d);
  for (int i = 0; i < lum_ShapeNodeCount(s.shape, d); i++) {
    // Each node's lattice point spans lum_LatticeDim entries of the ordering table.
    std::vector<double> p = referencePoint(s.shape, d, ordering + i * lum_LatticeDim(s.shape));
    positions.insert(positions.end(), p.begin(), p.end());
  }
  return positions;
}

// A field record on `entities` elements of degree d, its values those of `f` at `positions`.
LumSolution *fieldAt(int dim, int type, int entities, int d, int n, const std::vector<double> &positions,
                     int c, const std::function<double(const double *, int, int)> &f) {
  LumSolution *list = nullptr;
  // The record is created with 0.0 in every value, so any slot this function does not write stays
  // zero.
  LumSolution *record = appendRecord(list, dim, type, entities, d, n, 0.0);
  // k is 1 for a scalar and 3 for a three-dimensional vector, matching the strides the tests use.
  int k = lum_FieldComponents(dim, type);
  // Entities are numbered from 1, so entity e starts at value e * n * k and the first n * k slots
  // are never written; the checks below read from index n * k onward.
  for (int e = 1; e <= entities; e++)
    for (int j = 0; j < n; j++)
      for (int comp = 0; comp < k; comp++)
        record->values[(e * n + j) * k + comp] = f(&positions[j * c], e, comp);
  return record;
}

// Quadratic test functions of each shape's interpolation space (degree 2).
double quadratic(int shape, const double *p, int e, int comp) {
  // The offset s differs for each entity and component, so values that land on the wrong element
  // or component show up in the comparison.
  double s = e + 0.5 * comp;
  switch (shape) {
  case LUM_EDGE:
    return s + 2 * p[1] - 3 * p[1] * p[1];
  case LUM_TRI:
    return s + p[1] - 2 * p[0] * p[2] + p[2] * p[2];
  case LUM_QUA:
    return s + p[0] - p[0] * p[0] * p[1] * p[1] + 0.5 * p[1];
  case LUM_TET:
    return s + p[1] * p[3] - p[2] + 0.25 * p[0] * p[0];
  case LUM_HEX:
    return s + p[0] * p[1] * p[1] * p[2] * p[2] - p[2];
  case LUM_PRI:
    return s + p[0] * p[1] - p[2] * p[3] * p[3] + 0.5 * p[3];
  default: { // pyramid: the rational basis functions X^a Y^b (1-z)^c, X = x/(1-z), Y = y/(1-z)
    // At the apex t is 0; X and Y are set to 0 there instead of dividing by zero.
    double t = 1 - p[2], X = t > 1e-12 ? p[0] / t : 0, Y = t > 1e-12 ? p[1] / t : 0;
    return s + X * X * Y - 2 * t * Y + t * t;
  }
  }
}

// Edge positions {0,1},{1,0} are the default positions (1,0),(0,1) in reverse order, so the reader
// must swap the two node values of every edge.
TEST(NodePositionConversion, ReversedEdgePositionsExchangeTheNodeValues) {
  ScratchDir dir;
  CountedObject object(2);
  object.count(LUM_TYP_EDG, 2);
  // Each node stores a scalar followed by a two-component vector: edge 1 reads 1 | 2 3 at node 0
  // and 4 | 5 6 at node 1, and edge 2 reads 7..12 in the same way.
  SolutionFileWriter(dir / "e.solb", 2)
      .solution(RmfHOSolAtEdgesP1, 2, {1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 2)
      .reals(RmfHOSolAtEdgesP1NodesPositions, {{0, 1}, {1, 0}});
  LumStatus status{};
  ASSERT_EQ(lum_OpenSolution(object.get(), (dir / "e.solb").c_str(), &status), LUM_SUCCESS);
  const LumSolution *s = object.list(LUM_TYP_EDG), *u = s->next;
  // After the swap the scalar of edge 1 becomes 4, 1 and that of edge 2 becomes 10, 7.
  EXPECT_EQ(std::vector<double>(s->values + 2, s->values + 6), (std::vector<double>{4, 1, 10, 7}));
  // The vector pairs trade places in the same way: (5,6) now comes before (2,3) on edge 1.
  EXPECT_EQ(std::vector<double>(u->values + 4, u->values + 12),
            (std::vector<double>{5, 6, 2, 3, 11, 12, 8, 9}));
}

// Given at the default nodes, the values stay as read; given elsewhere, the values at the default nodes
// are those of the interpolant.
TEST(NodePositionConversion, GivesTheInterpolantAtTheDefaultNodes) {
  // A fixed seed keeps the random node shifts the same on every run.
  std::mt19937 random(7);
  for (const ShapeCase &s : shapes)
    for (int d : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::string(s.name) + " degree " + std::to_string(d));
      int n = lum_ShapeNodeCount(s.shape, d);
      std::vector<double> nodes = defaultPositions(s, d);
      auto f = [&](const double *p, int e, int comp) {
        // At degree 1 the function is constant per entity and component; multiplying p[0] by zero
        // only makes the lambda read its argument.
        return d == 1 ? e + comp + 0.0 * p[0] : quadratic(s.shape, p, e, comp);
      };
      LumSolution *same = fieldAt(3, LUM_VECTOR, 2, d, n, nodes, s.c, f);
      // Two vector entities plus the unwritten leading entity give three blocks of n nodes by 3
      // components.
      std::vector<double> expected(same->values, same->values + 3 * n * 3);
      // s.positions, the degree-1 keyword, is passed at every degree d.
      ConvertNodeValues(s.positions, nodes.data(), same);
      // The comparison starts at 3 * n, the first value of entity 1.
      for (size_t v = 3 * n; v < expected.size(); v++) ASSERT_NEAR(same->values[v], expected[v], 1e-9) << v;
      if (d >= 2) {
        // Nodes moved inside the element: a quadratic is still reproduced at the default nodes.
        std::vector<double> moved = nodes;
        std::uniform_real_distribution<double> shift(-0.02, 0.02);
        for (int i = 0; i < n; i++) {
          double *p = &moved[i * s.c];
          if (s.shape == LUM_EDGE || s.shape == LUM_TRI || s.shape == LUM_TET) {
            // Move towards the centroid so that the coordinates stay barycentric.
            for (int k = 0; k < s.c; k++) p[k] = 0.9 * p[k] + 0.1 / s.c;
          } else if (s.shape == LUM_PRI) {
            // The three triangle barycentrics still add up to 1, and the height maps into [0.05,
            // 0.95].
            for (int k = 0; k < 3; k++) p[k] = 0.9 * p[k] + 0.1 / 3;
            p[3] = 0.9 * p[3] + 0.05;
          } else if (s.shape == LUM_PYR) {
            // The apex (z = 1) is left in place; other nodes have their in-slice coordinates
            // x/(1-z) and y/(1-z) scaled by 0.9 and shifted by 0.05, with z unchanged.
            if (p[2] < 1.0) {
              double t = 1 - p[2];
              p[0] = t * (0.9 * p[0] / t + 0.05);
              p[1] = t * (0.9 * p[1] / t + 0.05);
            }
          } else {
            // For the quadrilateral and hexahedron the shift adds at most ±0.002, so each
            // coordinate stays within [0.048, 0.952].
            for (int k = 0; k < s.c; k++) p[k] = 0.9 * p[k] + 0.05 + shift(random) * 0.1;
          }
        }
        LumSolution *field = fieldAt(3, LUM_SCALAR, 2, d, n, moved, s.c, f);
        LumSolution *reference = fieldAt(3, LUM_SCALAR, 2, d, n, nodes, s.c, f);
        ConvertNodeValues(s.positions, moved.data(), field);
        // The values at the moved nodes, once converted, must match the values computed directly
        // at the default nodes, starting from entity 1 at index n.
        for (int v = n; v < 3 * n; v++) ASSERT_NEAR(field->values[v], reference->values[v], 1e-8) << v;
        lum_FreeSolutionList(field);
        lum_FreeSolutionList(reference);
      }
      lum_FreeSolutionList(same);
    }
}

TEST(NodePositionConversion, AcceptsRoundingAboveOneAndRejectsMore) {
  // The bilinear function below lies in the Q1 space, so a small move of one node changes the
  // converted values only slightly.
  std::vector<double> positions = defaultPositions(shapes[2], 1); // quadrilateral (0,0) (1,0) (1,1) (0,1)
  LumSolution *list = fieldAt(2, LUM_SCALAR, 1, 1, 4, positions, 2, [](const double *p, int, int) {
    return 1 + p[0] + 2 * p[1] + 4 * p[0] * p[1];
  });
  std::vector<double> expected(list->values, list->values + 8);
  // positions[2] is the x of the second node; an excess of 5e-7 over 1 is accepted without any
  // message.
  positions[2] = 1.0000005;
  std::string out = capturedOutput(
      [&] { ConvertNodeValues(RmfHOSolAtQuadrilateralsQ1NodesPositions, positions.data(), list); });
  EXPECT_EQ(out, "");
  for (int v = 4; v < 8; v++) EXPECT_NEAR(list->values[v], expected[v], 1e-5);
  std::vector<double> converted(list->values, list->values + 8);
  // An excess of 1e-5 is rejected, the error is printed, and the values from the first conversion
  // are kept.
  positions[2] = 1.00001;
  out = capturedOutput(
      [&] { ConvertNodeValues(RmfHOSolAtQuadrilateralsQ1NodesPositions, positions.data(), list); });
  EXPECT_EQ(out, "#ERROR WHEN READING HO NODES POSITIONS, PLEASE CHECK YOUR DATA\n"
                 "#Value 1.000010 should be between 0 and 1\n"
                 "#Classic Nodes Positions are used\n");
  EXPECT_EQ(std::vector<double>(list->values, list->values + 8), converted);
  lum_FreeSolutionList(list);
}

TEST(NodePositionConversion, UnusablePositionsLeaveTheValuesAsRead) {
  std::vector<double> triangle = defaultPositions(shapes[1], 1);
  LumSolution *list =
      fieldAt(2, LUM_SCALAR, 1, 1, 3, triangle, 3, [](const double *p, int, int) { return p[0]; });
  // Every case runs on the same record, so each rejection must leave these original values in
  // place.
  std::vector<double> before(list->values, list->values + 6);
  struct Case {
    const char *label;
    std::vector<double> positions;
    std::string message;
  } cases[] = {
      {"sum",
       {1, 0, 0, 0.5, 0.5, 0.1, 0, 0, 1},
       "#ERROR WHEN READING HO NODES POSITIONS, PLEASE CHECK YOUR DATA\n"
       "#SUM OF BARYCENTRIC COORDINATES IS NOT EQUAL TO 1 !!\n"
       "#Node 2, Barycentric coordinates 0.500000 0.500000 0.100000, sum 1.100000 \n"
       "#Classic Nodes Positions are used\n"},
      {"missing",
       {1, 0, 0, 0, 1, 0, 0, 0, -1000.0},
       "#ERROR WHEN READING HO NODES POSITIONS, PLEASE CHECK YOUR DATA\n#Classic Nodes Positions are used\n"},
      {"negative",
       {1, 0, 0, 0, 1, 0, -0.5, 0.5, 1},
       "#ERROR WHEN READING HO NODES POSITIONS, PLEASE CHECK YOUR DATA\n#Value -0.500000 should be between 0 "
       "and "
       "1\n#Classic Nodes Positions are used\n"},
      {"not a number",
       {1, 0, 0, 0, 1, 0, NAN, 0, 1},
       "#ERROR WHEN READING HO NODES POSITIONS, PLEASE CHECK YOUR DATA\n#Value nan should be between 0 and "
       "1\n"
       "#Classic Nodes Positions are used\n"},
      {"singular",
       {1, 0, 0, 1, 0, 0, 0, 0, 1},
       "HO solution Nodes positions conversion failed as the matrix cannot be inverted. \nDisplay of the "
       "nodes in "
       "lumoq uniform nodes distribution. \n"},
  };
  // In the sum case the message numbers nodes from 1, so the second triple is reported as node 2.
  // In the singular case the first two nodes coincide at (1,0,0), which makes the interpolation
  // matrix impossible to invert.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    std::string out = capturedOutput(
        [&] { ConvertNodeValues(RmfHOSolAtTrianglesP1NodesPositions, c.positions.data(), list); });
    EXPECT_EQ(out, c.message);
    EXPECT_EQ(std::vector<double>(list->values, list->values + 6), before);
  }
  lum_FreeSolutionList(list);
}

TEST(NodePositionConversion, ShortPositionsKeywordsAreReported) {
  ScratchDir dir;
  // Two lines where three are needed: the caller's count check is passed by, as a direct call may.
  SolutionFileWriter(dir / "p.solb", 2).reals(RmfHOSolAtTrianglesP1NodesPositions, {{1, 0, 0}, {0, 1, 0}});
  int version = 0, dim = 0;
  // version and dim are output arguments filled in by RmfOpenFile.
  int64_t file = RmfOpenFile((dir / "p.solb").c_str(), RmfRead, &version, &dim);
  std::vector<double> triangle = defaultPositions(shapes[1], 1);
  LumSolution *list =
      fieldAt(2, LUM_SCALAR, 1, 1, 3, triangle, 3, [](const double *p, int, int) { return p[1]; });
  std::string out = capturedOutput(
      [&] { ConvertHONodesPositionsChecked(file, RmfHOSolAtTrianglesP1NodesPositions, list); });
  EXPECT_EQ(
      out,
      "#ERROR WHEN READING HO NODES POSITIONS, PLEASE CHECK YOUR DATA\n#Classic Nodes Positions are used\n");
  // RmfTriangles is not a positions keyword, so the conversion stops with a keyword message.
  out = capturedOutput([&] { ConvertHONodesPositions(file, RmfTriangles, list); });
  EXPECT_EQ(out, "Wrong keyword for HO solution Nodes positions conversion\n");
  RmfCloseFile(file);
  lum_FreeSolutionList(list);
}

TEST(NodePositionConversion, PyramidApexAndDegreesWithoutABasis) {
  // The apex is among the default nodes: the basis takes its limit there and nothing becomes NaN.
  std::vector<double> nodes = defaultPositions(shapes[5], 2);
  LumSolution *list =
      fieldAt(3, LUM_SCALAR, 1, 2, 14, nodes, 3, [](const double *p, int, int) { return p[2]; });
  std::vector<double> before(list->values, list->values + 28);
  // f = z is given exactly at the default nodes, so the values must come back within 1e-12, with
  // no NaN at the apex.
  ConvertNodeValues(RmfHOSolAtPyramidsP2NodesPositions, nodes.data(), list);
  for (int v = 14; v < 28; v++) EXPECT_NEAR(list->values[v], before[v], 1e-12) << v;
  lum_FreeSolutionList(list);

  // The record holds degree-5 pyramid nodes while the P4 positions keyword is passed; the
  // conversion reports that no pyramid shape functions are defined and keeps the values as read.
  std::vector<double> p5 = defaultPositions(shapes[5], 5);
  int n = lum_ShapeNodeCount(LUM_PYR, 5);
  list = fieldAt(3, LUM_SCALAR, 1, 5, n, p5, 3, [](const double *p, int, int) { return p[0]; });
  before.assign(list->values, list->values + 2 * n);
  std::string out =
      capturedOutput([&] { ConvertNodeValues(RmfHOSolAtPyramidsP4NodesPositions, p5.data(), list); });
  EXPECT_EQ(
      out,
      " ##ERROR, no proper definition of Pyramids HO shape functions\n#Classic Nodes Positions are used\n");
  EXPECT_EQ(std::vector<double>(list->values, list->values + 2 * n), before);
  lum_FreeSolutionList(list);
}

TEST(NodePositionConversion, ShapeFunctionsAreLagrangeAndStayInTheirTables) {
  for (const ShapeCase &s : shapes) {
    if (s.shape == LUM_PYR) continue;
    for (int d : {1, 3, 10}) {
      SCOPED_TRACE(std::string(s.name) + " degree " + std::to_string(d));
      int n = lum_ShapeNodeCount(s.shape, d);
      std::vector<double> nodes = defaultPositions(s, d);
      // For large n only every n/7-th basis function is sampled, at every n/5-th node; each must
      // be 1 at its own node and 0 at the others.
      for (int i = 0; i < n; i += std::max(1, n / 7))
        for (int r = 0; r < n; r += std::max(1, n / 5))
          ASSERT_NEAR(LagrangeShapeFunction(s.positions, d, i, &nodes[r * s.c]), i == r ? 1.0 : 0.0, 1e-9);
      // Node indices n and -1 lie outside the table, and the function returns 0 for them.
      EXPECT_EQ(LagrangeShapeFunction(s.positions, d, n, nodes.data()), 0.0);
      EXPECT_EQ(LagrangeShapeFunction(s.positions, d, -1, nodes.data()), 0.0);
    }
    // Degrees 11 and 0 are outside the supported range and give 0.
    EXPECT_EQ(LagrangeShapeFunction(s.positions, 11, 0, defaultPositions(s, 1).data()), 0.0);
    EXPECT_EQ(LagrangeShapeFunction(s.positions, 0, 0, defaultPositions(s, 1).data()), 0.0);
  }
  double p[3] = {0, 0, 0};
  // A keyword that is not a positions keyword gives 0 without printing anything.
  EXPECT_EQ(LagrangeShapeFunction(RmfTriangles, 1, 0, p), 0.0);
  // Pyramids print the missing-basis error and return 1.0.
  std::string out = capturedOutput(
      [&] { EXPECT_EQ(LagrangeShapeFunction(RmfHOSolAtPyramidsP1NodesPositions, 1, 0, p), 1.0); });
  EXPECT_EQ(out, " ##ERROR, no proper definition of Pyramids HO shape functions\n");
  out = capturedOutput([&] {
    // Only the two coordinates outside [0, 1] are warned about, one line each; the coordinate 0 is
    // in range.
    double outside[3] = {1.5, -0.5, 0};
    LagrangeShapeFunction(RmfHOSolAtTrianglesP1NodesPositions, 1, 0, outside);
  });
  EXPECT_EQ(out, "WARNING barycentric coordinate 1.500000 should be between 0 and 1 \n"
                 "WARNING barycentric coordinate -0.500000 should be between 0 and 1 \n");
}

} // namespace
