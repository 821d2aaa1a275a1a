// The vertex lists of boundary polygons and polyhedra, read from the mesh object's polygon tables.
#pragma once

#include "lummsh/rmf/rmf.h"

#include <vector>

// The vertices of boundary polygon `i` (polyhedron false), or face after face the vertices of the inner
// polygons of polyhedron `i` (a vertex shared by faces comes once per face). Empty without tables.
std::vector<int> lumPolygonEntries(RmfPolygonTables *tables, int i, bool polyhedron);
