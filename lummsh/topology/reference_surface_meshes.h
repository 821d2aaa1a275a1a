// Surface meshes in and out of a LumObject: the elements of one reference as a compact mesh, and caller
// arrays installed as the object's vertices, triangles and quadrilaterals.
//
// A compact mesh numbers the vertices its elements use from 0, in the order of first use, and gives their
// coordinates in single precision, moved and scaled: (x - centre) * scale. Its arrays are malloc'd and belong
// to the caller. Nothing else in the system calls these functions.
#pragma once

#include "lummsh/object/mesh_object.h"

// The degree-1 triangles of reference `ref`. centreScale holds centre x, y, z and the scale. Outputs: the
// local vertex and triangle counts, the coordinates (3 floats per local vertex, room for every vertex of the
// object), the triangles (3 local vertices each) and their 1-based indices. Returns 0 at once (empty
// outputs) when the object has no triangle, 2 when the reference lists give none of the kind.
int lum_GetReferenceTriangleMesh(LumObject *object, int ref, const double centreScale[4], int *nbrVer,
                                 int *nbrTri, float **crd, int **triangles, int **triList, LumStatus *status);
// The same with the degree-1 edges (2 local vertices each).
int lum_GetReferenceEdgeMesh(LumObject *object, int ref, const double centreScale[4], int *nbrVer,
                             int *nbrEdg, float **crd, int **edges, int **edgList, LumStatus *status);
// The same with the degree-1 quadrilaterals (4 local vertices each), taken in index order.
int lum_GetReferenceQuadrilateralMesh(LumObject *object, int ref, const double centreScale[4], int *nbrVer,
                                      int *nbrQua, float **crd, int **quadrilaterals, int **quaList,
                                      LumStatus *status);

// Installs malloc'd caller arrays as the object's vertices (3 doubles per vertex, row 0 unused), degree-1
// triangles and quadrilaterals (nodes and references, row 0 unused); the object owns and frees them from then
// on. Each group is installed only when its count is at least 1 and its arrays are given. The arrays it
// replaces are freed, with the solution lists, Jacobians and values of the replaced kinds (and the vertex
// references, which no longer match). Returns 0, 2 for a null object or status.
int lum_AttachSurfaceArrays(LumObject *object, int nbrVer, int nbrTri, int nbrQua, double *crd, int *triNodes,
                            int *triRefs, int *quaNodes, int *quaRefs, LumStatus *status);
