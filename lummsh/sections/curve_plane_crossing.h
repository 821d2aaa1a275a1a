// Where a curved edge crosses a plane: bisection of its Bézier control polygon by de Casteljau subdivision.
//
// The curve is halved at its parameter middle; the half whose control polygon changes sign (plane values
// >= 0 count as positive) is kept and halved again, until the polygon's own crossing lies close to the
// middle point of the current piece: within 1e-6 of the size of the first control polygon, so that small
// models cut as precisely as large ones. The crossing is that of the polygon's last sign-changing leg. When
// both halves change sign (the curve crosses twice, once on each side of its middle) nothing is chosen.
//
// The parameter record {t0, t1, s}: [t0, t1] is the interval of the current piece (from [0, 1], halved at
// each step) and s the position of the crossing inside the last piece, each leg of its polygon counting
// 1 / n; the crossing's parameter on the whole curve is t0 + (t1 - t0) s.
#pragma once

#include "lummsh/object/mesh_object.h"

// Control points ctrl (n + 1 points of 3 doubles, lattice order: end 0, inner points, end 1). Writes the
// number of sign changes of the first chosen half into *count (0 when neither half changes sign) and, when
// one does, a malloc'd crossing point (3 doubles, freed by the caller) into *point. Returns 0, or 2 when both
// halves change sign (count untouched).
int IntersectBezierEdgePlane(const double *ctrl, int n, const double plane[4], int *count, double **point,
                             double param[3]);

// The same for a curved edge of degree d (1 to 10) whose nodes, in the system's edge order (end 0, end 1,
// inner nodes from end 0), are already control points. count starts at 0; point (3 doubles) is written when
// count >= 1, and param then holds the crossing's parameter from 0 at end 0 to 1 at end 1. Another degree
// is a programming error: the process ends with a message.
int lum_EvaluateInterEdge(LumObject *object, const double plane[4], int d, const double *nodes, int *count,
                          double point[3], double *param, LumStatus *status);
