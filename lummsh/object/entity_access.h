// Entity counts and entity access by type code.
//
// The rest of the system reads a LumObject through these accessors. Arrays returned point into the object
// (1-based) and must not be freed by the caller. The named per-kind getters (lum_GetNumberOfTriangles,
// lum_GetIthTriangleP2, ...) are thin entry points over the two generic ones.
#pragma once

#include "lummsh/object/mesh_object.h"

// Count of any kind of the table or normals (130).
int lum_GetNumberOfKind(LumObject *object, EntTyp typ, int *nbrEnt, LumStatus *status);
// Nodes and reference of element i of an element kind of degree 1 to 4.
int lum_GetIthElement(LumObject *object, EntTyp typ, int i, int *nbrNod, int nodes[], int *ref,
                      LumStatus *status);

// clang-format off
#define LUM_COUNTED_KINDS(X) \
  X(Vertices, 1) X(Corners, 2) X(Ridges, 4) X(Normals, 130) \
  X(Edges, 3) X(EdgesP2, 12) X(EdgesP3, 19) X(EdgesP4, 26) \
  X(Triangles, 5) X(TrianglesP2, 13) X(TrianglesP3, 20) X(TrianglesP4, 27) \
  X(Quadrilaterals, 7) X(QuadrilateralsQ2, 14) X(QuadrilateralsQ3, 21) X(QuadrilateralsQ4, 28) \
  X(Tetrahedra, 8) X(TetrahedraP2, 15) X(TetrahedraP3, 22) X(TetrahedraP4, 29) \
  X(Pyramids, 9) X(PyramidsP2, 17) X(PyramidsP3, 24) X(PyramidsP4, 31) \
  X(Prisms, 10) X(PrismsP2, 18) X(PrismsP3, 25) X(PrismsP4, 32) \
  X(Hexahedra, 11) X(HexahedraQ2, 16) X(HexahedraQ3, 23) X(HexahedraQ4, 30)

#define LUM_ELEMENT_GETTERS(X) \
  X(Edge, 3) X(EdgeP2, 12) X(EdgeP3, 19) X(EdgeP4, 26) \
  X(Triangle, 5) X(TriangleP2, 13) X(TriangleP3, 20) X(TriangleP4, 27) \
  X(Quadrilateral, 7) X(QuadrilateralQ2, 14) X(QuadrilateralQ3, 21) X(QuadrilateralQ4, 28) \
  X(Tetrahedron, 8) X(TetrahedronP2, 15) X(TetrahedronP3, 22) X(TetrahedronP4, 29) \
  X(Pyramid, 9) X(PyramidP2, 17) X(PyramidP3, 24) X(PyramidP4, 31) \
  X(Prism, 10) X(PrismP2, 18) X(PrismP3, 25) X(PrismP4, 32) \
  X(Hexahedron, 11) X(HexahedronQ2, 16) X(HexahedronQ3, 23) X(HexahedronQ4, 30)
// clang-format on

#define LUM_DECLARE_COUNT(Name, typ)                                                                         \
  int lum_GetNumberOf##Name(LumObject *object, int *nbrEnt, LumStatus *status);
#define LUM_DECLARE_ITH(Name, typ)                                                                           \
  int lum_GetIth##Name(LumObject *object, int i, int *nbrNod, int nodes[], int *ref, LumStatus *status);
LUM_COUNTED_KINDS(LUM_DECLARE_COUNT)
LUM_ELEMENT_GETTERS(LUM_DECLARE_ITH)
#undef LUM_DECLARE_COUNT
#undef LUM_DECLARE_ITH

int lum_GetIthVertex(LumObject *object, int i, int *nbrVal, double xyz[3], int *ref, LumStatus *status);
int lum_GetVertices(LumObject *object, int n, const int *list, int *nbrVal, double xyz[], int refs[],
                    LumStatus *status);

int lum_GetNumberOfEntities(LumObject *object, EntTyp typ, int *nbrEnt, LumStatus *status);
int lum_SetNumberOfEntities(LumObject *object, EntTyp typ, int n, LumStatus *status);
int lum_GetEntityData(LumObject *object, EntTyp typ, int i, int *nbrNod, int nodes[], int *ref,
                      LumStatus *status);
// The node array of a kind with its count and nodes per entity. For normals (130) only the count and 1 are
// given: the vectors are doubles, read through lum_GetNormalsArray.
const int *lum_GetIndicesArray(LumObject *object, EntTyp typ, int *nbrEnt, int *nodesPerEnt,
                               LumStatus *status);
// The normal vectors as doubles (null when only the single-precision ones exist).
const double *lum_GetNormalsArray(LumObject *object, int *nbrNor, LumStatus *status);
const int *lum_GetReferenceArray(LumObject *object, EntTyp typ, LumStatus *status);
const double *lum_GetCoordinatesArray(LumObject *object, int *nbrVer, LumStatus *status);
int lum_GetDimension(LumObject *object, int *dim, LumStatus *status);
int lum_GetMaxReference(LumObject *object, EntTyp typ, int *maxRef, LumStatus *status);
int lum_SetSolutionArray(LumObject *object, EntTyp typ, FieldTyp fieldTyp, int height, int degree, int nbrNod,
                         int width, int iteration, double time, double *solArray, LumStatus *status);
