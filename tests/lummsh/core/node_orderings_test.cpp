/*
 * Pins down the node ordering tables and the lattice position formulas. DefaultNodeOrdering(shape,
 * degree) is a flat table of lum_ShapeNodeCount rows of lum_LatticeDim coordinates, one row per
 * node. LatticeNodeIndex is its inverse: entry p is the node whose lattice point has position p in
 * the enumeration shared by lum_LatticePosition and the pos* formulas. The tests print tables as
 * text against expected strings and check the round trip for every shape and degree. They also
 * check null results outside the tables, lum_Typ2Ordering's code mapping, and that pos* calls
 * report bad coordinates on stderr while still returning their formula value.
 */
#include "lummsh/core/node_orderings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *shapeName(int shape) {
  static const char *names[] = {"edge",       "triangle", "quadrilateral", "tetrahedron",
                                "hexahedron", "pyramid",  "prism"};
  // Unlike beztest::shapeName this has no range check, so it is only called with valid shape
  // codes.
  return names[shape];
}

// Rows first..last-1 of a shape's ordering as "(a,b,c) (a,b,c) ...".
std::string rows(int shape, int degree, int first = 0, int last = -1) {
  const int *table = DefaultNodeOrdering(shape, degree);
  int dim = lum_LatticeDim(shape);
  // A negative last means through the final node.
  if (last < 0) last = lum_ShapeNodeCount(shape, degree);
  std::string out;
  for (int m = first; m < last; m++) {
    out += out.empty() ? "(" : " (";
    // Row m starts at m * dim in the flat table; coordinates are comma-joined inside parentheses.
    for (int c = 0; c < dim; c++) out += (c ? "," : "") + std::to_string(table[m * dim + c]);
    out += ")";
  }
  return out;
}

std::string inverse(int shape, int degree) {
  // Printed in lattice position order, so the k-th number is the node at position k.
  const int *table = LatticeNodeIndex(shape, degree);
  std::string out;
  for (int p = 0; p < lum_ShapeNodeCount(shape, degree); p++)
    out += (p ? " " : "") + std::to_string(table[p]);
  return out;
}

} // namespace

