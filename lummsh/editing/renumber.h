// Renumbering of the vertices of a LumObject.
//
// A renumbering from nOld to nNew vertices is given by old2new (nOld + 1 ints: the new number 1..nNew of
// each old vertex; several old vertices may share one), new2old (nNew + 1 ints: the old vertex whose
// coordinates, reference and field values new vertex i takes), and copies of the old coordinates (3 per
// vertex, vertex v at 3v) and references (1-based). The four arrays stay the caller's; the coordinates and
// references may be the object's own arrays, since they are read before the object's arrays are released.
//
// Everything that follows the vertices is carried: coordinates (double and single precision), references,
// coordinates saved before a warp, every vertex field, and every array holding vertex numbers (corners,
// the node lists of every element kind, normal-at-vertex pairs, boundary and inner polygons). A node
// outside 1..nOld becomes 0, so that lum_RemoveInvalidElements drops its element. A vertex field of unknown
// kind is left as it was, with a warning.
#pragma once

#include "lummsh/object/mesh_object.h"

// 0, or 2 for a null object or when memory runs out (the object is then left as it was, or with the
// vertex fields not yet carried unchanged).
int lum_RenumberVertices(LumObject *object, int nNew, const double *oldCrd, const int *old2new,
                         const int *new2old, const int *oldRef);
