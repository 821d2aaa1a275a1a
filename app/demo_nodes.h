// Node values of the demo fields: the analytic field cos(pi r) sampled at the Lagrange nodes of a triangle
// or quadrilateral, r being the distance to the first corner in the x-y plane.
#pragma once

#include <vector>

// One value per node of the degree-d lattice (d = 1 to 10) of a triangle (3 corners) or a quadrilateral (4
// corners), in the elements' default node order: corners, edge nodes, then the interior recursively.
// `corners` holds 3 doubles per corner. Empty for another corner count or degree.
std::vector<double> demoNodes(const double *corners, int nbrCorners, int degree);

// The position of node `node` of the degree-d lattice of a triangle or quadrilateral with these corners
// (barycentric for a triangle, bilinear for a quadrilateral), written to `point`.
void demoNodePosition(const double *corners, int nbrCorners, int degree, int node, double point[3]);