TEST(NodeOrderings, PrintedOrderingsMatchTheRule) {
  struct Case {
    int shape, degree, first, last;
    const char *expected;
  };
  // The strings show vertices first, then edge nodes, then face and interior nodes. A
  // quadrilateral's interior repeats the pattern as a smaller quadrilateral: at degree 4, its
  // corners (1,1) (3,1) (3,3) (1,3), then its edge nodes, then the centre. Cases with first > 0
  // print only that tail, so quadrilateral degree 2 from row 8 is just the centre (1,1).
  const Case cases[] = {
      {LUM_EDGE, 4, 0, -1, "(0) (4) (1) (2) (3)"},
      {LUM_QUA, 1, 0, -1, "(0,0) (1,0) (1,1) (0,1)"},
      {LUM_PYR, 1, 0, -1, "(0,0,0) (1,0,0) (1,1,0) (0,1,0) (0,0,1)"},
      {LUM_QUA, 2, 8, -1, "(1,1)"},
      {LUM_HEX, 2, 20, -1, "(1,1,0) (1,1,2) (1,0,1) (2,1,1) (1,2,1) (0,1,1) (1,1,1)"},
      {LUM_PYR, 2, 13, -1, "(1,1,0)"},
      {LUM_PRI, 2, 15, -1, "(1,1,0,1) (0,1,1,1) (1,0,1,1)"},
      {LUM_TRI, 4, 0, -1,
       "(4,0,0) (0,4,0) (0,0,4) (3,1,0) (2,2,0) (1,3,0) (0,3,1) (0,2,2) (0,1,3) (1,0,3) (2,0,2) (3,0,1) "
       "(2,1,1) (1,2,1) (1,1,2)"},
      {LUM_QUA, 4, 0, -1,
       "(0,0) (4,0) (4,4) (0,4) (1,0) (2,0) (3,0) (4,1) (4,2) (4,3) (3,4) (2,4) (1,4) (0,3) (0,2) (0,1) "
       "(1,1) (3,1) (3,3) (1,3) (2,1) (3,2) (2,3) (1,2) (2,2)"},
      {LUM_TET, 3, 0, -1,
       "(3,0,0,0) (0,3,0,0) (0,0,3,0) (0,0,0,3) (2,1,0,0) (1,2,0,0) (0,2,1,0) (0,1,2,0) (1,0,2,0) (2,0,1,0) "
       "(2,0,0,1) (1,0,0,2) (0,2,0,1) (0,1,0,2) (0,0,2,1) (0,0,1,2) (1,1,1,0) (1,1,0,1) (0,1,1,1) (1,0,1,1)"},
      {LUM_TET, 4, 22, -1,
       "(2,1,1,0) (1,2,1,0) (1,1,2,0) (2,1,0,1) (1,2,0,1) (1,1,0,2) (0,2,1,1) (0,1,2,1) (0,1,1,2) (1,0,2,1) "
       "(2,0,1,1) (1,0,1,2) (1,1,1,1)"},
      {LUM_PYR, 3, 0, -1,
       "(0,0,0) (3,0,0) (3,3,0) (0,3,0) (0,0,3) (1,0,0) (2,0,0) (3,1,0) (3,2,0) (2,3,0) (1,3,0) (0,2,0) "
       "(0,1,0) (0,0,1) (0,0,2) (2,0,1) (1,0,2) (2,2,1) (1,1,2) (0,2,1) (0,1,2) (1,1,0) (2,1,0) (2,2,0) "
       "(1,2,0) (1,0,1) (2,1,1) (1,2,1) (0,1,1) (1,1,1)"},
      {LUM_PYR, 4, 29, -1,
       "(1,1,0) (3,1,0) (3,3,0) (1,3,0) (2,1,0) (3,2,0) (2,3,0) (1,2,0) (2,2,0) (1,0,1) (2,0,1) (1,0,2) "
       "(3,1,1) (3,2,1) (2,1,2) (2,3,1) (1,3,1) (1,2,2) (0,2,1) (0,1,1) (0,1,2) (1,1,1) (2,1,1) (2,2,1) "
       "(1,2,1) (1,1,2)"},
      {LUM_PRI, 3, 0, -1,
       "(3,0,0,0) (0,3,0,0) (0,0,3,0) (3,0,0,3) (0,3,0,3) (0,0,3,3) (2,1,0,0) (1,2,0,0) (0,2,1,0) (0,1,2,0) "
       "(1,0,2,0) (2,0,1,0) (2,1,0,3) (1,2,0,3) (0,2,1,3) (0,1,2,3) (1,0,2,3) (2,0,1,3) (3,0,0,1) (3,0,0,2) "
       "(0,3,0,1) (0,3,0,2) (0,0,3,1) (0,0,3,2) (1,1,1,0) (1,1,1,3) (2,1,0,1) (1,2,0,1) (1,2,0,2) (2,1,0,2) "
       "(0,2,1,1) (0,1,2,1) (0,1,2,2) (0,2,1,2) (1,0,2,1) (2,0,1,1) (2,0,1,2) (1,0,2,2) (1,1,1,1) (1,1,1,2)"},
      {LUM_PRI, 4, 66, -1,
       "(2,1,1,1) (1,2,1,1) (1,1,2,1) (2,1,1,3) (1,2,1,3) (1,1,2,3) (2,1,1,2) (1,2,1,2) (1,1,2,2)"},
      {LUM_PRI, 5, 102, -1,
       "(3,1,1,1) (1,3,1,1) (1,1,3,1) (2,2,1,1) (1,2,2,1) (2,1,2,1) (3,1,1,4) (1,3,1,4) (1,1,3,4) (2,2,1,4) "
       "(1,2,2,4) (2,1,2,4) (3,1,1,2) (1,3,1,2) (1,1,3,2) (2,2,1,2) (1,2,2,2) (2,1,2,2) (3,1,1,3) (1,3,1,3) "
       "(1,1,3,3) (2,2,1,3) (1,2,2,3) (2,1,2,3)"},
      {LUM_HEX, 2, 0, -1,
       "(0,0,0) (2,0,0) (2,2,0) (0,2,0) (0,0,2) (2,0,2) (2,2,2) (0,2,2) (1,0,0) (2,1,0) (1,2,0) (0,1,0) "
       "(1,0,2) (2,1,2) (1,2,2) (0,1,2) (0,0,1) (2,0,1) (2,2,1) (0,2,1) (1,1,0) (1,1,2) (1,0,1) (2,1,1) "
       "(1,2,1) (0,1,1) (1,1,1)"},
      {LUM_HEX, 3, 32, -1,
       "(1,1,0) (2,1,0) (2,2,0) (1,2,0) (1,1,3) (2,1,3) (2,2,3) (1,2,3) (1,0,1) (2,0,1) (2,0,2) (1,0,2) "
       "(3,1,1) (3,2,1) (3,2,2) (3,1,2) (2,3,1) (1,3,1) (1,3,2) (2,3,2) (0,2,1) (0,1,1) (0,1,2) (0,2,2) "
       "(1,1,1) (2,1,1) (2,2,1) (1,2,1) (1,1,2) (2,1,2) (2,2,2) (1,2,2)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(rows(c.shape, c.degree, c.first, c.last), c.expected)
        << shapeName(c.shape) << " degree " << c.degree;
}

TEST(NodeOrderings, PrintedLatticeNodeIndexesMatch) {
  struct Case {
    int shape, degree;
    const char *expected;
  };
  // For the edge at degree 4, the ordering (0) (4) (1) (2) (3) inverts to "0 2 3 4 1": position 1,
  // the point (1), holds node 2, and position 4 holds node 1.
  const Case cases[] = {
      {LUM_EDGE, 4, "0 2 3 4 1"},
      {LUM_TRI, 2, "1 4 2 3 5 0"},
      {LUM_QUA, 2, "0 7 3 4 8 6 1 5 2"},
      {LUM_TET, 2, "1 8 5 3 9 2 4 7 6 0"},
      {LUM_PYR, 1, "2 1 3 0 4"},
      {LUM_PYR, 2, "2 6 1 7 13 5 3 8 0 11 10 12 9 4"},
      {LUM_PRI, 2, "1 7 2 6 8 0 13 16 14 15 17 12 4 10 5 9 11 3"},
      {LUM_HEX, 1, "0 4 3 7 1 5 2 6"},
      {LUM_HEX, 2, "0 16 4 11 25 15 3 19 7 8 22 12 20 26 21 10 24 14 1 17 5 9 23 13 2 18 6"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(inverse(c.shape, c.degree), c.expected) << shapeName(c.shape) << " degree " << c.degree;
  // Prism degree 6: positions 0, 6, 27 and 99 hold the nodes 1, 2, 0 and 195.
  const int *pri6 = LatticeNodeIndex(LUM_PRI, 6);
  EXPECT_EQ(pri6[0], 1);
  EXPECT_EQ(pri6[6], 2);
  EXPECT_EQ(pri6[27], 0);
  EXPECT_EQ(pri6[99], 195);
}

// For every shape and degree 1 to LUM_MAX_DEGREE, each row maps to an in-range position, and
// LatticeNodeIndex sends it back to that row. seen proves each position is hit exactly once, so
// the ordering is a permutation of the lattice.
TEST(NodeOrderings, LatticeNodeIndexInvertsTheOrderingForEveryShapeAndDegree) {
  for (int shape = 0; shape < LUM_NBR_SHAPES; shape++)
    for (int d = 1; d <= LUM_MAX_DEGREE; d++) {
      const int *order = DefaultNodeOrdering(shape, d);
      const int *index = LatticeNodeIndex(shape, d);
      ASSERT_TRUE(order && index) << shapeName(shape) << " degree " << d;
      int n = lum_ShapeNodeCount(shape, d), dim = lum_LatticeDim(shape);
      std::vector<int> seen(n, 0);
      for (int m = 0; m < n; m++) {
        // lum_LatticePosition returns -1 for points off the lattice, which the range assertion
        // catches.
        int p = lum_LatticePosition(shape, d, order + m * dim);
        ASSERT_TRUE(p >= 0 && p < n) << shapeName(shape) << " degree " << d << " row " << m;
        EXPECT_EQ(index[p], m) << shapeName(shape) << " degree " << d << " row " << m;
        seen[p]++;
      }
      for (int p = 0; p < n; p++)
        EXPECT_EQ(seen[p], 1) << shapeName(shape) << " degree " << d << " position " << p;
    }
}

TEST(NodeOrderings, OutsideTheTablesGivesNull) {
  // Degrees 0 and 11 have no ordering table, and shape codes outside 0 to LUM_NBR_SHAPES-1 give
  // null or a lattice dimension of 0.
  EXPECT_EQ(DefaultNodeOrdering(LUM_TRI, 0), nullptr);
  EXPECT_EQ(DefaultNodeOrdering(LUM_TRI, 11), nullptr);
  EXPECT_EQ(LatticeNodeIndex(LUM_NBR_SHAPES, 2), nullptr);
  EXPECT_EQ(LatticeNodeIndex(-1, 2), nullptr);
  EXPECT_EQ(lum_LatticeDim(7), 0);
  const int outside[] = {1, 1, 1};
  EXPECT_EQ(lum_LatticePosition(LUM_TRI, 2, outside), -1); // sum 3
  const int aboveLevel[] = {2, 0, 1};
  // At pyramid level k = 1 the base coordinates only reach d - k = 1, so i = 2 is off the lattice.
  EXPECT_EQ(lum_LatticePosition(LUM_PYR, 2, aboveLevel), -1);
  const int apex[] = {0, 0, 2};
  // The apex is the last of 9 + 4 + 1 = 14 positions at degree 2.
  EXPECT_EQ(lum_LatticePosition(LUM_PYR, 2, apex), 13);
}

TEST(NodeOrderings, Typ2OrderingCoversDegreesOneToFour) {
  LumStatus status{};
  // A known code returns the very pointer DefaultNodeOrdering gives, not a copy.
  EXPECT_EQ(lum_Typ2Ordering(13, &status), DefaultNodeOrdering(LUM_TRI, 2));
  EXPECT_EQ(lum_Typ2Ordering(3, &status), DefaultNodeOrdering(LUM_EDGE, 1));
  EXPECT_EQ(lum_Typ2Ordering(30, &status), DefaultNodeOrdering(LUM_HEX, 4));
  EXPECT_EQ(lum_Typ2Ordering(17, &status), DefaultNodeOrdering(LUM_PYR, 2));
  // With a null status, an unknown code still returns null.
  EXPECT_EQ(lum_Typ2Ordering(32, nullptr), nullptr);
  for (EntTyp typ : {1, 4, 6, 33, 40, 130}) {
    status = LumStatus{};
    EXPECT_EQ(lum_Typ2Ordering(typ, &status), nullptr);
    // Each unknown code leaves null and a message naming that code in status.
    EXPECT_EQ(std::string(status.message),
              " lum_Typ2Ordering is undefined for Typ " + std::to_string(typ) + " !\n");
  }
}

TEST(LatticePositions, FormulasMatchTheLatticeEnumeration) {
  // posTri, posQua, posTet, posHex, posPyr and posPri number the lattice exactly as LatticeNodeIndex does.
  for (int d = 0; d <= LUM_MAX_DEGREE; d++) {
    int p = 0;
    // Triangle positions run over i, then k, with j = d - i - k. At d = 2 the order is (0,2,0)
    // (0,1,1) (0,0,2) (1,1,0) (1,0,1) (2,0,0).
    for (int i = 0; i <= d; i++)
      for (int k = 0; k <= d - i; k++) EXPECT_EQ(posTri(d, i, d - i - k, k), p++);
    p = 0;
    // Tetrahedron positions run i ascending, j descending and k ascending, with l taking the rest;
    // the range-only form agrees on every valid point.
    for (int i = 0; i <= d; i++)
      for (int j = d - i; j >= 0; j--)
        for (int k = 0; k <= d - i - j; k++) {
          EXPECT_EQ(posTet(d, i, j, k, d - i - j - k), p);
          EXPECT_EQ(posTetRangeOnly(d, i, j, k, d - i - j - k), p++);
        }
    p = 0;
    // Pyramid positions run level k outermost, then i and j each descending from d - k, so levels
    // hold (d - k + 1)² points.
    for (int k = 0; k <= d; k++)
      for (int i = d - k; i >= 0; i--)
        for (int j = d - k; j >= 0; j--) EXPECT_EQ(posPyr(d, i, j, k), p++);
    EXPECT_EQ(p, lum_ShapeNodeCount(LUM_PYR, d));
    p = 0;
    // Prism layer l is outermost, and each layer repeats the triangle enumeration of (d+1)(d+2)/2
    // points. posMultiDegPri with equal degrees gives the same positions.
    for (int l = 0; l <= d; l++)
      for (int i = 0; i <= d; i++)
        for (int k = 0; k <= d - i; k++) {
          EXPECT_EQ(posPri(d, i, d - i - k, k, l), p);
          EXPECT_EQ(posPriRangeOnly(d, i, d - i - k, k, l), p);
          EXPECT_EQ(posMultiDegPri(d, d, i, d - i - k, k, l), p++);
        }
    for (int i = 0; i <= d; i++)
      for (int j = 0; j <= d; j++) {
        // Quadrilateral and hexahedron positions are plain mixed-radix numbers in base d + 1.
        EXPECT_EQ(posQua(d, i, j), i * (d + 1) + j);
        for (int k = 0; k <= d; k++) EXPECT_EQ(posHex(d, i, j, k), (i * (d + 1) + j) * (d + 1) + k);
      }
  }
  // posTri(3,0,0,3) is the fourth point with i = 0, and (3,0,0) is the last of 10. For
  // posTet(3,0,0,0,3), i = 0 with j = 3, 2 and 1 uses 1 + 2 + 3 = 6 positions before j = 0, k = 0.
  EXPECT_EQ(posTri(3, 0, 0, 3), 3);
  EXPECT_EQ(posTri(3, 3, 0, 0), 9);
  EXPECT_EQ(posTet(3, 0, 0, 0, 3), 6);
  EXPECT_EQ(posPyr(2, 0, 0, 2), 13);
  // Multi-degree prism: triangle degree 4, 3 layers above the first.
  EXPECT_EQ(posMultiDegPri(4, 5, 0, 4, 0, 2), 2 * 15);
}

TEST(LatticePositions, PointsOutsideTheLatticeReportAndStillReturnTheFormula) {
  struct Case {
    int (*call)();
    int expected;
    const char *err;
  };
  // Each call returns the unchecked formula value. posQua(2, 3, 0) gives 3 × 3 + 0 = 9 though i
  // exceeds 2. posPri(2, 1, 1, 0, 3) gives layer 3 × 6 points plus triangle position 3 = 21.
  const Case cases[] = {
      {[] { return posTri(2, 1, 1, 1); }, 3,
       " #ERROR: posTri wrong coefficients in input\n #ERROR: posTri degree 2, i 1, j 1, k 1 \n"},
      {[] { return posQua(2, 3, 0); }, 9,
       " #ERROR: posQua wrong coefficients in input\n #ERROR: posQua degree 2, i 3, j 0 \n"},
      {[] { return posTet(2, 1, 1, 1, 0); }, posTetPosition(2, 1, 1, 1),
       " #ERROR: posTet wrong coefficients in input\n #ERROR: posTet degree 2, i 1, j 1, k 1, l 0\n"},
      {[] { return posTet(2, 0, 0, 3, -1); }, posTetPosition(2, 0, 0, 3),
       " #ERROR: posTet wrong coefficients in input\n #ERROR: posTet degree 2, i 0, j 0, k 3, l -1\n"},
      {[] { return posPri(2, 1, 1, 1, 0); }, 3,
       " #ERROR: posPri wrong coefficients in input\n #ERROR: posPri degree 2, i 1, j 1, k 1, l 0\n"},
      {[] { return posPri(2, 1, 1, 0, 3); }, 3 * 6 + 3,
       " #ERROR: posPri wrong coefficients in input\n #ERROR: posPri degree 2, i 1, j 1, k 0, l 3\n"},
      {[] { return posMultiDegPri(2, 3, 1, 1, 0, 4); }, 4 * 6 + 3,
       " #ERROR: posMultiDegPri wrong coefficients in input\n degijk: 2 degl: 3 i: 1 j: 1 k: 0 l:  4\n"},
      {[] { return posHex(1, 0, 2, 0); }, 4,
       " #ERROR: posHex wrong coefficients in input\n #ERROR: posHex degree 1, i 0, j 2, k 0 \n"},
      {[] { return posPyr(1, 0, 0, 2); }, 4,
       " #ERROR: posPyr wrong coefficients in input\n #ERROR: posPyr degree 1, i 0, j 0, k 2 \n"},
      {[] { return posPyr(2, 2, 0, 1); }, 8,
       " #ERROR: posPyr wrong coefficients in input\n #ERROR: posPyr degree 2, i 2, j 0, k 1 \n"},
      // Only the sum is wrong: the range-only forms say nothing.
      {[] { return posTetRangeOnly(2, 1, 1, 1, 0); }, posTetPosition(2, 1, 1, 1), ""},
      {[] { return posPriRangeOnly(2, 1, 1, 1, 0); }, 3, ""},
      {[] { return posPriRangeOnly(2, 1, 1, 0, 3); }, 21,
       " #ERROR: posPri wrong coefficients in input\n #ERROR: posPri degree 2, i 1, j 1, k 0, l 3\n"},
  };
  for (const Case &c : cases) {
    testing::internal::CaptureStderr();
    // The call runs while stderr is captured, so the printed text and the returned value are
    // checked separately.
    int p = c.call();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(p, c.expected) << c.err;
  }
}
