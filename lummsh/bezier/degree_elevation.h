// Bézier degree elevation of triangle and quadrilateral coefficients.
//
// A coefficient array of one element holds one double per control point, in the element's node order
// (DefaultNodeOrdering); the control point at lattice point p of degree d is read at LatticeNodeIndex[p].
// Elevation rewrites the coefficients of degree d1 as those of degree d2 > d1 that describe the same
// polynomial, in place: the array must have room for the count of degree d2. Targets above degree 10, which
// have no lattice tables, and negative degrees are left alone.
#pragma once

#include "lummsh/core/core.h"

// Dispatches triangles (5, 13, 20, 27) and quadrilaterals (7, 14, 21, 28); does nothing when d1 >= d2 or
// for another kind. The kind only selects the routine: the degrees are the caller's.
void lum_ElevateDegree(EntTyp typ, int d1, int d2, double *coefficients);
void lum_ElevateDegreeTri(int d1, int d2, double *coefficients);
void lum_ElevateDegreeQua(int d1, int d2, double *coefficients);

// A zeroed array of n + 1 blocks of the coefficient count of a triangle or quadrilateral kind at degree d
// (caller frees). A degree outside 0..10 writes "wrong degree in input\n" on the error stream and gives null;
// another kind gives an allocation that holds no values.
double *lum_NewCoefficientArray(int d, EntTyp typ, int n);
