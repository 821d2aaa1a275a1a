// The one table of entity kinds: vertices, corners, ridges, then every element kind of degree 1 to 4, with
// code, shape, degree, nodes per element, solution kind, whether it holds Jacobians, and message labels.
// Getters, readers, writers, copies, face extraction, summaries and labels index this table.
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
