/*
 * Keeps the table of every entity kind (code, shape, degree, nodes per entity, solution code,
 * Jacobian flag, arrays member and message labels), the ranges and code index over it, and the
 * creation and release of a LumObject. Release walks the table, so each kind's arrays are freed by
 * one loop instead of per-kind code. lum_FreeInterface calls lum_FreeObjectArrays first, then
 * frees the corner solution list and polygon tables that the array release keeps for a refill.
 * lum_FreeAllSolutions drops solution lists only and leaves geometry, references, Jacobians and
 * values.
 */
#include "mesh_object.h"

#include "rmf_polygons.h"

#include <cstdlib>

namespace {

using O = LumObject;

// clang-format off
const LumKind kinds[] = {
  // typ shape     deg nodes sol  jac  arrays      plural                     index label         arrays label        display name
  { 1, -1,       0,   0, 100, false, &O::Ver,   "Vertices",                "vertex",           "Vertex",           " Vertex           "},
  { 2, -1,       0,   1, 101, false, &O::Cor,   "Corners",                 "corner",           "Corner",           " Corner           "},
  { 4, -1,       0,   1,   0, false, &O::Rid,   "Ridges",                  "ridge",            "Ridge",            nullptr},
  { 3, LUM_EDGE, 1,   2, 102, false, &O::Edg,   "Edges",                   "edge",             "Edge",             " Edge             "},
  { 5, LUM_TRI,  1,   3, 103, true,  &O::Tri,   "Triangles",               "triangle",         "Triangle",         " Triangle         "},
  { 7, LUM_QUA,  1,   4, 104, true,  &O::Qua,   "Quadrilaterals",          "quadrilateral",    "Quadrilateral",    " Quadrilateral    "},
  { 8, LUM_TET,  1,   4, 105, true,  &O::Tet,   "Tetrahedra",              "tetrahedron",      "Tetrahedron",      " Tetrahedra       "},
  { 9, LUM_PYR,  1,   5, 106, true,  &O::Pyr,   "Pyramids",                "pyramid",          "Pyramid",          " Pyramid          "},
  {10, LUM_PRI,  1,   6, 107, true,  &O::Pri,   "Prisms",                  "prism",            "Prism",            " Prism            "},
  {11, LUM_HEX,  1,   8, 108, true,  &O::Hex,   "Hexahedra",               "hexahedron",       "Hexahedron",       " Hexahedra        "},
  {12, LUM_EDGE, 2,   3, 109, false, &O::EdgP2, "EdgesP2",                 "P2-edge",          "P2-Edge",          " P2 Edge          "},
  {19, LUM_EDGE, 3,   4, 116, false, &O::EdgP3, "EdgesP3",                 "P3-edge",          "P3-Edge",          " P3 Edge          "},
  {26, LUM_EDGE, 4,   5, 123, false, &O::EdgP4, "EdgesP4",                 "P4-edge",          "P4-Edge",          " P4 Edge          "},
  {13, LUM_TRI,  2,   6, 110, true,  &O::TriP2, "TrianglesP2",             "P2-triangle",      "P2-Triangle",      " P2 Triangle      "},
  {20, LUM_TRI,  3,  10, 117, true,  &O::TriP3, "TrianglesP3",             "P3-triangle",      "P3-Triangle",      " P3 Triangle      "},
  {27, LUM_TRI,  4,  15, 124, true,  &O::TriP4, "TrianglesP4",             "P4-triangle",      "P4-Triangle",      " P4 Triangle      "},
  {14, LUM_QUA,  2,   9, 111, true,  &O::QuaQ2, "QuadrilateralsQ2",        "Q2-quadrilateral", "Q2-Quadrilateral", " Q2 Quadrilateral "},
  {21, LUM_QUA,  3,  16, 118, true,  &O::QuaQ3, "QuadrilateralsQ3",        "Q3-quadrilateral", "Q3-Quadrilateral", " Q3 Quadrilateral "},
  {28, LUM_QUA,  4,  25, 125, true,  &O::QuaQ4, "QuadrilateralsQ4",        "Q4-quadrilateral", "Q4-Quadrilateral", " Q4 Quadrilateral "},
  {15, LUM_TET,  2,  10, 112, true,  &O::TetP2, "TetrahedraP2",            "P2-tetrahedron",   "P2-Tetrahedron",   " P2 Tetrahedra    "},
  {22, LUM_TET,  3,  20, 119, true,  &O::TetP3, "TetrahedraP3",            "P3-tetrahedron",   "P3-Tetrahedron",   " P3 Tetrahedra    "},
  {29, LUM_TET,  4,  35, 126, true,  &O::TetP4, "TetrahedraP4",            "P4-tetrahedron",   "P4-Tetrahedron",   " P4 Tetrahedra    "},
  {16, LUM_HEX,  2,  27, 115, true,  &O::HexQ2, "HexahedraQ2",             "Q2-hexahedron",    "Q2-Hexahedron",    " Q2 Hexahedra     "},
  {23, LUM_HEX,  3,  64, 122, true,  &O::HexQ3, "HexahedraQ3",             "Q3-hexahedron",    "Q3-Hexahedron",    " Q3 Hexahedra     "},
  {30, LUM_HEX,  4, 125, 129, true,  &O::HexQ4, "HexahedraQ4",             "Q4-hexahedron",    "Q4-Hexahedron",    " Q4 Hexahedra     "},
  {17, LUM_PYR,  2,  14, 113, true,  &O::PyrP2, "PyramidsP2",              "P2-pyramid",       "P2-Pyramid",       " P2 Pyramid       "},
  {24, LUM_PYR,  3,  30, 120, true,  &O::PyrP3, "PyramidsP3",              "P3-pyramid",       "P3-Pyramid",       " P3 Pyramid       "},
  {31, LUM_PYR,  4,  55, 127, true,  &O::PyrP4, "PyramidsP4",              "P4-pyramid",       "P4-Pyramid",       " P4 Pyramid       "},
  {18, LUM_PRI,  2,  18, 114, true,  &O::PriP2, "PrismsP2",                "P2-prism",         "P2-Prism",         " P2 Prism         "},
  {25, LUM_PRI,  3,  40, 121, true,  &O::PriP3, "PrismsP3",                "P3-prism",         "P3-Prism",         " P3 Prism         "},
  {32, LUM_PRI,  4,  75, 128, true,  &O::PriP4, "PrismsP4",                "P4-prism",         "P4-Prism",         " P4 Prism         "},
};
// clang-format on
constexpr int NBR_KINDS = sizeof kinds / sizeof kinds[0];
// Rows 0 to 2 are vertices, corners and ridges, which have no shape; elements start at the Edges
// row, so lumElementKinds yields the 28 rows from Edges to P4 prisms out of the 31.
constexpr int FIRST_ELEMENT = 3;

// Nulls the pointer after freeing so a later release or refill check sees null; free of a null
// pointer does nothing, so releasing twice is harmless.
template <typename T> void release(T *&pointer) {
  free(pointer);
  pointer = nullptr;
}

void releaseList(LumSolution *&list) {
  lum_FreeSolutionList(list);
  list = nullptr;
}

} // namespace

