// Shape quality of straight tetrahedra, isotropic or measured in a metric.
//
// The quality is c * S^(3/2) / (6V): S the sum of the squared edge lengths, 6V the signed volume times six,
// c = 1/(12 sqrt 3) so that the regular tetrahedron scores 1; it grows as the shape degrades. A tetrahedron
// whose measured volume is almost zero or negative scores 0. "Almost zero" is relative to the element's
// size: 6V at most 1e-12 * L^3, L^2 being the mean squared edge length (for edges near 1 this is the
// absolute 1e-12), so that a tiny well-shaped element keeps its quality.
#pragma once

#include "lummsh/object/mesh_object.h"

// The double nearest to 1/(12 sqrt 3) = 1/sqrt 432.
constexpr double LUM_TET_QUALITY_CONSTANT = 0.048112522432468816;
// The measured volume (six times the volume) below which a unit-size tetrahedron counts as flat.
constexpr double LUM_TET_VOLUME_THRESHOLD = 1e-12;

// The isotropic quality of the tetrahedron p0 p1 p2 p3 (x, y, z of each, in node order).
double TetQuality(const double points[12]);
// The quality measured in the mean of the four vertex metrics (six values m11 m12 m13 m22 m23 m33 each).
double TetQualityInMetric(const double points[12], const double metrics[24]);

// Computes the quality of every tetrahedron (EntTyp 8) into a new malloc'd array of nTet + 1 doubles
// (entry 0 unused), makes it the tetrahedra's value array of the mesh (the array it replaces is freed) and
// stores its address in *result; the mesh owns it. A vertex Metric field of a 3-D mesh is used first, else a
// tetrahedra Metric field (one metric per tetrahedron, or one per node), else none. Prints the metric
// choice and the shortest and longest edge. *result is null when the array cannot be allocated.
void lum_ComputeQualityOfTetrahedra(LumObject *mesh, double **result);
