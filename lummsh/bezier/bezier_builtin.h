// Built-in Lagrange-to-Bézier conversions of edges, triangles and quadrilaterals of degree 2 to 6.
//
// Each has the LagrangeToBezierKernel contract. The rows are the matching rows of the inverse of the
// collocation matrix A[m][n] (Bernstein function of node n's lattice point at node m's position), built once
// in double from DefaultNodeOrdering on first use and then only read:
// - an edge node's row uses the d + 1 nodes of its edge only (the rows of the degree-d edge), so a node
// shared
//   by two elements gets the same control value from both;
// - an interior node's row is P_I = A_II^-1 (L_I - A_IB P_B), with the vertex and edge control values P_B
//   expanded into their own rows: it reads Lagrange values only, so that no float rounding of an edge control
//   value is amplified into the interior.
// Sums are formed in double over the Lagrange values; each control value is stored once as float.
#pragma once

// Shape is LUM_EDGE, LUM_TRI or LUM_QUA and Degree 2..6 (instantiated for exactly those).
template <int Shape, int Degree>
void lum_BuiltinLagrangeToBezier(int components, const float *in, float *out);
