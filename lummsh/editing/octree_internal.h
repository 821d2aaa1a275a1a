// Helpers shared by the octree's construction and its queries.
#pragma once

#include "lummsh/editing/octree.h"

// The coordinates of vertex idx, read in place from the caller's array.
const double *LocVertexCoordinates(const LocItemSource *source, int idx);
// Wires the edge, triangle, quadrilateral and tetrahedron of an item scratch to its four points.
void LocWireItemGeometry(LocItemGeometry *geo);
void LocRestoreGeometry(LocItemScratch *scratch, const LocItemGeometry &saved);
// 1 when the item loaded in the scratch meets the box: a vertex in the closed box, any other kind through
// the box's cube (rewritten here) with the source's tolerance.
bool LocItemMeetsBox(const LocItemSource *source, LocItemScratch *scratch, LocCube *cube, int kind,
                     const double m[3], const double M[3]);
