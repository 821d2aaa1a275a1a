// The scalar per vertex that iso-levels are taken of.
//
// A vertex field (solution kind 100) reduces to one value per vertex: a scalar field to its values, a vector
// field to the vector's length, a metric or matrix field to its determinant. Value v is at index v (1-based).
#pragma once

#include "lummsh/object/mesh_object.h"

// The scalars of the field-th vertex solution (from 1). Null, with nothing read, for a missing field (the
// status holds the access message), for a field whose entity count is not the vertex count (the line
// "error invalid number of solution: %d != %d \n" on the console) and for a field kind outside 1 to 4.
// *owned tells whether the array is a new one that the caller frees, or the field's own.
const double *lum_GetIsoScalars(LumObject *object, int field, bool *owned, LumStatus *status);
