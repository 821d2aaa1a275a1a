/*
 * Holds one row per entity kind and builds lookup indexes over it by type code, by shape and
 * degree, and by file keyword. Rows 0 to 2 have shape -1 and are left out of lumElementKinds;
 * every later row is an element. All degree-1 elements come first, then degrees 2 to 4 grouped by
 * shape. The slot column equals each row's position, and the static_assert ties the row count to
 * LUM_NBR_KINDS. Each index is a function-local static filled from the table on its first call, so
 * adding a row needs no change to the lookup code, only a matching kind count.
 */
#include "lummsh/core/kinds.h"

#include "lummsh/core/keyword_codes.h"

namespace {

// clang-format off
const LumKind kinds[] = {
  // typ, shape, degree, nodes, solution kind, Jacobians, slot, plural, index label, arrays label, display name,
  // element keyword, ordering keyword, ordering name, SolAt keyword, HOSolAt keyword, its node positions,
  // allocation label, summary label, solution-list name, list label
  {1,  -1,       0, 0,   100, false, 0,  "Vertices",         "vertex",           "Vertex",           " Vertex           ", RmfVertices,         0,                           nullptr,            0,                      0,                          0,                                        nullptr,      "Vertices",          nullptr,                 "Vertex"},
  {2,  -1,       0, 1,   101, false, 1,  "Corners",          "corner",           "Corner",           " Corner           ", RmfCorners,          0,                           nullptr,            0,                      0,                          0,                                        nullptr,      "Corners",           nullptr,                 "Corner"},
  {4,  -1,       0, 1,   0,   false, 2,  "Ridges",           "ridge",            "Ridge",            nullptr,              RmfRidges,           0,                           nullptr,            0,                      0,                          0,                                        nullptr,      "Ridges",            nullptr,                 "Ridge"},
  {3,  LUM_EDGE, 1, 2,   102, false, 3,  "Edges",            "edge",             "Edge",             " Edge             ", RmfEdges,            RmfEdgesP1Ordering,          "Edges",            RmfSolAtEdges,          RmfHOSolAtEdgesP1,          RmfHOSolAtEdgesP1NodesPositions,          "Edge",       "Edges",             "SolAtEdgesP1",          "Edge"},
  {5,  LUM_TRI,  1, 3,   103, true,  4,  "Triangles",        "triangle",         "Triangle",         " Triangle         ", RmfTriangles,        RmfTrianglesP1Ordering,      "Triangles",        RmfSolAtTriangles,      RmfHOSolAtTrianglesP1,      RmfHOSolAtTrianglesP1NodesPositions,      "triangle",   "Triangles",         "SolAtTrianglesP1",      "Triangle"},
  {7,  LUM_QUA,  1, 4,   104, true,  5,  "Quadrilaterals",   "quadrilateral",    "Quadrilateral",    " Quadrilateral    ", RmfQuadrilaterals,   RmfQuadrilateralsQ1Ordering, "QuadrilateralsQ1", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ1, RmfHOSolAtQuadrilateralsQ1NodesPositions, "Quad",       "Quadrilaterals",    "SolAtQuadrilateralsQ1", "Quadrilateral"},
  {8,  LUM_TET,  1, 4,   105, true,  6,  "Tetrahedra",       "tetrahedron",      "Tetrahedron",      " Tetrahedra       ", RmfTetrahedra,       RmfTetrahedraP1Ordering,     "TetrahedraP1",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP1,     RmfHOSolAtTetrahedraP1NodesPositions,     "Tet",        "Tetrahedra",        "SolAtTetrahedraP1",     "Tetrahedron"},
  {9,  LUM_PYR,  1, 5,   106, true,  7,  "Pyramids",         "pyramid",          "Pyramid",          " Pyramid          ", RmfPyramids,         RmfPyramidsP1Ordering,       "PyramidsP1",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP1,       RmfHOSolAtPyramidsP1NodesPositions,       "Pyramid",    "Pyramids",          "SolAtPyramidsP1",       "Pyramid"},
  {10, LUM_PRI,  1, 6,   107, true,  8,  "Prisms",           "prism",            "Prism",            " Prism            ", RmfPrisms,           RmfPrismsP1Ordering,         "PrismsP1",         RmfSolAtPrisms,         RmfHOSolAtPrismsP1,         RmfHOSolAtPrismsP1NodesPositions,         "Prism",      "Prisms",            "SolAtPrismsP1",         "Prism"},
  {11, LUM_HEX,  1, 8,   108, true,  9,  "Hexahedra",        "hexahedron",       "Hexahedron",       " Hexahedra        ", RmfHexahedra,        RmfHexahedraQ1Ordering,      "HexahedraQ1",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ1,      RmfHOSolAtHexahedraQ1NodesPositions,      "Hex",        "Hexahedra",         "SolAtHexahedraQ1",      "Hexahedron"},
  {12, LUM_EDGE, 2, 3,   109, false, 10, "EdgesP2",          "P2-edge",          "P2-Edge",          " P2 Edge          ", RmfEdgesP2,          RmfEdgesP2Ordering,          "EdgesP2",          RmfSolAtEdges,          RmfHOSolAtEdgesP2,          RmfHOSolAtEdgesP2NodesPositions,          "P2Edge",     "P2-Edges",          "SolAtEdgesP2",          "Edge P2"},
  {19, LUM_EDGE, 3, 4,   116, false, 11, "EdgesP3",          "P3-edge",          "P3-Edge",          " P3 Edge          ", RmfEdgesP3,          RmfEdgesP3Ordering,          "EdgesP3",          RmfSolAtEdges,          RmfHOSolAtEdgesP3,          RmfHOSolAtEdgesP3NodesPositions,          "P3Edge",     "P3-Edges",          "SolAtEdgesP3",          "Edge P3"},
  {26, LUM_EDGE, 4, 5,   123, false, 12, "EdgesP4",          "P4-edge",          "P4-Edge",          " P4 Edge          ", RmfEdgesP4,          RmfEdgesP4Ordering,          "EdgesP4",          RmfSolAtEdges,          RmfHOSolAtEdgesP4,          RmfHOSolAtEdgesP4NodesPositions,          "P4Edge",     "P4-Edges",          "SolAtEdgesP4",          "Edge P4"},
  {13, LUM_TRI,  2, 6,   110, true,  13, "TrianglesP2",      "P2-triangle",      "P2-Triangle",      " P2 Triangle      ", RmfTrianglesP2,      RmfTrianglesP2Ordering,      "TrianglesP2",      RmfSolAtTriangles,      RmfHOSolAtTrianglesP2,      RmfHOSolAtTrianglesP2NodesPositions,      "P2Triangle", "P2-Triangles",      "SolAtTrianglesP2",      "Triangle P2"},
  {20, LUM_TRI,  3, 10,  117, true,  14, "TrianglesP3",      "P3-triangle",      "P3-Triangle",      " P3 Triangle      ", RmfTrianglesP3,      RmfTrianglesP3Ordering,      "TrianglesP3",      RmfSolAtTriangles,      RmfHOSolAtTrianglesP3,      RmfHOSolAtTrianglesP3NodesPositions,      "P3Triangle", "P3-Triangles",      "SolAtTrianglesP3",      "Triangle P3"},
  {27, LUM_TRI,  4, 15,  124, true,  15, "TrianglesP4",      "P4-triangle",      "P4-Triangle",      " P4 Triangle      ", RmfTrianglesP4,      RmfTrianglesP4Ordering,      "TrianglesP4",      RmfSolAtTriangles,      RmfHOSolAtTrianglesP4,      RmfHOSolAtTrianglesP4NodesPositions,      "P4Triangle", "P4-Triangles",      "SolAtTrianglesP4",      "Triangle P4"},
  {14, LUM_QUA,  2, 9,   111, true,  16, "QuadrilateralsQ2", "Q2-quadrilateral", "Q2-Quadrilateral", " Q2 Quadrilateral ", RmfQuadrilateralsQ2, RmfQuadrilateralsQ2Ordering, "QuadrilateralsQ2", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ2, RmfHOSolAtQuadrilateralsQ2NodesPositions, "Q2Quad",     "Q2-Quadrilaterals", "SolAtQuadrilateralsQ2", "Quadrilateral Q2"},
  {21, LUM_QUA,  3, 16,  118, true,  17, "QuadrilateralsQ3", "Q3-quadrilateral", "Q3-Quadrilateral", " Q3 Quadrilateral ", RmfQuadrilateralsQ3, RmfQuadrilateralsQ3Ordering, "QuadrilateralsQ3", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ3, RmfHOSolAtQuadrilateralsQ3NodesPositions, "Q3Quad",     "Q3-Quadrilaterals", "SolAtQuadrilateralsQ3", "Quadrilateral Q3"},
  {28, LUM_QUA,  4, 25,  125, true,  18, "QuadrilateralsQ4", "Q4-quadrilateral", "Q4-Quadrilateral", " Q4 Quadrilateral ", RmfQuadrilateralsQ4, RmfQuadrilateralsQ4Ordering, "QuadrilateralsQ4", RmfSolAtQuadrilaterals, RmfHOSolAtQuadrilateralsQ4, RmfHOSolAtQuadrilateralsQ4NodesPositions, "Q4Quad",     "Q4-Quadrilaterals", "SolAtQuadrilateralsQ4", "Quadrilateral Q4"},
  {15, LUM_TET,  2, 10,  112, true,  19, "TetrahedraP2",     "P2-tetrahedron",   "P2-Tetrahedron",   " P2 Tetrahedra    ", RmfTetrahedraP2,     RmfTetrahedraP2Ordering,     "TetrahedraP2",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP2,     RmfHOSolAtTetrahedraP2NodesPositions,     "P2Tet",      "P2-Tetrahedra",     "SolAtTetrahedraP2",     "Tetrahedron P2"},
  {22, LUM_TET,  3, 20,  119, true,  20, "TetrahedraP3",     "P3-tetrahedron",   "P3-Tetrahedron",   " P3 Tetrahedra    ", RmfTetrahedraP3,     RmfTetrahedraP3Ordering,     "TetrahedraP3",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP3,     RmfHOSolAtTetrahedraP3NodesPositions,     "P3Tet",      "P3-Tetrahedra",     "SolAtTetrahedraP3",     "Tetrahedron P3"},
  {29, LUM_TET,  4, 35,  126, true,  21, "TetrahedraP4",     "P4-tetrahedron",   "P4-Tetrahedron",   " P4 Tetrahedra    ", RmfTetrahedraP4,     RmfTetrahedraP4Ordering,     "TetrahedraP4",     RmfSolAtTetrahedra,     RmfHOSolAtTetrahedraP4,     RmfHOSolAtTetrahedraP4NodesPositions,     "P4Tet",      "P4-Tetrahedra",     "SolAtTetrahedraP4",     "Tetrahedron P4"},
  {16, LUM_HEX,  2, 27,  115, true,  22, "HexahedraQ2",      "Q2-hexahedron",    "Q2-Hexahedron",    " Q2 Hexahedra     ", RmfHexahedraQ2,      RmfHexahedraQ2Ordering,      "HexahedraQ2",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ2,      RmfHOSolAtHexahedraQ2NodesPositions,      "Q2Hex",      "Q2-Hexahedra",      "SolAtHexahedraQ2",      "Hexahedron Q2"},
  {23, LUM_HEX,  3, 64,  122, true,  23, "HexahedraQ3",      "Q3-hexahedron",    "Q3-Hexahedron",    " Q3 Hexahedra     ", RmfHexahedraQ3,      RmfHexahedraQ3Ordering,      "HexahedraQ3",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ3,      RmfHOSolAtHexahedraQ3NodesPositions,      "Q3Hex",      "Q3-Hexahedra",      "SolAtHexahedraQ3",      "Hexahedron Q3"},
  {30, LUM_HEX,  4, 125, 129, true,  24, "HexahedraQ4",      "Q4-hexahedron",    "Q4-Hexahedron",    " Q4 Hexahedra     ", RmfHexahedraQ4,      RmfHexahedraQ4Ordering,      "HexahedraQ4",      RmfSolAtHexahedra,      RmfHOSolAtHexahedraQ4,      RmfHOSolAtHexahedraQ4NodesPositions,      "Q4Hex",      "Q4-Hexahedra",      "SolAtHexahedraQ4",      "Hexahedron Q4"},
  {17, LUM_PYR,  2, 14,  113, true,  25, "PyramidsP2",       "P2-pyramid",       "P2-Pyramid",       " P2 Pyramid       ", RmfPyramidsP2,       RmfPyramidsP2Ordering,       "PyramidsP2",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP2,       RmfHOSolAtPyramidsP2NodesPositions,       "P2Pyramid",  "P2-Pyramids",       "SolAtPyramidsP2",       "Pyramid P2"},
  {24, LUM_PYR,  3, 30,  120, true,  26, "PyramidsP3",       "P3-pyramid",       "P3-Pyramid",       " P3 Pyramid       ", RmfPyramidsP3,       RmfPyramidsP3Ordering,       "PyramidsP3",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP3,       RmfHOSolAtPyramidsP3NodesPositions,       "P3Pyramid",  "P3-Pyramids",       "SolAtPyramidsP3",       "Pyramid P3"},
  {31, LUM_PYR,  4, 55,  127, true,  27, "PyramidsP4",       "P4-pyramid",       "P4-Pyramid",       " P4 Pyramid       ", RmfPyramidsP4,       RmfPyramidsP4Ordering,       "PyramidsP4",       RmfSolAtPyramids,       RmfHOSolAtPyramidsP4,       RmfHOSolAtPyramidsP4NodesPositions,       "P4Pyramid",  "P4-Pyramids",       "SolAtPyramidsP4",       "Pyramid P4"},
  {18, LUM_PRI,  2, 18,  114, true,  28, "PrismsP2",         "P2-prism",         "P2-Prism",         " P2 Prism         ", RmfPrismsP2,         RmfPrismsP2Ordering,         "PrismsP2",         RmfSolAtPrisms,         RmfHOSolAtPrismsP2,         RmfHOSolAtPrismsP2NodesPositions,         "P2Prism",    "P2-Prisms",         "SolAtPrismsP2",         "Prism P2"},
  {25, LUM_PRI,  3, 40,  121, true,  29, "PrismsP3",         "P3-prism",         "P3-Prism",         " P3 Prism         ", RmfPrismsP3,         RmfPrismsP3Ordering,         "PrismsP3",         RmfSolAtPrisms,         RmfHOSolAtPrismsP3,         RmfHOSolAtPrismsP3NodesPositions,         "P3Prism",    "P3-Prisms",         "SolAtPrismsP3",         "Prism P3"},
  {32, LUM_PRI,  4, 75,  128, true,  30, "PrismsP4",         "P4-prism",         "P4-Prism",         " P4 Prism         ", RmfPrismsP4,         RmfPrismsP4Ordering,         "PrismsP4",         RmfSolAtPrisms,         RmfHOSolAtPrismsP4,         RmfHOSolAtPrismsP4NodesPositions,         "P4Prism",    "P4-Prisms",         "SolAtPrismsP4",         "Prism P4"},
};
// clang-format on
constexpr int NBR_KINDS = sizeof kinds / sizeof kinds[0];
// Vertices, corners and ridges occupy rows 0 to 2, so row 3 (Edges, the first with a real shape)
// starts the element range; inserting a non-element row before it would shift this boundary.
constexpr int FIRST_ELEMENT = 3;
// A row added or dropped without updating LUM_NBR_KINDS stops compilation here instead of leaving
// a kind without a row.
static_assert(NBR_KINDS == LUM_NBR_KINDS, "one row per kind");

} // namespace