// All 31 rows in table order, vertices, corners and ridges included.
LumKindRange lumAllKinds() {
  return {kinds, kinds + NBR_KINDS};
}
LumKindRange lumElementKinds() {
  return {kinds + FIRST_ELEMENT, kinds + NBR_KINDS};
}

// Accessors look kinds up per element: index the table by code once instead of scanning it on every call.
const LumKind *lum_KindOfTyp(EntTyp typ) {
  // Built on the first call only (a function-local static, initialised once and thread-safely in
  // C++11); codes without a row stay null. Each row's code must be below LUM_TYP_REF, or the write
  // would fall outside byCode.
  struct Index {
    const LumKind *byCode[LUM_TYP_REF] = {};
    Index() {
      for (const LumKind &kind : lumAllKinds()) byCode[kind.typ] = &kind;
    }
  };
  static const Index index;
  // Negative codes, codes at or above LUM_TYP_REF and codes with no row (6, for instance) all give
  // null, which the accessors report as an undefined type.
  return typ >= 0 && typ < LUM_TYP_REF ? index.byCode[typ] : nullptr;
}

// Returns the first failure in the order object, name, status. nullNameLine is passed as the
// argument of "%s", so a percent sign in it prints as is instead of being read as a directive.
int lum_CheckFileArguments(const LumObject *object, const char *name, const char *nullNameLine,
                           LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!name) {
    lum_SetStatus(status, "%s", nullNameLine);
    return LUM_FAILURE;
  }
  if (!status) return lum_ReportNullStatus();
  return LUM_SUCCESS;
}

