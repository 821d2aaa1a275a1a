#include "lummsh/core/kinds.h"

namespace {

// clang-format off
const LumKind kinds[] = {
  // typ shape     deg nodes sol  jac   slot plural                     index label         arrays label        display name
  { 1, -1,      0,   0, 100, false,  0, "Vertices",                "vertex",           "Vertex",           " Vertex           "},
  { 2, -1,      0,   1, 101, false,  1, "Corners",                 "corner",           "Corner",           " Corner           "},
  { 4, -1,      0,   1,   0, false,  2, "Ridges",                  "ridge",            "Ridge",            nullptr},
  { 3, LUM_EDGE, 1,   2, 102, false,  3, "Edges",                   "edge",             "Edge",             " Edge             "},
  { 5, LUM_TRI, 1,   3, 103, true,  4, "Triangles",               "triangle",         "Triangle",         " Triangle         "},
  { 7, LUM_QUA, 1,   4, 104, true,  5, "Quadrilaterals",          "quadrilateral",    "Quadrilateral",    " Quadrilateral    "},
  { 8, LUM_TET, 1,   4, 105, true,  6, "Tetrahedra",              "tetrahedron",      "Tetrahedron",      " Tetrahedra       "},
  { 9, LUM_PYR, 1,   5, 106, true,  7, "Pyramids",                "pyramid",          "Pyramid",          " Pyramid          "},
  {10, LUM_PRI, 1,   6, 107, true,  8, "Prisms",                  "prism",            "Prism",            " Prism            "},
  {11, LUM_HEX, 1,   8, 108, true,  9, "Hexahedra",               "hexahedron",       "Hexahedron",       " Hexahedra        "},
  {12, LUM_EDGE, 2,   3, 109, false, 10, "EdgesP2",                 "P2-edge",          "P2-Edge",          " P2 Edge          "},
  {19, LUM_EDGE, 3,   4, 116, false, 11, "EdgesP3",                 "P3-edge",          "P3-Edge",          " P3 Edge          "},
  {26, LUM_EDGE, 4,   5, 123, false, 12, "EdgesP4",                 "P4-edge",          "P4-Edge",          " P4 Edge          "},
  {13, LUM_TRI, 2,   6, 110, true, 13, "TrianglesP2",             "P2-triangle",      "P2-Triangle",      " P2 Triangle      "},
  {20, LUM_TRI, 3,  10, 117, true, 14, "TrianglesP3",             "P3-triangle",      "P3-Triangle",      " P3 Triangle      "},
  {27, LUM_TRI, 4,  15, 124, true, 15, "TrianglesP4",             "P4-triangle",      "P4-Triangle",      " P4 Triangle      "},
  {14, LUM_QUA, 2,   9, 111, true, 16, "QuadrilateralsQ2",        "Q2-quadrilateral", "Q2-Quadrilateral", " Q2 Quadrilateral "},
  {21, LUM_QUA, 3,  16, 118, true, 17, "QuadrilateralsQ3",        "Q3-quadrilateral", "Q3-Quadrilateral", " Q3 Quadrilateral "},
  {28, LUM_QUA, 4,  25, 125, true, 18, "QuadrilateralsQ4",        "Q4-quadrilateral", "Q4-Quadrilateral", " Q4 Quadrilateral "},
  {15, LUM_TET, 2,  10, 112, true, 19, "TetrahedraP2",            "P2-tetrahedron",   "P2-Tetrahedron",   " P2 Tetrahedra    "},
  {22, LUM_TET, 3,  20, 119, true, 20, "TetrahedraP3",            "P3-tetrahedron",   "P3-Tetrahedron",   " P3 Tetrahedra    "},
  {29, LUM_TET, 4,  35, 126, true, 21, "TetrahedraP4",            "P4-tetrahedron",   "P4-Tetrahedron",   " P4 Tetrahedra    "},
  {16, LUM_HEX, 2,  27, 115, true, 22, "HexahedraQ2",             "Q2-hexahedron",    "Q2-Hexahedron",    " Q2 Hexahedra     "},
  {23, LUM_HEX, 3,  64, 122, true, 23, "HexahedraQ3",             "Q3-hexahedron",    "Q3-Hexahedron",    " Q3 Hexahedra     "},
  {30, LUM_HEX, 4, 125, 129, true, 24, "HexahedraQ4",             "Q4-hexahedron",    "Q4-Hexahedron",    " Q4 Hexahedra     "},
  {17, LUM_PYR, 2,  14, 113, true, 25, "PyramidsP2",              "P2-pyramid",       "P2-Pyramid",       " P2 Pyramid       "},
  {24, LUM_PYR, 3,  30, 120, true, 26, "PyramidsP3",              "P3-pyramid",       "P3-Pyramid",       " P3 Pyramid       "},
  {31, LUM_PYR, 4,  55, 127, true, 27, "PyramidsP4",              "P4-pyramid",       "P4-Pyramid",       " P4 Pyramid       "},
  {18, LUM_PRI, 2,  18, 114, true, 28, "PrismsP2",                "P2-prism",         "P2-Prism",         " P2 Prism         "},
  {25, LUM_PRI, 3,  40, 121, true, 29, "PrismsP3",                "P3-prism",         "P3-Prism",         " P3 Prism         "},
  {32, LUM_PRI, 4,  75, 128, true, 30, "PrismsP4",                "P4-prism",         "P4-Prism",         " P4 Prism         "},
};
// clang-format on
constexpr int NBR_KINDS = sizeof kinds / sizeof kinds[0];
constexpr int FIRST_ELEMENT = 3;
static_assert(NBR_KINDS == LUM_NBR_KINDS, "one row per kind");

} // namespace

LumKindRange lumAllKinds() {
  return {kinds, kinds + NBR_KINDS};
}
LumKindRange lumElementKinds() {
  return {kinds + FIRST_ELEMENT, kinds + NBR_KINDS};
}

// Accessors look kinds up per element: index the table by code once instead of scanning it on every call.
const LumKind *lum_KindOfTyp(EntTyp typ) {
  struct Index {
    const LumKind *byCode[LUM_TYP_REF] = {};
    Index() {
      for (const LumKind &kind : lumAllKinds()) byCode[kind.typ] = &kind;
    }
  };
  static const Index index;
  return typ >= 0 && typ < LUM_TYP_REF ? index.byCode[typ] : nullptr;
}
