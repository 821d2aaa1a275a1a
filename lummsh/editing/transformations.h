// Rigid and affine changes of the vertex coordinates, and arithmetic on one vertex solution.
//
// A rotation turns every vertex p into R (p - centre) + centre, R the matrix of the angle about the axis
// (taken as passed: a non-unit axis gives a matrix that is no rotation). Vertex fields follow as the
// quantities they are: vectors turn as v -> R v (no centre), metrics as M -> R M R^T, scalars and full
// matrices stay. A 2-D object's fields turn with the upper-left 2 x 2 block of R when the axis is the z axis;
// about another axis they stay, with a line printed once per field.
#pragma once

#include "lummsh/object/mesh_object.h"

// 0; 2 for a null object, a missing coordinate array or an axis shorter than 1e-8.
// The length of `axis`, and in `unit` the axis divided by it. Both are taken after dividing by the largest
// component, so that no square overflows or underflows (an axis of 1e308 components keeps its direction).
// 0, with `unit` left alone, for a zero or non-finite axis.
double lum_UnitAxis(const double axis[3], double unit[3]);
int lum_RotateObject(LumObject *obj, const double axis[3], const double centre[3], double angle);
// 0; 2 for a null object or no coordinate array.
int lum_ScaleMesh(LumObject *obj, double sx, double sy, double sz);
int lum_TranslateMesh(LumObject *obj, double tx, double ty, double tz);
// Dimension 2: axis 1 maps (x, y, z) to (y, z, 0), axis 2 to (x, z, 0), any other axis to (x, y, 0).
int lum_RemoveAxis(LumObject *obj, int axis);
// Dimension 3: axis 1 maps (x, y, z) to (0, x, y), axis 2 to (x, 0, y), axis 3 to (x, y, 0).
int lum_AddAxis(LumObject *obj, int axis);
// On every component of the i-th vertex field (from 1): v * factor, v - value, (v - shift) * factor. 2 for
// a null object or a field that does not exist or has no known kind.
int lum_ScaleVertexSolution(LumObject *obj, int i, double factor, LumStatus *status);
int lum_SubtractVertexSolution(LumObject *obj, int i, double value, LumStatus *status);
int lum_SubtractAndScaleVertexSolution(LumObject *obj, int i, double shift, double factor, LumStatus *status);

// Degrees to radians (pi / 180), for the tools' "-angle" options.
double DegreesToRadians(double degrees);
