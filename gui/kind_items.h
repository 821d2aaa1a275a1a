// The kinds that the window's type combos and its Pick combo offer, in their order: the vertices; the edges,
// triangles, quadrilaterals, tetrahedra, prisms, pyramids and hexahedra, each of degree 1 to 4; the boundary
// polygons and the polyhedra. A combo item's text is the kind's list label from the kind table
// ("Triangle P2") and its data the kind's draw type; each combo lists the items of the kinds the mesh holds.
#pragma once

#include "lummsh/core/core.h"

#include <vector>

struct LumKindItem {
  const char *text;
  EntTyp typ;
  int drawType;
  const LumKind *kind; // null for the polygons and polyhedra, which the kind table does not hold
};

const std::vector<LumKindItem> &lumKindItems();
