// Surface reconstruction from volume elements.
//
// Volume meshes often carry only part of their boundary surface. Reconstruction finds the boundary faces of
// the volume elements of one degree, returns as new surface elements the faces that no existing surface
// element covers, and ties every existing surface element that lies on a volume face to that element and
// face in its Srf2Vol row (face_sets.h). A new face is the node list element_faces.h gives for the face of
// its element: already a valid outward triangle or quadrilateral of the element's degree, high-order nodes
// included, so no high-order matching is needed.
//
// The caller passes four volume types of one degree, by convention tetrahedra, pyramids, prisms, hexahedra
// ((8, 9, 10, 11), (15, 17, 18, 16), (22, 24, 25, 23), (29, 31, 32, 30)); "slot" k is the position of a type
// in that array and most outputs are per slot. The degree of the first type selects the surface types
// (triangles 5, 13, 20, 27; quadrilaterals 7, 14, 21, 28). Node and link arrays are malloc'd and belong to
// the caller; a slot's node array is written only when the slot has such faces, its link array always (null
// when empty). The Srf2Vol tables have one row per existing surface element of the degree plus row 0; a null
// table is not written.
//
// lum_CreateSurfaceFromVolume toggles every face into a table so that shared faces cancel and only the
// boundary is left; its new faces come in the order of that table's buckets, not in element order. The
// counting variants count faces instead and give new faces in element order.
#pragma once

#include "lummsh/object/mesh_object.h"

// Returns 0, or 2 for a null object or status. A first type of no degree 1 to 4, or an object without
// vertices, gives all counts 0 and writes no array.
int lum_CreateSurfaceFromVolume(LumObject *object, const int types[4], int nbrNewTri[4], int *triNodes[4],
                                int *triLinks[4], int *triSrf2Vol, int *nodesPerTri, int nbrNewQua[4],
                                int *quaNodes[4], int *quaLinks[4], int *quaSrf2Vol, int *nodesPerQua,
                                LumStatus *status);

// The same outputs by counting: every boundary face without a surface element becomes a new face, without
// the test of the element's nodes.
int lum_CreateSurfaceFromVolumeByCount(LumObject *object, const int types[4], int nbrNewTri[4],
                                       int *triNodes[4], int *triLinks[4], int *triSrf2Vol, int *nodesPerTri,
                                       int nbrNewQua[4], int *quaNodes[4], int *quaLinks[4], int *quaSrf2Vol,
                                       int *nodesPerQua, LumStatus *status);

// By counting, for the elements of one volume type, with single outputs.
int lum_CreateSurfaceFromVolumeOfType(LumObject *object, EntTyp typ, int *nbrNewTri, int **triNodes,
                                      int **triLinks, int *triSrf2Vol, int *nodesPerTri, int *nbrNewQua,
                                      int **quaNodes, int **quaLinks, int *quaSrf2Vol, int *nodesPerQua,
                                      LumStatus *status);

// By counting, for the four volume types of a degree 1 to 4, with single outputs; Srf2Vol rows receive only
// the volume type, element and face.
int lum_CreateSurfaceFromVolumeOfDegree(LumObject *object, int degree, int *nbrNewTri, int **triNodes,
                                        int **triLinks, int *triSrf2Vol, int *nodesPerTri, int *nbrNewQua,
                                        int **quaNodes, int **quaLinks, int *quaSrf2Vol, int *nodesPerQua,
                                        LumStatus *status);
