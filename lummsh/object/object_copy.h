// Object copy and append.
//
// lum_CopyLumObject deep-copies a mesh and its solution fields into a target; lum_AppendObject appends a mesh
// B to a mesh A. Neither takes a status; both return LUM_SUCCESS or LUM_FAILURE.
#pragma once

#include "lummsh/object/mesh_object.h"

// What lum_CopyLumObject copies.
enum LumCopyMod : int {
  LUM_COPY_FULL = 0,           // everything below
  LUM_COPY_WITHOUT_SURFACE = 1 // no corners, triangles or quadrilaterals (their solution lists still come)
};

// Empties the target as lum_FreeObjectArrays does, then copies the dimension, the vertices, the corners,
// edges, triangles, quadrilaterals and volumes of degrees 1 to 4, and the vertex and element solution lists.
// Ridges, normals, single-precision copies, polygon tables, Jacobians, value arrays, corner solutions,
// iteration, time and the viewer's fields are never copied. An unknown mode prints a line and leaves the
// target untouched.
int lum_CopyLumObject(LumObject *source, LumObject *target, int copyMod);

// Appends B to A. With sharedVertices 0, B's vertices follow A's (B's element nodes are shifted by A's vertex
// count) and A's vertex fields are extended field by field with B's fields of the same position; a B without
// vertices appends nothing. With sharedVertices set, B's elements are numbered on A's vertices as they are.
// Every kind's elements are appended with their references; ridges, normals, polygon tables and B's element
// fields are not. Afterwards every field, Jacobian list and value array of A covers all of A's entities:
// values with no source (B's elements, or B's vertices where B has no field of that position and shape) are
// 0. Returns LUM_FAILURE for a null object or when an array cannot be grown (what was appended stays).
int lum_AppendObject(LumObject *a, const LumObject *b, int sharedVertices);