LumKindRange lumAllKinds() {
  // Spans all 31 rows in table order, non-element kinds first.
  return {kinds, kinds + NBR_KINDS};
}
LumKindRange lumElementKinds() {
  // Spans the 28 element rows, 7 shapes with 4 degrees each, and is what the keyword index
  // iterates.
  return {kinds + FIRST_ELEMENT, kinds + NBR_KINDS};
}

// Accessors look kinds up per element: index the table by code once instead of scanning it on every call.
const LumKind *lum_KindOfTyp(EntTyp typ) {
  // Maps each typ code straight to its row, so a lookup is one bounds check and one array read.
  // Codes without a row stay null.
  struct Index {
    const LumKind *byCode[LUM_TYP_REF] = {};
    Index() {
      // Type codes in the table are distinct; if two rows ever shared one, the later row would
      // take the slot.
      for (const LumKind &kind : lumAllKinds()) byCode[kind.typ] = &kind;
    }
  };
  // The index is built once, on the first call, and C++ guarantees that this first initialisation
  // happens once even when threads race to it.
  static const Index index;
  // A negative code or one at or beyond LUM_TYP_REF yields null rather than reading outside the
  // index.
  return typ >= 0 && typ < LUM_TYP_REF ? index.byCode[typ] : nullptr;
}

