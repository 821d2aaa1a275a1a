// Hand edits of planar triangle meshes (2-D, or flat in 3-D): queries, orientation predicates, edge swaps,
// splits and collapses, vertex moves and relocations, removals.
//
// An edge (a, b) is given by its two vertex numbers; the triangles containing it are those with two of their
// nodes in {a, b}. Orientation is measured along the mesh normal: (0, 0, 1) for a 2-D mesh or a mesh in a
// plane z = constant, otherwise the normalised sum of the triangles' cross products. A triangle (i, j, k) is
// degenerate when its cross product c = (X[j] - X[i]) x (X[k] - X[i]) has no component above 1e-4 |X[j] -
// X[i]| |X[k] - X[i]| (the sine of its angle at i below 1e-4), and positive when c points along the normal.
// Refused edits print why and leave the mesh as it was. Elements appended by an edit carry, in the element
// fields of their kind, a copy of the values of the element they come from; removed triangles take their
// field values with them.
#pragma once

#include "lummsh/object/mesh_object.h"

// Queries.
int lum_IsCorner(LumObject *obj, int v);
int lum_CountEdges(LumObject *obj, int a, int b);
// Adds to *count the triangles containing the edge; tris[0] the lowest-numbered, tris[1] the highest other
// one (0 when there is only one). 0.
int lum_FindEdgeTriangles(LumObject *obj, int a, int b, int *count, int tris[2]);
int lum_IsTriangleNonDegenerate(LumObject *obj, int i, int j, int k);
int lum_IsTriangleValid(LumObject *obj, int i, int j, int k);
int lum_IsTriangleVertex(LumObject *obj, int v, int t);
int IsIntInArray(int v, int n, const int *a);
void CrossProduct(const double u[3], const double w[3], double out[3]);
void lum_GetEdgeVector(LumObject *obj, int i, int j, double out[3]);

// Swaps the diagonal of the quadrilateral of t1 and t2: 0 when swapped, 1 when refused.
int lum_SwapEdge(LumObject *obj, int a, int b, int t1, int t2);
// Splits the edge at p percent from a: 0 when split, 1 when refused (no triangle, more than two).
int lum_SplitEdge(LumObject *obj, int a, int b, int count, const int tris[2], double p);
// Appends vertex v, which must be the new count, with its coordinates and reference: 0; 2 for another v or
// when memory runs out.
int lum_AddVertex(LumObject *obj, int v, double x, double y, double z, int ref);
// Appends to every vertex field the values at p percent from a to b. 0.
int lum_InterpolateVertexSolutions(LumObject *obj, int a, int b, double p);

// Collapses the edge onto the point at p percent from a (a new vertex): 1 when collapsed, 0 when refused
// because a triangle of the ball would flip or degenerate or memory runs out.
int lum_CollapseEdge(LumObject *obj, int a, int b, double p);
int lum_MoveVertex(LumObject *obj, int v, double x, double y, double z);
int lum_RelocateVertexToBallBarycentre(LumObject *obj, int v);
// Removes triangle t with its reference and field values. 0.
int lum_RemoveTriangle(LumObject *obj, int t);
// Removes the listed triangles (any order; repeats and numbers out of range are ignored) in one pass. 0.
int lum_RemoveTriangles(LumObject *obj, int count, const int *list);
// Removes vertex v's coordinates and reference (nothing is renumbered). 0.
int lum_RemoveVertex(LumObject *obj, int v);
// The triangles containing v, increasing, in a new array (caller frees); their number (0 and no array when
// memory runs out).
int lum_GetVertexBall(LumObject *obj, int v, int **list);
void lum_GetVerticesBarycentre(LumObject *obj, int n, const int *list, double out[3]);
void SortIntArray(int *a, int n);
