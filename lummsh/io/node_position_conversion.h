// Conversion of high-order solutions given at other points of the reference element to the default nodes.
//
// The system keeps every HO field as values at the nodes of DefaultNodeOrdering (lattice coordinates / d). A
// file may give them instead at the points listed by a NodesPositions keyword (one line per solution node).
// The conversion replaces the values of every field of the list by the default-node values of the degree-d
// interpolant that takes the given values at the given points: one matrix of the shape functions at the
// given points, inverted once (LAPACK DGETRF, DGETRI), then one matrix-vector product per entity and
// component. Unusable positions (missing values, values outside [0, 1], barycentric sums other than 1, a
// singular matrix) leave the values as read, with a message saying that the default positions are used.
//
// Positions per node: edges 2 and triangles 3 barycentric coordinates, quadrilaterals (u, v), tetrahedra 4
// barycentric, pyramids (x, y, z) with the apex at (0, 0, 1), prisms 3 barycentric and the height,
// hexahedra (u, v, w). Pyramids use the rational basis (x/(1-z))^a (y/(1-z))^b (1-z)^c, defined for the
// degrees 1 to 4 and continued at the apex by its limit along the axis; other degrees keep their values.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>

// Converts the records from `head` to the end of the list with the positions of keyword `code` (163 to 190)
// of the open file, or leaves them all as they are.
void ConvertHONodesPositions(int64_t file, int code, LumSolution *head);
// The same, only when the head's degree is 1 to 10.
void ConvertHONodesPositionsChecked(int64_t file, int code, LumSolution *head);

// The value at `coords` of the Lagrange shape function of default node `node` (from 0) of the element kind of
// positions keyword `code` at `degree` (1 to 10); 0.0 for a code, degree or node outside the tables.
// Pyramids have none: a message and 1.0.
double LagrangeShapeFunction(int code, int degree, int node, const double *coords);

// Converts with positions given in memory: n x c values, c the coordinates per node of the keyword's kind.
// The file form reads them and calls this.
void ConvertNodeValues(int code, const double *positions, LumSolution *head);