int lum_NewInterface(LumObject **object) {
  // calloc zeroes every byte, so counts and dim start at 0 and the new object is empty; on
  // allocation failure *object is left as it was.
  auto *created = static_cast<LumObject *>(calloc(1, sizeof(LumObject)));
  if (!created) return LUM_FAILURE;
  *object = created;
  return LUM_SUCCESS;
}

int lum_FreeInterface(LumObject **object) {
  if (!object || !*object) return LUM_FAILURE;
  LumObject *mesh = *object;
  lum_FreeObjectArrays(mesh);
  // What the array release leaves in place for a refill goes with the record.
  releaseList(mesh->Cor.sol);
  // The polygon tables stay through lum_FreeObjectArrays, where only their solution lists go, and
  // are freed here.
  RmfFreePolygonTables(mesh->polygons);
  free(mesh);
  *object = nullptr;
  return LUM_SUCCESS;
}

int lum_FreeObjectArrays(LumObject *object) {
  // Returns 1 for a null object and 0 otherwise, not the LUM_ status codes. dim goes back to 0 so
  // the object reads as meshless.
  if (!object) return 1;
  object->dim = 0;
  release(object->crdVerFlt);
  release(object->crdNorFlt);
  release(object->crdVer);
  release(object->Ver.ref);
  releaseList(object->Ver.sol);
  release(object->crdNor);
  release(object->norAtVer);
  // Counts go to 0 with the arrays, so accessors that check indices against nbr refuse every
  // index.
  object->Ver.nbr = object->Ver.max = 0;
  object->nbrNor = object->maxNor = object->nbrNorAtVer = 0;
  for (const LumKind &kind : lumAllKinds()) {
    // Vertices use only ref and sol, released above; their coordinates live in crdVer.
    if (kind.typ == LUM_TYP_VER) continue;
    LumEntityArrays &arrays = lum_Arrays(object, kind);
    release(arrays.nod);
    release(arrays.ref);
    // The corner solution list is kept so it survives an emptying for refill; lum_FreeInterface
    // releases it.
    if (kind.typ != LUM_TYP_COR) releaseList(arrays.sol);
    releaseList(arrays.jac);
    release(arrays.val);
    arrays.nbr = arrays.max = 0;
  }
  release(object->crdVerSaved);
  // The polygon solution lists are touched only when polygon tables exist; the tables themselves
  // stay.
  if (object->polygons) {
    releaseList(object->solBoundaryPolygons);
    releaseList(object->solPolyhedra);
  }
  object->refLists = FreeHashTable(object->refLists);
  return 0;
}

int lum_FreeAllSolutions(LumObject *object) {
  // Returns 1 on null, 0 otherwise. Only the vertex list, the element rows' lists and the polygon
  // lists go; corner and ridge solution lists, Jacobians and values stay.
  if (!object) return 1;
  releaseList(object->Ver.sol);
  for (const LumKind &kind : lumElementKinds()) releaseList(lum_Arrays(object, kind).sol);
  if (object->polygons) {
    releaseList(object->solBoundaryPolygons);
    releaseList(object->solPolyhedra);
  }
  return 0;
}
