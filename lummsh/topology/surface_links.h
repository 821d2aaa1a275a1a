// Surface-to-volume links by type and reference.
//
// The surface check completes the surface of a volume mesh reference by reference, so that every volume
// reference ends up with a closed skin. Unlike surface reconstruction, each reference of the volume type is
// treated as a mesh of its own, with its own face table: a face between two references is a boundary face
// of both, and each side gets its own new face, oriented out of its own element. Elements with a node
// outside the vertex range are left out (counted as invalid). A surface element on a face between two
// references is linked to the element of its own reference when one side has it, else to the element of the
// larger reference; a link to its own reference is not replaced by the call for another volume kind.
//
// The surface types are the triangle and quadrilateral types of the volume type's degree (5 and 7, 13 and
// 14, 20 and 21, 27 and 28). Srf2Vol tables (face_sets.h) hold a row per surface element of that type plus
// row 0; a null table is not written, and rows of surface elements on no face of the type keep what they
// held.
#pragma once

#include "lummsh/object/mesh_object.h"

// For each reference of the volume type (ascending, in *refs), the faces of its elements that bound its
// sub-mesh and carry no surface element: per reference g, nbrNewTri[g] triangles with their node lists in
// triNodes[g] and FacesLink triples in triLinks[g] (null when there are none), and the same for
// quadrilaterals, in the order of the reference's elements and, within one, of their faces. Fills the
// Srf2Vol rows of the surface elements on faces of the type. Node counts per face are written only when a
// reference has such faces. Every array is new (free them with lum_FreeSurfaceFacesByRef). A type that is
// not a volume type of degree 1 to 4, an empty type or a mesh without vertices gives no reference. Returns
// 0, or 2 for a null object or status.
int lum_GetSurfaceFacesByTypAndRef(LumObject *object, EntTyp typ, int *nbrRef, int *nbrBad, int **refs,
                                   int **nbrNewTri, int ***triNodes, int ***triLinks, int *triSrf2Vol,
                                   int *nodesPerTri, int **nbrNewQua, int ***quaNodes, int ***quaLinks,
                                   int *quaSrf2Vol, int *nodesPerQua, LumStatus *status);

// Frees every array lum_GetSurfaceFacesByTypAndRef returned (null outputs are accepted) and nulls them.
void lum_FreeSurfaceFacesByRef(int nbrRef, int **refs, int **nbrNewTri, int ***triNodes, int ***triLinks,
                               int **nbrNewQua, int ***quaNodes, int ***quaLinks);

// Only the Srf2Vol rows, as lum_GetSurfaceFacesByTypAndRef fills them. Returns 0, or 2 for a null object or
// status.
int lum_SetSurface2VolumeByTypAndRef(LumObject *object, EntTyp typ, int *triSrf2Vol, int *quaSrf2Vol,
                                     LumStatus *status);
