/*
 * Converts between element codes, solution kinds, shapes and degrees through fixed tables rather
 * than arithmetic on codes. shapeDegreeCode gives the element code for each shape and degree. A
 * CodeTable built on first use inverts it into a shape and degree for each code below 76, with
 * shape -1 and degree 0 for codes that are no element of degree 1..10. Solution kinds are computed
 * from each shape's solution offset, and solOffsetShape maps the offset back. The size, degree,
 * name and field functions all go through these lookups.
 */
#include "lummsh/core/type_codes.h"

#include "lummsh/core/kinds.h"

namespace {

// Element code of each shape (LumShape order) at degrees 1 to 10.
// clang-format off
const EntTyp shapeDegreeCode[LUM_NBR_SHAPES][LUM_MAX_DEGREE] = {
  { 3, 12, 19, 26, 33, 41, 48, 55, 62, 69},  // edge
  { 5, 13, 20, 27, 34, 42, 49, 56, 63, 70},  // triangle
  { 7, 14, 21, 28, 35, 43, 50, 57, 64, 71},  // quadrilateral
  { 8, 15, 22, 29, 36, 44, 51, 58, 65, 72},  // tetrahedron
  {11, 16, 23, 30, 37, 45, 52, 59, 66, 73},  // hexahedron
  { 9, 17, 24, 31, 38, 46, 53, 60, 67, 74},  // pyramid
  {10, 18, 25, 32, 39, 47, 54, 61, 68, 75},  // prism
};
// Offset of each shape among the solution kinds of one degree.
const int shapeSolOffset[LUM_NBR_SHAPES] = {0, 1, 2, 3, 6, 4, 5};
// This is the inverse of shapeSolOffset, so solOffsetShape[shapeSolOffset[s]] == s for every
// shape: offset 6 gives LUM_HEX and offset 4 gives LUM_PYR.
const int solOffsetShape[7] = {LUM_EDGE, LUM_TRI, LUM_QUA, LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX};
// Vertices per shape in LumShape order, the same at every degree.
const int shapeVertices[LUM_NBR_SHAPES] = {2, 3, 4, 4, 8, 5, 6};
// Per-shape counts returned by lum_Typ2NbrBezCoe, in LumShape order.
const int shapeBezCoe[LUM_NBR_SHAPES] = {2, 3, 2, 4, 3, 3, 4};
// clang-format on

struct CodeInfo {
  // The defaults mark a code that is no element: shape -1, degree 0.
  signed char shape = -1;
  signed char degree = 0;
};

struct CodeTable {
  // The 76 entries cover codes 0..75; the largest code in shapeDegreeCode is 75 (prism, degree
  // 10).
  CodeInfo info[76];
  CodeTable() {
    for (int s = 0; s < LUM_NBR_SHAPES; s++)
      for (int d = 1; d <= LUM_MAX_DEGREE; d++) {
        info[shapeDegreeCode[s][d - 1]].shape = static_cast<signed char>(s);
        info[shapeDegreeCode[s][d - 1]].degree = static_cast<signed char>(d);
      }
  }
};

// The function-local static is built once, on the first call. Codes outside 0..75 get the shared
// empty entry instead of an index past the array.
const CodeInfo &codeInfo(EntTyp typ) {
  static const CodeTable table;
  static const CodeInfo none;
  return typ >= 0 && typ < 76 ? table.info[typ] : none;
}

} // namespace

EntTyp lum_ShapeDeg2Typ(int shape, int degree) {
  // Example: LUM_TRI at degree 2 gives 13, while degree 0 or 11 gives 0.
  if (shape < 0 || shape >= LUM_NBR_SHAPES || degree < 1 || degree > LUM_MAX_DEGREE) return 0;
  return shapeDegreeCode[shape][degree - 1];
}

int lum_Typ2Shape(EntTyp typ) {
  return codeInfo(typ).shape;
}
int lum_Typ2Degree(EntTyp typ) {
  return codeInfo(typ).degree;
}

