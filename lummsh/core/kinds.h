// The one table of entity kinds: vertices, corners, ridges, then every element kind of degree 1 to 4, with
// code, shape, degree, nodes per element, solution kind, whether it holds Jacobians, its file keywords and
// its message labels. Getters, readers, writers, copies, face extraction, summaries, labels, solution kinds
// and the file library's element keywords index this table.
#pragma once

#include "lummsh/core/type_codes.h"

struct LumKind {
  EntTyp typ;
  int shape;  // LumShape, -1 for vertices, corners, ridges
  int degree; // 0 for vertices, corners, ridges
  int nodes;  // ints per entity in `nod` (0 for vertices)
  SolTyp solTyp;
  bool hasJac;             // the kind has `jac` and `val`
  int slot;                // position in the table (the object's array group of the kind)
  const char *plural;      // "TrianglesP2": the suffix of the count getter
  const char *indexLabel;  // "P2-triangle" in the index-out-of-bound message
  const char *arraysLabel; // "P2-Triangle" in the arrays message
  const char *displayName; // " P2 Triangle      "
  // File keywords (RmfKeyword codes; 0 where the kind has none).
  int keyword;              // RmfTrianglesP2: the element lines (RmfVertices, RmfCorners, RmfRidges too)
  int ordering;             // RmfTrianglesP2Ordering: the keyword that declares the node order
  const char *orderingName; // "TrianglesP2": the name the reader's ordering message gives it
  int solAt;                // RmfSolAtTriangles: one value set per element of the shape
  int hoSolution;           // RmfHOSolAtTrianglesP2: values at the nodes of elements of this degree
  int nodesPositions;       // RmfHOSolAtTrianglesP2NodesPositions: that solution's node positions
  // More labels.
  const char *allocationLabel; // "P2Triangle" in the reader's allocation message
  const char *summaryLabel;    // "P2-Triangles" in the mesh summary
  const char *solutionName;    // "SolAtTrianglesP2" in the solution summary
  const char *listLabel;       // "Triangle P2" in the window's kind lists
};

constexpr int LUM_NBR_KINDS = 31;

// The 31 kinds: vertices, corners, ridges, then the element kinds in record order.
struct LumKindRange {
  const LumKind *first, *last;
  const LumKind *begin() const { return first; }
  const LumKind *end() const { return last; }
};
LumKindRange lumAllKinds();
LumKindRange lumElementKinds();           // the 28 element kinds of degree 1 to 4
const LumKind *lum_KindOfTyp(EntTyp typ); // null for a code the object holds no arrays for

// The 28 element kinds by shape (edge, triangle, quadrilateral, tetrahedron, pyramid, prism, hexahedron) and
// degree 1 to 4: the order of the file's element keywords and of the solution lists.
constexpr int LUM_NBR_ELEMENT_KINDS = 28;
const LumKind *const *lum_KindsByShape();
// The element kind of a shape and degree 1..4, of an element keyword code; null when there is none.
const LumKind *lum_KindOfShapeDegree(int shape, int degree);
const LumKind *lum_KindOfKeyword(int code);