const LumKind *const *lum_KindsByShape() {
  // Reorders the element kinds by shape and then by degree, whereas the table lists every degree-1
  // element before any higher degree; for example edges come out as degrees 1, 2, 3, 4 before any
  // triangle.
  struct Order {
    const LumKind *kinds[LUM_NBR_ELEMENT_KINDS];
    Order() {
      static const int shapes[] = {LUM_EDGE, LUM_TRI, LUM_QUA, LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX};
      int n = 0;
      // The 7 shapes times 4 degrees fill the array exactly; each entry is whatever lum_KindOfTyp
      // returns for that code, null when no row has it.
      for (int shape : shapes)
        for (int degree = 1; degree <= 4; degree++)
          kinds[n++] = lum_KindOfTyp(lum_ShapeDeg2Typ(shape, degree));
    }
  };
  // Built once on the first call, like the type index, and returned as a pointer into that static
  // storage.
  static const Order order;
  return order.kinds;
}

const LumKind *lum_KindOfShapeDegree(int shape, int degree) {
  // Degrees outside 1..4 give null before any code is computed from shape and degree.
  return degree >= 1 && degree <= 4 ? lum_KindOfTyp(lum_ShapeDeg2Typ(shape, degree)) : nullptr;
}

const LumKind *lum_KindOfKeyword(int code) {
  // Indexes only element rows by their element keyword, so the keywords of vertices, corners and
  // ridges are never found here and give null.
  struct Index {
    const LumKind *byCode[RmfNbrKwd] = {};
    Index() {
      // Each element row has its own keyword, so no slot is written twice by the rows shown.
      for (const LumKind &kind : lumElementKinds()) byCode[kind.keyword] = &kind;
    }
  };
  static const Index index;
  // Codes outside 0..RmfNbrKwd-1, or keywords that no element uses, return null.
  return code >= 0 && code < RmfNbrKwd ? index.byCode[code] : nullptr;
}