int lum_ShapeVertexCount(int shape) {
  return shape >= 0 && shape < LUM_NBR_SHAPES ? shapeVertices[shape] : 0;
}

SolTyp lum_ShapeDeg2SolTyp(int shape, int degree) {
  if (shape < 0 || shape >= LUM_NBR_SHAPES || degree < 1 || degree > 4) return 0;
  // Four degrees of seven kinds fill 102..129. A triangle of degree 2 gives 102 + 7 + 1 = 110, and
  // a hexahedron of degree 1 gives 102 + 0 + 6 = 108.
  return 102 + 7 * (degree - 1) + shapeSolOffset[shape];
}

int lum_SolTyp2Shape(SolTyp sol) {
  // The remainder recovers the offset: 110 leaves 8 % 7 = 1, a triangle. The degree is not
  // recovered.
  return sol >= 102 && sol <= 129 ? solOffsetShape[(sol - 102) % 7] : -1;
}

int lum_MshTyp2Siz(EntTyp typ, LumStatus *status) {
  // Corners and ridges count one node each. Any other code needs a table entry, so a vertex (1) or
  // a reference (40) sets the status and returns 0. Example: 13 (triangle, degree 2) gives 6
  // nodes.
  if (typ == LUM_TYP_COR || typ == LUM_TYP_RID) return 1;
  const CodeInfo &info = codeInfo(typ);
  if (info.shape < 0) {
    lum_SetStatus(status, " lum_MshTyp2Siz is undefined for Typ %d !\n", typ);
    return 0;
  }
  return lum_ShapeNodeCount(info.shape, info.degree);
}

int lum_MshTyp2SizElt(EntTyp typ, LumStatus *status) {
  const CodeInfo &info = codeInfo(typ);
  if (info.shape < 0) {
    lum_SetStatus(status, " lum_MshTyp2SizElt is undefined for Typ %d !\n", typ);
    return 0;
  }
  // The count ignores degree: 16 (hexahedron, degree 2) gives 8.
  return shapeVertices[info.shape];
}

int lum_Typ2NbrBezCoe(EntTyp typ, LumStatus *status) {
  const CodeInfo &info = codeInfo(typ);
  // Codes of degree 5 to 10 are refused in the same way as codes that are no element.
  if (info.shape < 0 || info.degree > 4) {
    lum_SetStatus(status, " lum_Typ2NbrBezCoe is undefined for Typ %d !\n", typ);
    return 0;
  }
  return shapeBezCoe[info.shape];
}

int lum_Typ2Deg(EntTyp typ) {
  int degree = codeInfo(typ).degree;
  // Degrees 5 to 10 and codes that are no element both give 0.
  return degree <= 4 ? degree : 0;
}

SolTyp lum_EntTyp2SolTyp(EntTyp typ, LumStatus *status) {
  // These three codes lie outside shapeDegreeCode and have fixed kinds, while a plain vertex code
  // has none and sets the status. Example: 12 (edge, degree 2) gives 109. 33 (degree 5) gives 0
  // with a message, because solution kinds stop at degree 4.
  if (typ == LUM_TYP_COR) return LUM_SOL_COR;
  if (typ == LUM_TYP_BNDPOL) return LUM_SOL_BNDPOL;
  if (typ == LUM_TYP_POLYHEDRA) return LUM_SOL_POLYHEDRA;
  const CodeInfo &info = codeInfo(typ);
  SolTyp sol = info.shape < 0 ? 0 : lum_ShapeDeg2SolTyp(info.shape, info.degree);
  if (!sol) lum_SetStatus(status, " lum_EntTyp2SolTyp is undefined for Typ %d !\n", typ);
  return sol;
}

EntTyp lum_SolTyp2EntTyp(SolTyp sol, int deg) {
  // A kind outside 102..129 gives shape -1, which lum_ShapeDeg2Typ turns into 0. 110 at degree 3
  // gives 20.
  return lum_ShapeDeg2Typ(lum_SolTyp2Shape(sol), deg);
}

