// References of single entities, of lists and of whole references; connected components; counts per
// reference.
//
// The single-entity functions serve vertices (1), edges (3), triangles (5) and every other element kind of
// degree 1 to 4 (7 to 32); corners and ridges are not served. They print their refusals (no status).
// Components: two surface elements of one degree are connected when they share an edge (whatever their
// kinds). Components are numbered 1, 2, ... in the order of their first element, triangles before
// quadrilaterals, and each element's reference becomes its component number; elements are labelled when
// they are pushed on the work stack, so the stack never holds an element twice.
#pragma once

#include "lummsh/object/mesh_object.h"

// 0 when set; 2 for typ -1, a null object, an index outside 1..count or a kind not served.
int lum_ModifyObjOneRef(LumObject *obj, int typ, int i, int ref);
// The reference; 2 for typ -1 or a null object; -1, with a message, for a kind not served or an index
// outside 1..count.
int lum_GetObjOneRef(LumObject *obj, int typ, int i);
// lum_ModifyObjOneRef on each listed index (results ignored); 0, or 2 for typ -1 or a null object.
int lum_ModifyObjListRef(LumObject *obj, int typ, int n, const int *list, int ref);
// Every valid entity (nodes in 1..nbrVer) of the listed references gets newRef; 0, or 2 for typ -1 or a
// null object.
int lum_ModifyObjRefsByRef(LumObject *obj, int typ, int nRefs, const int *refs, int newRef);
// References of the triangles and quadrilaterals of degree d (1 to 4) become their component numbers.
int lum_SetConnectedComponentRefsOfDegree(LumObject *obj, int d, LumStatus *status);
// The degree function for d = 1 to 4; the largest of its results.
int lum_SetConnectedComponentRefs(LumObject *obj, LumStatus *status);
// The same for the edges of degree d, connected through their end nodes (at most two edges per vertex).
int lum_SetConnectedEdgeComponentRefsOfDegree(LumObject *obj, int d, LumStatus *status);
// Prints the valid entities per reference (only the listed ones when nRefs > 0) and their sum; 0, or 2 for a
// null object or typ < 0.
int lum_CountEntitiesByRef(LumObject *obj, int typ, int nRefs, const int *refs);
