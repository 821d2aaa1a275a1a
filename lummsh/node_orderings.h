// Default node orderings of high-order elements and their lattice positions.
//
// Every element node list in memory follows DefaultNodeOrdering: vertices, edge nodes, face nodes, interior
// nodes, each node given by its integer lattice coordinates (edge 1 int, triangle 3 barycentric ints summing
// to d, quadrilateral 2, tetrahedron 4 barycentric, pyramid 3 with the level last, prism 3 barycentric and
// the layer, hexahedron 3). LatticeNodeIndex is the inverse: entry p is the node whose lattice point has
// position p in the kind's lattice enumeration. Tables exist for the seven shapes (LumShape) and degrees 1 to
// 10; this is the one copy that the readers, writers, Bézier conversion, kernels and Jacobian code use.
#pragma once

#include "type_codes.h"

// Integers per node of a shape's lattice coordinates.
int lum_LatticeDim(int shape);
// n(d) rows of lum_LatticeDim(shape) ints; null outside degrees 1..10.
const int *DefaultNodeOrdering(int shape, int degree);
// n(d) node indices, the inverse of DefaultNodeOrdering under the shape's position function; null
// outside 1..10.
const int *LatticeNodeIndex(int shape, int degree);
// The position of a lattice point of a shape at degree d (the enumeration LatticeNodeIndex is indexed by).
int lum_LatticePosition(int shape, int degree, const int *coords);
// The default ordering of an element code of degree 1 to 4 (3, 5, 7..32).
const int *lum_Typ2Ordering(EntTyp typ, LumStatus *status);
