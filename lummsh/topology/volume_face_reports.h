// Whole-mesh reports over the faces and edges of the degree-1 volume elements.
//
// Diagnostics kept for development: nothing else in the system calls them. Each returns 0, or 2 for a null
// object or status.
#pragma once

#include "lummsh/object/mesh_object.h"

// Reads the face vertices of every element of the types 8, 9, 10, 11 and discards them (a timing probe).
int lum_VisitVolumeFaces(LumObject *object, LumStatus *status);
// The number of distinct edges (vertex pairs) of all elements of the types 8 to 11.
int lum_CountVolumeEdges(LumObject *object, int *count, LumStatus *status);
// Per reference of the degree-1 tetrahedra, ascending: their number, the face-table statistics and the
// number of their distinct vertices.
int lum_PrintTetrahedraByReference(LumObject *object, LumStatus *status);
