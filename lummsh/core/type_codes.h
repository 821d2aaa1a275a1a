// Element type codes (EntTyp), solution kinds (SolTyp) and field kinds (FieldTyp).
//
// Element codes: 1 vertex, 2 corner, 3 edge, 4 ridge, 5 triangle, 7 quadrilateral, 8 tetrahedron, 9 pyramid,
// 10 prism, 11 hexahedron; degrees 2, 3, 4 start at 12, 19, 26 and degrees 5 to 10 at 33, 41, 48, 55, 62, 69,
// each followed by the offsets of LumShape (edge, triangle, quadrilateral, tetrahedron, hexahedron, pyramid,
// prism); 40 references, 130 normals, 133 boundary polygons, 134 polyhedra.
// Solution kinds: 100 vertices, 101 corners, 102 + 7(d-1) + offset for degree d = 1..4 with the offsets
// edge 0, triangle 1, quadrilateral 2, tetrahedron 3, pyramid 4, prism 5, hexahedron 6 (pyramids and prisms
// come before hexahedra here, after them among element codes), 135 boundary polygons, 136 polyhedra.
// Always convert between the two code sets through these tables, never by arithmetic.
#pragma once

#include "lummsh/core/status.h"

typedef int EntTyp;
typedef int SolTyp;
typedef int FieldTyp;

// Element shapes, in the order of the element code offsets.
enum LumShape : int { LUM_EDGE = 0, LUM_TRI, LUM_QUA, LUM_TET, LUM_HEX, LUM_PYR, LUM_PRI, LUM_NBR_SHAPES };

constexpr EntTyp LUM_TYP_ANY = 0, LUM_TYP_VER = 1, LUM_TYP_COR = 2, LUM_TYP_EDG = 3, LUM_TYP_RID = 4,
                 LUM_TYP_TRI = 5, LUM_TYP_QUA = 7, LUM_TYP_TET = 8, LUM_TYP_PYR = 9, LUM_TYP_PRI = 10,
                 LUM_TYP_HEX = 11, LUM_TYP_REF = 40, LUM_TYP_NOR = 130, LUM_TYP_BNDPOL = 133,
                 LUM_TYP_POLYHEDRA = 134;
constexpr SolTyp LUM_SOL_VER = 100, LUM_SOL_COR = 101, LUM_SOL_BNDPOL = 135, LUM_SOL_POLYHEDRA = 136;
constexpr FieldTyp LUM_SCALAR = 1, LUM_VECTOR = 2, LUM_METRIC = 3, LUM_MATRIX = 4;
constexpr int LUM_MAX_DEGREE = 10;

// Table lookups shared by the whole mesh side.
EntTyp lum_ShapeDeg2Typ(int shape, int degree); // 0 outside 0..6 x 1..10
int lum_Typ2Shape(EntTyp typ);                  // -1 for a code that is no element of degree 1..10
int lum_Typ2Degree(EntTyp typ);                 // 1..10 for element codes, 0 otherwise
// Nodes of an element of degree 0..10 (0 for another shape); constexpr so that templates can be sized by it.
constexpr int lum_ShapeNodeCount(int shape, int d) {
  return shape == LUM_EDGE  ? d + 1
         : shape == LUM_TRI ? (d + 1) * (d + 2) / 2
         : shape == LUM_QUA ? (d + 1) * (d + 1)
         : shape == LUM_TET ? (d + 1) * (d + 2) * (d + 3) / 6
         : shape == LUM_HEX ? (d + 1) * (d + 1) * (d + 1)
         : shape == LUM_PYR ? (d + 1) * (d + 2) * (2 * d + 3) / 6
         : shape == LUM_PRI ? (d + 1) * (d + 1) * (d + 2) / 2
                            : 0;
}
int lum_ShapeVertexCount(int shape);
SolTyp lum_ShapeDeg2SolTyp(int shape, int degree); // 0 outside degrees 1..4
int lum_SolTyp2Shape(SolTyp sol);                  // -1 outside 102..129

int lum_MshTyp2Siz(EntTyp typ, LumStatus *status);
int lum_MshTyp2SizElt(EntTyp typ, LumStatus *status);
int lum_Typ2NbrBezCoe(EntTyp typ, LumStatus *status);
int lum_Typ2Deg(EntTyp typ);
SolTyp lum_EntTyp2SolTyp(EntTyp typ, LumStatus *status);
EntTyp lum_SolTyp2EntTyp(SolTyp sol, int deg);
EntTyp lum_SolTypDeg2EntTyp(SolTyp sol, int deg);
int lum_SolTyp2NbrNod(SolTyp sol, int deg);
int lum_FieldTyp2Siz(int dim, FieldTyp typ);
// Components per node of a field kind, 0 for a kind outside 1..4 (silent).
int lum_FieldComponents(int dim, int fieldTyp);
const char *lum_Typ2Name(EntTyp typ);

EntTyp lum_TypAny();
EntTyp lum_TypVer();
EntTyp lum_TypEdg();
EntTyp lum_TypTri();
EntTyp lum_TypQua();
EntTyp lum_TypTet();
EntTyp lum_TypPyr();
EntTyp lum_TypPri();
EntTyp lum_TypHex();
EntTyp lum_TypEdgP2();
EntTyp lum_TypEdgP3();
EntTyp lum_TypEdgP4();
EntTyp lum_TypTriP2();
EntTyp lum_TypTriP3();
EntTyp lum_TypTriP4();
EntTyp lum_TypQuaQ2();
EntTyp lum_TypQuaQ3();
EntTyp lum_TypQuaQ4();
EntTyp lum_TypTetP2();
EntTyp lum_TypTetP3();
EntTyp lum_TypTetP4();
EntTyp lum_TypHexQ2();
EntTyp lum_TypHexQ3();
EntTyp lum_TypHexQ4();
EntTyp lum_TypPyrP2();
EntTyp lum_TypPyrP3();
EntTyp lum_TypPyrP4();
EntTyp lum_TypPriP2();
EntTyp lum_TypPriP3();
EntTyp lum_TypPriP4();
EntTyp lum_TypRef();