EntTyp lum_SolTypDeg2EntTyp(SolTyp sol, int deg) {
  return deg == 0 ? 0 : lum_SolTyp2EntTyp(sol, deg);
}

int lum_SolTyp2NbrNod(SolTyp sol, int deg) {
  int shape = lum_SolTyp2Shape(sol);
  // The degree is not range-checked: 110 at degree 2 gives 6 nodes.
  return shape < 0 ? 0 : lum_ShapeNodeCount(shape, deg);
}

int lum_FieldComponents(int dim, int fieldTyp) {
  // Row 0 serves dim 2 and row 1 any other dim. A metric has 3 components in 2D and 6 otherwise, a
  // matrix 4 and 9.
  static const int components[2][4] = {{1, 2, 3, 4}, {1, 3, 6, 9}};
  if (fieldTyp < 1 || fieldTyp > 4) return 0;
  return components[dim == 2 ? 0 : 1][fieldTyp - 1];
}

int lum_FieldTyp2Siz(int dim, FieldTyp typ) {
  int size = lum_FieldComponents(dim, typ);
  // Unlike lum_FieldComponents, an unknown kind prints a warning before 0 is returned.
  if (!size) lum_Printf("Warning: the following solution type is unknown   %d \n", typ);
  return size;
}

const char *lum_Typ2Name(EntTyp typ) {
  switch (typ) {
  case LUM_TYP_ANY:
    return " Any       type   ";
  case LUM_TYP_VER:
    return " Vertex           ";
  case LUM_TYP_COR:
    return " Corner           ";
  case LUM_TYP_REF:
    return " Reference        ";
  default:
    break;
  }
  // Other codes take their kind's display name, or "unknown type" when no kind or no name is
  // found.
  const LumKind *kind = lum_KindOfTyp(typ);
  return kind && kind->displayName ? kind->displayName : "unknown type";
}

// Each accessor returns a fixed code matching the header's constants and tables; for example,
// lum_TypTriP2 gives 13.
EntTyp lum_TypAny() {
  return 0;
}
EntTyp lum_TypVer() {
  return 1;
}
EntTyp lum_TypEdg() {
  return 3;
}
EntTyp lum_TypTri() {
  return 5;
}
EntTyp lum_TypQua() {
  return 7;
}
EntTyp lum_TypTet() {
  return 8;
}
EntTyp lum_TypPyr() {
  return 9;
}
EntTyp lum_TypPri() {
  return 10;
}
EntTyp lum_TypHex() {
  return 11;
}
EntTyp lum_TypEdgP2() {
  return 12;
}
EntTyp lum_TypEdgP3() {
  return 19;
}
EntTyp lum_TypEdgP4() {
  return 26;
}
EntTyp lum_TypTriP2() {
  return 13;
}
EntTyp lum_TypTriP3() {
  return 20;
}
EntTyp lum_TypTriP4() {
  return 27;
}
EntTyp lum_TypQuaQ2() {
  return 14;
}
EntTyp lum_TypQuaQ3() {
  return 21;
}
EntTyp lum_TypQuaQ4() {
  return 28;
}
EntTyp lum_TypTetP2() {
  return 15;
}
EntTyp lum_TypTetP3() {
  return 22;
}
EntTyp lum_TypTetP4() {
  return 29;
}
EntTyp lum_TypHexQ2() {
  return 16;
}
EntTyp lum_TypHexQ3() {
  return 23;
}
EntTyp lum_TypHexQ4() {
  return 30;
}
EntTyp lum_TypPyrP2() {
  return 17;
}
EntTyp lum_TypPyrP3() {
  return 24;
}
EntTyp lum_TypPyrP4() {
  return 31;
}
EntTyp lum_TypPriP2() {
  return 18;
}
EntTyp lum_TypPriP3() {
  return 25;
}
EntTyp lum_TypPriP4() {
  return 32;
}
EntTyp lum_TypRef() {
  return 40;
}
