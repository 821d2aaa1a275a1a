/*
 * Checks the element and solution type-code functions against fixed values, against the shape and
 * degree formulas and against the lumElementKinds table, so the three must change together. An
 * undefined code gives 0 and, when a status is passed, a message naming the function and the code.
 */
#include "lummsh/lummsh.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the status text into a std::string so the comparisons below are on text.
std::string message(const LumStatus &status) {
  return status.message;
}

TEST(TypeCodes, NodeCountsOfElementCodes) {
  struct Case {
    EntTyp typ;
    int nodes;
  };
  // Node counts do not grow with the code: 30 has 125 nodes, but 31 has 55 and 33 has 6.
  const Case cases[] = {{2, 1},   {4, 1},   {3, 2},  {5, 3},    {11, 8}, {18, 18},  {30, 125},
                        {31, 55}, {32, 75}, {33, 6}, {39, 126}, {41, 7}, {74, 506}, {75, 726}};
  for (const Case &c : cases) {
    LumStatus status{};
    EXPECT_EQ(lum_MshTyp2Siz(c.typ, &status), c.nodes) << "code " << c.typ;
  }
}

TEST(TypeCodes, UndefinedNodeCountsReportTheCode) {
  // Negative codes and gaps between defined codes, such as 6 and 40, fail the same way.
  for (EntTyp typ : {1, 6, 40, 130, 76, -1}) {
    LumStatus status{};
    EXPECT_EQ(lum_MshTyp2Siz(typ, &status), 0);
    EXPECT_EQ(message(status), " lum_MshTyp2Siz is undefined for Typ " + std::to_string(typ) + " !\n");
  }
  EXPECT_EQ(lum_MshTyp2Siz(6, nullptr), 0); // a null status is allowed
}

TEST(TypeCodes, NodeCountsFollowTheShapeFormulasAtEveryDegree) {
  // For every shape and every degree from 1 to LUM_MAX_DEGREE, the code built from them gives back
  // the same shape and degree, and its node and vertex counts match the formulas. At degree 0,
  // each shape's formula gives one node.
  for (int shape = 0; shape < LUM_NBR_SHAPES; shape++)
    for (int d = 1; d <= LUM_MAX_DEGREE; d++) {
      EntTyp typ = lum_ShapeDeg2Typ(shape, d);
      EXPECT_EQ(lum_Typ2Shape(typ), shape);
      EXPECT_EQ(lum_Typ2Degree(typ), d);
      EXPECT_EQ(lum_MshTyp2Siz(typ, nullptr), lum_ShapeNodeCount(shape, d));
      EXPECT_EQ(lum_MshTyp2SizElt(typ, nullptr), lum_ShapeVertexCount(shape));
    }
  for (int shape = 0; shape < LUM_NBR_SHAPES; shape++) EXPECT_EQ(lum_ShapeNodeCount(shape, 0), 1);
}

TEST(TypeCodes, DegreesStopAtFour) {
  EXPECT_EQ(lum_Typ2Deg(3), 1);
  EXPECT_EQ(lum_Typ2Deg(11), 1);
  EXPECT_EQ(lum_Typ2Deg(18), 2);
  EXPECT_EQ(lum_Typ2Deg(32), 4);
  // Codes that have a node count, such as 2, 4 and 75, still have no degree here and give 0.
  for (EntTyp typ : {4, 6, 33, 2, 40, 75}) EXPECT_EQ(lum_Typ2Deg(typ), 0) << typ;
}

