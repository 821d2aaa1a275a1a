// Evaluation of Bézier fields on the reference element of every kind.
//
// The control values are floats in the element's node order (DefaultNodeOrdering), as LagrangeToBezier
// leaves them; LatticeNodeIndex maps each lattice point to its node. The evaluators gather the values by
// lattice point, then reduce them with de Casteljau steps in double precision, in place, on at most
// (d + 1)^3 doubles taken from the heap.
//
// Parameters, each going with the lattice coordinate of the same rank: edge t; quadrilateral (u, v) and
// hexahedron (u, v, w) in [0, 1]; triangle (u, v, w) and tetrahedron (u, v, w, t) barycentric weights of the
// vertices; prism (u1, u2, u3) barycentric in the triangle and z from the bottom (0) to the top (1); pyramid
// (u, v) on the base and w from the base (0) to the apex (1).
//
// Degrees 0 to 10 (degree 0 returns the single control value); the triangle accepts degree 1 only. A degree
// out of range, or tetrahedron or prism weights whose sum is off 1 by more than 1e-4, print their error and
// return NaN.
#pragma once

double lum_EvaluateValueOnEdge(const float *ctrl, int degree, double t);
double lum_EvaluateValueOnQuadrilateral(const float *ctrl, int degree, double u, double v);
double lum_EvaluateValueOnHexahedra(const float *ctrl, int degree, double u, double v, double w);
// Prints its progress lines "Init de lum_EvaluateValueOnTriangle " and the barycentric coordinates.
double lum_EvaluateValueOnTriangle(const float *ctrl, int degree, double u, double v, double w);
double lum_EvaluateValueOnTetrahedra(const float *ctrl, int degree, double u, double v, double w, double t);
double lum_EvaluateValueOnPrism(const float *ctrl, int degree, double u1, double u2, double u3, double z);
double lum_EvaluateValueOnPyramid(const float *ctrl, int degree, double u, double v, double w);

// n! in 32-bit arithmetic (exact up to 12); a negative n prints "No negative factorial !" and gives 0.
int factorial(int n);
// x^n in single precision; a negative n gives (1/x)^-n.
float powerN(float x, int n);
