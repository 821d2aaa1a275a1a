// Face sets of volume elements: all faces, the skin, and faces grouped by reference.
//
// The viewer draws clipped and cut volume meshes through faces of volume elements. A face set comes as two
// pairs of arrays, one for triangles and one for quadrilaterals: the faces' node lists one after the other
// (each exactly as element_faces.h lists it: outward, high-order nodes included, so a valid surface element
// of the element's degree), and one FacesLink per face naming the element and local face behind it. Faces
// of one element come in face order, elements in list order. Every output array is malloc'd and belongs to
// the caller.
//
// Faces are matched by their vertices only (the first 3 or 4 entries of a face, sorted ascending, as hash
// keys), so high-order nodes cost nothing in the lookups and a triangle never meets a quadrilateral.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>

// One face of a volume element, stored as consecutive int triples parallel to the face nodes.
struct FacesLink {
  int typ; // EntTyp of the volume element
  int idx; // the element, 1-based
  int fac; // its local face, 0-based (element_faces.h)
};
constexpr int LUM_FACES_LINK_INTS = 3;
static_assert(sizeof(FacesLink) == LUM_FACES_LINK_INTS * sizeof(int), "FacesLink is three ints");

// The tie of an existing surface element to the volume face it lies on: row e (of six ints) for surface
// element e of one type, the caller allocating count + 1 rows (row 0 holds no element). Rows no function
// links keep what the caller put there.
//   Triangles: code j (j = 1..3) is the position (0..2) among the surface triangle's first three nodes of
//   the face's j-th vertex.
//   Quadrilaterals: code 3 is the position (0..3) in the face's vertex list of the surface element's first
//   node; code 2 is 1 when the face vertex after that position (cyclically) is the surface element's second
//   node (both turn the same way), code 1 is 1 otherwise.
struct Srf2Vol {
  int typ; // EntTyp of the volume element
  int idx; // the volume element, 1-based
  int fac; // its local face, 0-based
  int code1, code2, code3;
};
constexpr int LUM_SRF2VOL_INTS = 6;
static_assert(sizeof(Srf2Vol) == LUM_SRF2VOL_INTS * sizeof(int), "Srf2Vol is six ints");

// Writes the three codes of a Srf2Vol row (row[3..5]) from a face's vertices and the surface element's first
// nodes. Triangles: a face vertex missing from the surface triangle leaves its code unwritten and gives
// false. Quadrilaterals: the surface element's first node must be a face vertex, else nothing is written and
// the result is false.
bool lum_WriteSrf2VolTriangleCodes(int *row, const int faceVertices[3], const int surfaceNodes[3]);
bool lum_WriteSrf2VolQuadrilateralCodes(int *row, const int faceVertices[4], const int surfaceNodes[2]);

// A table size argument for NewHashTable from a 64-bit product (6 * vertices and the like): at least 1,
// at most INT_MAX.
int lum_HashTableSize(int64_t n);

// Sorts the first n (3 or 4) entries of nodes into key, ascending.
void lum_SortedFaceKey(int n, const int *nodes, int key[4]);

// Every face of the listed elements of one volume type. Returns 0, 2 for a null object or status. With no
// element both counts are 0 and the array outputs are left as they were.
int lum_GetFacesOfEntities(LumObject *object, EntTyp typ, int nbrEnt, const int *lstEnt, int *nbrTri,
                           int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua, int **quaNodes,
                           int **quaLinks, int *nodesPerQua, LumStatus *status);

// The skin of the listed elements: the faces met exactly once in the list. Faces shared by two (or more)
// listed elements disappear; faces on the mesh boundary or next to an unlisted element stay. Returns 2 with
// a status message when memory runs out.
int lum_GetSkinFacesOfEntities(LumObject *object, EntTyp typ, int nbrEnt, const int *lstEnt, int *nbrTri,
                               int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua, int **quaNodes,
                               int **quaLinks, int *nodesPerQua, LumStatus *status);

// The same skin for a list whose element i has its own type typs[i].
int lum_GetSkinFacesOfMixedEntities(LumObject *object, int nbrEnt, const int *lstEnt, const int *typs,
                                    int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri,
                                    int *nbrQua, int **quaNodes, int **quaLinks, int *nodesPerQua,
                                    LumStatus *status);

// Reorders nbrFac faces (nodesPerFace nodes each, with their FacesLink triples) so that the faces of each
// reference of their volume elements come together, smallest reference first. A face with a tested node
// (srfTyp's node count of them) outside 1..vertices is invalid: it stays in its group's bad list and is not
// written back, so positions after the last valid face keep their former contents. The groups keep the
// faces' 1-based input positions. The caller frees *groups with lum_FreeRefEntitiesArray and *refs with
// free. Returns 0; 2 for a null object or status or a volume type without references.
int lum_GroupFacesByReference(LumObject *object, EntTyp volTyp, EntTyp srfTyp, RefEntityList **groups,
                              int **refs, int nbrFac, int **faceNodes, int **faceLinks, int nodesPerFace,
                              int *nbrRef, LumStatus *status);