TEST(TypeCodes, SolutionKindsSwapHexahedraAndPyramids) {
  // The second argument is a degree: 115 maps to 30 at degree 4 and 106 to 74 at degree 10, while
  // 103 has no code at 11 or at 0.
  EXPECT_EQ(lum_SolTyp2EntTyp(109, 1), 3);
  EXPECT_EQ(lum_SolTyp2EntTyp(115, 4), 30);
  EXPECT_EQ(lum_SolTyp2EntTyp(106, 10), 74);
  EXPECT_EQ(lum_SolTyp2EntTyp(101, 1), 0);
  EXPECT_EQ(lum_SolTyp2EntTyp(103, 11), 0);
  EXPECT_EQ(lum_SolTypDeg2EntTyp(103, 0), 0);
  EXPECT_EQ(lum_EntTyp2SolTyp(16, nullptr), 115);
  EXPECT_EQ(lum_EntTyp2SolTyp(17, nullptr), 113);
  EXPECT_EQ(lum_EntTyp2SolTyp(2, nullptr), 101);
  EXPECT_EQ(lum_EntTyp2SolTyp(134, nullptr), 136);
  LumStatus status{};
  EXPECT_EQ(lum_EntTyp2SolTyp(1, &status), 0);
  EXPECT_EQ(message(status), " lum_EntTyp2SolTyp is undefined for Typ 1 !\n");
  EXPECT_EQ(lum_SolTyp2NbrNod(120, 3), 30);
  EXPECT_EQ(lum_SolTyp2NbrNod(121, 3), 40);
  EXPECT_EQ(lum_SolTyp2NbrNod(100, 3), 0);
  // Every element kind of degree 1..4 goes there and back through the tables.
  for (const LumKind &kind : lumElementKinds()) {
    EXPECT_EQ(lum_EntTyp2SolTyp(kind.typ, nullptr), kind.solTyp) << kind.displayName;
    EXPECT_EQ(lum_SolTyp2EntTyp(kind.solTyp, kind.degree), kind.typ) << kind.displayName;
  }
}

TEST(TypeCodes, FieldSizes) {
  EXPECT_EQ(lum_FieldTyp2Siz(2, 3), 3);
  EXPECT_EQ(lum_FieldTyp2Siz(3, 3), 6);
  EXPECT_EQ(lum_FieldTyp2Siz(0, 3), 6);
  EXPECT_EQ(lum_FieldTyp2Siz(3, 4), 9);
  testing::internal::CaptureStdout();
  // A second argument of 5 gives 0, and the warning prints that 5 as the unknown solution type.
  EXPECT_EQ(lum_FieldTyp2Siz(3, 5), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: the following solution type is unknown   5 \n");
}

TEST(TypeCodes, BezierCoefficientCounts) {
  EXPECT_EQ(lum_Typ2NbrBezCoe(3, nullptr), 2);
  EXPECT_EQ(lum_Typ2NbrBezCoe(7, nullptr), 2);
  EXPECT_EQ(lum_Typ2NbrBezCoe(13, nullptr), 3);
  EXPECT_EQ(lum_Typ2NbrBezCoe(17, nullptr), 3);
  EXPECT_EQ(lum_Typ2NbrBezCoe(16, nullptr), 3);
  EXPECT_EQ(lum_Typ2NbrBezCoe(29, nullptr), 4);
  EXPECT_EQ(lum_Typ2NbrBezCoe(32, nullptr), 4);
  LumStatus status{};
  EXPECT_EQ(lum_Typ2NbrBezCoe(33, &status), 0);
  EXPECT_EQ(message(status), " lum_Typ2NbrBezCoe is undefined for Typ 33 !\n");
}

TEST(TypeCodes, DisplayNames) {
  EXPECT_STREQ(lum_Typ2Name(4), "unknown type");
  EXPECT_STREQ(lum_Typ2Name(40), " Reference        ");
  EXPECT_STREQ(lum_Typ2Name(28), " Q4 Quadrilateral ");
  EXPECT_STREQ(lum_Typ2Name(33), "unknown type");
  // Every element kind's name is padded to exactly 18 characters. Codes without a name give
  // "unknown type" rather than null.
  for (const LumKind &kind : lumElementKinds()) EXPECT_EQ(std::string(lum_Typ2Name(kind.typ)).size(), 18u);
}

TEST(TypeCodes, KindTableMatchesTheCodeTables) {
  for (const LumKind &kind : lumElementKinds()) {
    EXPECT_EQ(kind.nodes, lum_MshTyp2Siz(kind.typ, nullptr)) << kind.displayName;
    EXPECT_EQ(kind.shape, lum_Typ2Shape(kind.typ)) << kind.displayName;
    EXPECT_EQ(kind.degree, lum_Typ2Deg(kind.typ)) << kind.displayName;
    // Only edges are expected to lack a Jacobian.
    EXPECT_EQ(kind.hasJac, kind.shape != LUM_EDGE) << kind.displayName;
  }
}

} // namespace
