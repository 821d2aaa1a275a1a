// Triangles of the polygons of a mesh (boundary polygons, and inner polygons as faces of polyhedra).
//
// A polygon becomes a fan from its first vertex when that fan is valid in the polygon's plane, else a fan
// from the vertex after the one inverted triangle, else the triangles of ear clipping in the plane. Each
// triangle carries boundary flags: flag j is 1 when the edge opposite its vertex j is an edge of the polygon.
// Vertex numbers are checked against the tables' vertex count; a polygon that does not fit is skipped with a
// message. Coordinates are read from crdVer (3 reals per vertex, 1-based).
#pragma once

#include "lummsh/rmf/rmf.h"

// Mode 1: boundary polygon `index`; mode 2: inner polygon `index` (negative: reversed). The outputs hold 254
// triples. Returns the number of triangles.
int lum_TessellatePolygon(RmfPolygonTables *tables, const double *crdVer, int mode, int index, int *triangles,
                          int *boundaryFlags);

// Triangulates every polygon of a kind (mode 1 boundary, 2 inner polygons as faces of the polyhedra given by
// `polyhedra`: polyhedra[p - 1] is the polyhedron of the p-th polygon taken), or the `nbrSelected` polygons
// of `selection`. The five arrays are allocated here and belong to the caller: triangle vertices, triangle
// points (3 points of 3 reals per triangle), boundary flags, origins (polygon or position, polygon or
// polyhedron, reference) with triangle t at 3t, and one normal per polygon taken at 3p. Returns 0.
int lum_CreateTessellationPolygons(RmfPolygonTables *tables, int mode, const double *crdVer,
                                   int *nbrTriangles, int **triangles, double **trianglePoints,
                                   int **boundaryFlags, int **origins, double **normals, int nbrSelected,
                                   const int *selection, const int *polyhedra);
