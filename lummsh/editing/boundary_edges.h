// Feature lines and points of surface and planar meshes: boundary edges chained into polylines, corners
// given by number, corners where references meet.
//
// Boundary edges are the edges of exactly one triangle or quadrilateral (degree 1). They are listed in the
// order of a hash walk over the edge table (bucket by bucket, newest first in each bucket, as HashTable
// walks), then chained: each chain (polyline) becomes edges with its own reference 1, 2, ... Corners of a
// 2-D mesh are the ends of edges where two references meet; of a 3-D mesh, the vertices of surface elements
// where three references meet.
#pragma once

#include "lummsh/object/mesh_object.h"

// Replaces the edges by the boundary edges (nothing changes when there is none; the fields of the former
// edges are released) and, with outName, writes the mesh. 0, or 2 when the new arrays cannot be allocated
// (the object keeps its edges then).
int lum_AddBoundaryEdges(LumObject *obj, const char *outName);
// Appends the listed vertices (reference 0) to the corners, skipping corners already there and numbers
// outside 1..nbrVer; the number added, -1 for n = 0, 0 for n < 0 or when memory runs out (nothing added).
int lum_AddCorners(LumObject *obj, int n, const int *list);
// lum_DetectCorners2D or lum_DetectCorners3D by the dimension; 2 for another dimension.
// The corners are replaced (the fields of the former corners are released).
int lum_DetectCorners(LumObject *obj, const char *outName);
int lum_DetectCorners2D(LumObject *obj, const char *outName);
int lum_DetectCorners3D(LumObject *obj, const char *outName);

// The bucket count of a HashTable made for n keys (the largest power of two not above n).
int BoundaryEdgeBuckets(int n);
