// Splitting straight volume elements into tetrahedra, and the local coordinates of their vertices.
//
// Sections and isosurfaces of pyramids, prisms and hexahedra are computed on tetrahedra. The split depends
// only on the element's vertex numbers, so two elements that share a quadrilateral face cut it along the same
// diagonal: the diagonal through the face vertex with the smallest number. The element is first rotated so
// that its smallest vertex number comes first (for a pyramid among the four base vertices only), then cut by
// a fixed table: a pyramid in 2 tetrahedra, a prism in 3, a hexahedron in 5 (no face diagonal at the vertex
// opposite the first) or 6 (a second rotation about the inner diagonal brings the pattern of the three faces
// through that vertex to one of three tables). A tetrahedron is its own split.
//
// Local coordinates are four doubles per vertex (unused components 0):
//   tetrahedron   the barycentric weights of vertices 0..3
//   pyramid       (u, v, w): base (0,0,0) (1,0,0) (1,1,0) (0,1,0), apex (0,0,1)
//   prism         (l0, l1, l2, z): bottom (1,0,0,0) (0,1,0,0) (0,0,1,0), top the same with z = 1
//   hexahedron    (u, v, w): the corners of the unit cube, bottom 0..3 counter-clockwise, top 4..7 above
// Inside the element they follow by linear interpolation along the edges of the split tetrahedra.
#pragma once

#include "lummsh/core/core.h"

constexpr int LUM_MAX_SPLIT_TETS = 6;

// Splits a straight volume element (8 tetrahedron, 9 pyramid, 10 prism, 11 hexahedron) with vertex numbers
// `ver` into tetrahedra given as local vertex positions (0-based, into `ver`). Where a vertex number occurs
// more than once the first position holding it is given. Returns the tetrahedron count, 0 for another type.
int lum_SplitIntoTetrahedra(EntTyp typ, const int *ver, int tets[LUM_MAX_SPLIT_TETS][4]);

// The most distinct edges the tetrahedra of one split can have: the element's edges and the face and inner
// diagonals the split may add (6, 9, 12, 19); 0 for another type.
int lum_SplitEdgeBound(EntTyp typ);

// The local coordinates of the vertices of a straight volume type (rows of 4), null for another type.
const double (*lum_VertexLocalCoordinates(EntTyp typ))[4];
