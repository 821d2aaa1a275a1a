// The draw-type vocabulary and the drawable classes, checked code by code against one table.
#include "render/draw_object_types.h"
#include "render/draw_types.h"

#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

namespace {
// One row per draw-type code, holding what each lookup must answer for it; names carry a trailing
// blank, and -1 in nodes and vertices marks polygon types whose size is not fixed.
struct DrawTypeRow {
  int type;
  const char *name;
  int nodes;    // LumDrawTyp2Siz
  int vertices; // LumDrawTyp2SizP1
  int entTyp;   // LumDraw2MshType
  // What LumDrawTypFromVolume must report: true only for the cut, user-cut, surface and custom
  // triangle and quadrilateral codes in the table.
  bool fromVolume;
  const std::type_info *drawClass; // class made by LumCreateDrawObject, or null
};

// clang-format off
const DrawTypeRow kRows[] = {
      {-1, "Unknown ", 0, 0, 0, false, nullptr},
      {0, "Vertex ", 1, 1, 1, false, &typeid(LumDrawPoint)},
      {1, "Corner ", 1, 1, 2, false, &typeid(LumDrawCorner)},
      {2, "Ridge ", 2, 2, 4, false, &typeid(LumDrawRidge)},
      {3, "Edge ", 2, 2, 3, false, &typeid(LumDrawEdge)},
      {4, "EdgeP2 ", 3, 2, 12, false, &typeid(LumDrawEdgeP2)},
      {5, "EdgeP3 ", 4, 2, 19, false, &typeid(LumDrawEdgeP3)},
      {6, "NormalAtVertex ", 0, 0, 130, false, nullptr},
      {7, "Triangle ", 3, 3, 5, false, &typeid(LumDrawTriangle)},
      {8, "TriangleP2 ", 6, 3, 13, false, &typeid(LumDrawTriangleP2)},
      {9, "TriangleP3 ", 10, 3, 20, false, &typeid(LumDrawTriangleP3)},
      {10, "SceneCenter ", 0, 0, 1, false, &typeid(LumDrawSceneCenter)},
      {11, "Quadrilateral ", 4, 4, 7, false, &typeid(LumDrawQuad)},
      {12, "QuadrilateralQ2 ", 9, 4, 14, false, &typeid(LumDrawQuadQ2)},
      {13, "QuadrilateralQ3 ", 16, 4, 21, false, &typeid(LumDrawQuadQ3)},
      {14, "Tetrahedron ", 4, 4, 8, false, nullptr},
      {15, "TetrahedronP2 ", 0, 4, 15, false, nullptr},
      {16, "TetrahedronP3 ", 0, 4, 22, false, nullptr},
      {17, "TetrahedronP4 ", 0, 4, 29, false, nullptr},
      {18, "Hexahedron ", 8, 8, 11, false, nullptr},
      {19, "HexahedronQ2 ", 0, 8, 16, false, nullptr},
      {20, "HexahedronQ3 ", 0, 8, 23, false, nullptr},
      {21, "HexahedronQ4 ", 0, 8, 30, false, nullptr},
      {22, "Prism ", 6, 6, 10, false, nullptr},
      {23, "PrismP2 ", 0, 6, 18, false, nullptr},
      {24, "PrismP3 ", 0, 6, 25, false, nullptr},
      {25, "PrismP4 ", 0, 6, 32, false, nullptr},
      {26, "Pyramid ", 5, 5, 9, false, nullptr},
      {27, "PyramidP2 ", 0, 5, 17, false, nullptr},
      {28, "PyramidP3 ", 0, 5, 24, false, nullptr},
      {29, "PyramidP4 ", 0, 5, 31, false, nullptr},
      {30, "CutPlane ", 0, 0, 0, false, &typeid(LumDrawCutPlane)},
      {31, "BoundingBox ", 0, 0, 0, false, &typeid(LumDrawBoundingBox)},
      {32, "Solution ", 0, 0, 0, false, &typeid(LumDrawSolution)},
      {33, "Palette ", 4, 4, 0, false, nullptr},
      {34, "Patch ", 3, 3, 6, false, &typeid(LumDrawPatch)},
      {35, "Unknown ", 0, 0, 0, false, nullptr},
      {36, "EdgeP4 ", 5, 2, 26, false, &typeid(LumDrawEdgeP4)},
      {37, "TriangleP4 ", 15, 3, 27, false, &typeid(LumDrawTriangleP4)},
      {38, "QuadrilateralQ4 ", 25, 4, 28, false, &typeid(LumDrawQuadQ4)},
      {39, "Unknown ", 0, 0, 0, false, nullptr},
      {40, "CutTriangle ", 3, 3, 76, true, &typeid(LumDrawCutTriangle)},
      {41, "CutTriangleP2 ", 6, 3, 78, true, &typeid(LumDrawCutTriangleP2)},
      {42, "CutTriangleP3 ", 10, 3, 80, true, &typeid(LumDrawCutTriangleP3)},
      {43, "CutTriangleP4 ", 15, 3, 82, true, &typeid(LumDrawCutTriangleP4)},
      {44, "CutQuadrilateral ", 4, 4, 77, true, &typeid(LumDrawCutQuad)},
      {45, "CutQuadrilateralQ2 ", 9, 4, 79, true, &typeid(LumDrawCutQuadQ2)},
      {46, "CutQuadrilateralQ3 ", 16, 4, 81, true, &typeid(LumDrawCutQuadQ3)},
      {47, "CutQuadrilateralQ4 ", 25, 4, 83, true, &typeid(LumDrawCutQuadQ4)},
      {48, "Unknown ", 0, 0, 0, false, nullptr},
      {49, "UsrCutTriangle ", 3, 3, 0, true, &typeid(LumDrawUsrCutTriangle)},
      {50, "UsrCutTriangleP2 ", 6, 3, 0, true, &typeid(LumDrawUsrCutTriangleP2)},
      {51, "UsrCutTriangleP3 ", 10, 3, 0, true, &typeid(LumDrawUsrCutTriangleP3)},
      {52, "UsrCutTriangleP4 ", 15, 3, 0, true, &typeid(LumDrawUsrCutTriangleP4)},
      {53, "UsrCutQuadrilateral ", 4, 4, 0, true, &typeid(LumDrawUsrCutQuad)},
      {54, "UsrCutQuadrilateralQ2 ", 9, 4, 0, true, &typeid(LumDrawUsrCutQuadQ2)},
      {55, "UsrCutQuadrilateralQ3 ", 16, 4, 0, true, &typeid(LumDrawUsrCutQuadQ3)},
      {56, "UsrCutQuadrilateralQ4 ", 25, 4, 0, true, &typeid(LumDrawUsrCutQuadQ4)},
      {57, "SrfTriangle ", 3, 3, 92, true, &typeid(LumDrawSrfTriangle)},
      {58, "SrfTriangleP2 ", 6, 3, 94, true, &typeid(LumDrawSrfTriangleP2)},
      {59, "SrfTriangleP3 ", 10, 3, 96, true, &typeid(LumDrawSrfTriangleP3)},
      {60, "SrfTriangleP4 ", 15, 3, 98, true, &typeid(LumDrawSrfTriangleP4)},
      {61, "SrfQuadrilateral ", 4, 4, 93, true, &typeid(LumDrawSrfQuad)},
      {62, "SrfQuadrilateralQ2 ", 9, 4, 95, true, &typeid(LumDrawSrfQuadQ2)},
      {63, "SrfQuadrilateralQ3 ", 16, 4, 97, true, &typeid(LumDrawSrfQuadQ3)},
      {64, "SrfQuadrilateralQ4 ", 25, 4, 99, true, &typeid(LumDrawSrfQuadQ4)},
      {65, "VecTriangle ", 3, 3, 131, false, &typeid(LumDrawVecTriangle)},
      {66, "Unknown ", 0, 0, 132, false, &typeid(LumDrawVolTetrahedron)},
      {67, "Unknown ", 0, 0, 0, false, nullptr},
      {68, "CustomVertex ", 1, 1, 0, false, &typeid(LumDrawCustomPoint)},
      {69, "CustomTriangle ", 3, 3, 0, true, &typeid(LumDrawCustomTriangle)},
      {70, "CustomTriangleP2 ", 6, 3, 0, true, &typeid(LumDrawCustomTriangleP2)},
      {71, "CustomTriangleP3 ", 10, 3, 0, true, &typeid(LumDrawCustomTriangleP3)},
      {72, "CustomTriangleP4 ", 15, 3, 0, true, &typeid(LumDrawCustomTriangleP4)},
      {73, "CustomQuadrilaterals ", 4, 4, 0, true, &typeid(LumDrawCustomQuadrilateral)},
      {74, "CustomQuadrilateralsQ2 ", 9, 4, 0, true, &typeid(LumDrawCustomQuadrilateralQ2)},
      {75, "CustomQuadrilateralsQ3 ", 16, 4, 0, true, &typeid(LumDrawCustomQuadrilateralQ3)},
      {76, "CustomQuadrilateralsQ4 ", 25, 4, 0, true, &typeid(LumDrawCustomQuadrilateralQ4)},
      {77, "CustomEdges ", 2, 2, 3, false, &typeid(LumDrawCustomEdge)},
      {78, "CustomEdgesP2 ", 3, 2, 12, false, &typeid(LumDrawCustomEdgeP2)},
      {79, "CustomEdgesP3 ", 4, 2, 19, false, &typeid(LumDrawCustomEdgeP3)},
      {80, "CustomEdgesP4 ", 5, 2, 26, false, &typeid(LumDrawCustomEdgeP4)},
      {81, "CustomPolygon ", -1, -1, 0, false, &typeid(LumDrawCustomPolygon)},
      {82, "Unknown ", 0, 0, 0, false, nullptr},
      {83, "Polygon ", -1, -1, 133, false, &typeid(LumDrawPolygon)},
      {84, "Polyghedron ", -1, -1, 134, false, &typeid(LumDrawPolyhedra)},
      {85, "Unknown ", 0, 0, 0, false, nullptr},
};
// clang-format on

TEST(DrawTypes, EveryCodeFromMinusOneTo85MatchesItsRow) {
  // Rows run from -1 to 85, so codes just outside the drawable range are covered; among the rows
  // without a class are every volume element code from 14 to 29 and the Palette code 33.
  for (const DrawTypeRow &row : kRows) {
    SCOPED_TRACE("draw type " + std::to_string(row.type) + " " + row.name);
    // Stdout is captured around the lookups and the creation so warnings for undefined cases stay
    // out of the test output; the text is thrown away at the next GetCapturedStdout.
    testing::internal::CaptureStdout();
    EXPECT_STREQ(LumDrawTyp2Name(row.type), row.name);
    EXPECT_EQ(LumDrawTyp2Siz(row.type), row.nodes);
    EXPECT_EQ(LumDrawTyp2SizP1(row.type), row.vertices);
    EXPECT_EQ(LumDraw2MshType(row.type), row.entTyp);
    EXPECT_EQ(LumDrawTypFromVolume(row.type), row.fromVolume);
    // The second argument is the ref, checked below as 7.
    std::unique_ptr<LumDrawObject> object(LumCreateDrawObject(row.type, 7));
    testing::internal::GetCapturedStdout();
    if (!row.drawClass) {
      // A null class in the row means creation must fail, as for code 6 or 35.
      EXPECT_EQ(object, nullptr);
      continue;
    }
    ASSERT_NE(object, nullptr);
    // typeid on the dereferenced object gives its dynamic class, so a factory that built a base or
    // sibling class fails here and prints the class it made.
    EXPECT_TRUE(typeid(*object) == *row.drawClass) << typeid(*object).name();
    EXPECT_EQ(object->drawType, row.type);
    EXPECT_EQ(object->ref, 7);
  }
}

TEST(DrawTypes, WarningsNameTheTypeWithItsBlank) {
  // Each warning quotes LumDrawTyp2Name with its blank, so the type name is followed by two spaces
  // before the newline.
  testing::internal::CaptureStdout();
  EXPECT_EQ(LumDrawTyp2Siz(83), -1);
  EXPECT_EQ(LumDrawTyp2SizP1(84), -1);
  // SceneCenter has no size: 0 comes back with a warning that ends in a blank and no newline, so
  // the next warning runs on the same line.
  EXPECT_EQ(LumDrawTyp2SizP1(10), 0);
  EXPECT_EQ(LumDraw2MshType(31), 0);
  EXPECT_EQ(LumSolDeg(81, 2), -1);
  // Palette (33) has sizes in the table but no drawable class.
  EXPECT_EQ(LumCreateDrawObject(33, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning LumDrawTyp2Siz case not defined for type Polygon  \n"
            "Warning LumDrawTyp2SizP1 case not defined for type Polyghedron  \n"
            "Warning: unknown element size for element SceneCenter "
            "Warning: LumDraw2MshType undefined for DrawType BoundingBox  \n"
            "Warning LumSolDeg case not defined for type CustomPolygon  \n"
            "Warning no LumDrawObject created !\n");
  testing::internal::CaptureStdout();
  // Code 15 (TetrahedronP2) and code 200, beyond the table, return 0 without printing.
  EXPECT_EQ(LumDrawTyp2Siz(15), 0);
  EXPECT_EQ(LumDrawTyp2Siz(200), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(DrawTypes, NamesReadBackWithTheStateFileSpellings) {
  // Each printed name, minus its trailing blank, must read back to its code.
  for (int type = 0; type <= 84; type++) {
    const std::string name = LumDrawTyp2Name(type);
    // Skipped: unknown codes, the CustomEdges codes 77 to 80 and codes from 83, whose read-back
    // spellings differ from their printed names and are checked below.
    if (name == "Unknown " || (type >= 77 && type <= 80) || type >= 83) continue;
    EXPECT_EQ(LumDrawName2Typ(name.substr(0, name.size() - 1).c_str()), type) << name;
  }
  EXPECT_EQ(LumDrawName2Typ("CustomEdges"), -1);
  // Read-back uses the singular "CustomEdge" for 77 and "CustomEdgeP4" for 80, while the printed
  // plural "CustomEdges" is not found.
  EXPECT_EQ(LumDrawName2Typ("CustomEdge"), 77);
  EXPECT_EQ(LumDrawName2Typ("CustomEdgeP4"), 80);
  EXPECT_EQ(LumDrawName2Typ("Polygon"), -1);
  // "Polygons" gives 83 and "Polyhedron" gives 84, unlike the printed "Polygon " and "Polyghedron
  // ".
  EXPECT_EQ(LumDrawName2Typ("Polygons"), 83);
  EXPECT_EQ(LumDrawName2Typ("Polyhedron"), 84);
  // Matching is exact, so the trailing blank of a printed name makes it unknown.
  EXPECT_EQ(LumDrawName2Typ("Triangle "), -1);
  EXPECT_EQ(LumDrawName2Typ("Palette"), 33);
  // A null name gives -1.
  EXPECT_EQ(LumDrawName2Typ(nullptr), -1);
}

TEST(DrawTypes, SolutionDegreeFollowsTheElementFamily) {
  // VecTriangle (65) takes 1 value as degree 0 and 6 or 9 values as degree 1 but rejects 3; Patch,
  // Vertex, Ridge, code 85 and a negative code give -1 here.
  struct Case {
    int type, n, degree;
  } cases[] = {
      {7, 4, -1},  {11, 121, 10}, {3, 12, -1}, {3, 11, 10}, {77, 1, 0}, {2, 2, -1},  {7, 66, 10},
      {57, 6, 2},  {9, 3, 1},     {73, 9, 2},  {44, 16, 3}, {65, 1, 0}, {65, 6, 1},  {65, 9, 1},
      {65, 3, -1}, {83, 1, 0},    {84, 3, 1},  {34, 3, -1}, {0, 1, -1}, {85, 1, -1}, {-4, 1, -1},
  };
  // A triangle holds (p + 1)(p + 2) / 2 values, so 66 gives 10 and 4 fits none; a quad holds (p +
  // 1)^2, so 121 gives 10, 9 gives 2 and 16 gives 3; an edge holds p + 1, so 11 gives 10, but 12,
  // which would be degree 11, gives -1. The degree comes from n, not from the element's own order:
  // TriangleP3 (9) with 3 values gives 1.
  for (const Case &c : cases) EXPECT_EQ(LumSolDeg(c.type, c.n), c.degree) << c.type << " with " << c.n;
}
} // namespace

// Every (source, shape, degree) of the table names one code, and the lookup finds that code back; the edge
// test covers the mesh and custom edges of every degree and nothing else.
TEST(DrawTypes, SourceShapeAndDegreeNameOneCode) {
  // Every code from LUM_DRAW_MIN to LUM_DRAW_MAX must have an info record whose code field is the
  // code itself.
  for (int type = LUM_DRAW_MIN; type <= LUM_DRAW_MAX; type++) {
    const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->code, type);
    // Codes with no shape are left out of the round trip.
    if (info->shape == LumDrawShape::None) continue;
    // Source, shape and degree together must name the code back, so no two shaped codes share a
    // triple.
    EXPECT_EQ(lumDrawTypeOf(info->source, info->shape, info->degree), type) << type;
  }
  // A cut quad of degree 2 is CutQuadrilateralQ2 (45); a mesh edge of degree 4 is EdgeP4 (36),
  // outside the run 3 to 5; a custom edge of degree 3 is CustomEdgesP3 (79).
  EXPECT_EQ(lumDrawTypeOf(LumDrawSource::Cut, LumDrawShape::Quad, 2), 45);
  EXPECT_EQ(lumDrawTypeOf(LumDrawSource::Mesh, LumDrawShape::Edge, 4), 36);
  EXPECT_EQ(lumDrawTypeOf(LumDrawSource::Custom, LumDrawShape::Edge, 3), 79);
  // Degree 5 has no code, and a Marker with shape None finds none either.
  EXPECT_EQ(lumDrawTypeOf(LumDrawSource::Surface, LumDrawShape::Triangle, 5), -1);
  EXPECT_EQ(lumDrawTypeOf(LumDrawSource::Marker, LumDrawShape::None, 0), -1);
  // The loop starts one below the first code and ends one past LUM_DRAW_MAX, so out-of-range codes
  // must answer false.
  for (int type = -1; type <= LUM_DRAW_MAX + 1; type++) {
    // Edge codes are 3 to 5 for degrees 1 to 3, 36 for degree 4 and the custom edges 77 to 80;
    // Ridge (2) is not one.
    const bool edge = (type >= 3 && type <= 5) || type == 36 || (type >= 77 && type <= 80);
    EXPECT_EQ(lumDrawIsEdge(type), edge) << type;
  }
}
