// Cuts by a cylinder: the points at distance `radius` from the line through `centre` along `axis`.
//
// The radial distance of a point P is R = sqrt(|P - O|^2 - ((P - O) . A)^2) with A the axis, taken as a unit
// vector (callers normalise it). Rounding can make the squared distance of a point on the axis slightly
// negative; it is taken as 0 there. A vertex is positive when R - radius > 0, so a vertex on the cylinder
// is negative, and the cut list follows the rules of cut_lists.h (always sequential).
#pragma once

#include "lummsh/object/mesh_object.h"

// The radial distance of vertex v; 0, with a line on the console, for a vertex outside 1..nbrVer.
double lum_ComputeRadialDistance(LumObject *object, int v, const double axis[3], const double centre[3]);
// The radial distance of a point.
double lum_RadialDistanceOfPoint(const double xyz[3], const double axis[3], const double centre[3]);

// The elements of one type crossed by the cylinder, as a CutEntityList; prints the count when it is not 0.
int lum_GetRadialCutEntities(LumObject *object, const double axis[3], const double centre[3], double radius,
                             EntTyp typ, int *nbrCutEnt, int **lstCutEnt, LumStatus *status);
