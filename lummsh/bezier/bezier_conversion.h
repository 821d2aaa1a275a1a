// Lagrange-to-Bézier conversion of per-node fields.
//
// A field is node count x components floats, node-major (node k, component c at k * components + c):
// node coordinates (3 components) or a scalar field (1 component). Element node lists are 0-based node
// indices in DefaultNodeOrdering (vertices, edge, face, interior nodes). LagrangeToBezier rewrites, in place,
// every non-vertex node that some element lists with its Bézier control value: the values that make the
// Bernstein polynomial of the element interpolate the Lagrange values at the equispaced nodes. Vertex values
// are control values already and never change.
//
// One conversion is chosen per call from (degree, nodes per element): the nodes per element tell the kind
// apart at a given degree (10 nodes is a degree-3 triangle but a degree-2 tetrahedron). Each conversion has
// the LagrangeToBezierKernel signature: the built-in rows for edges, triangles and quadrilaterals of degree
// 2 to 6 and the generated kernels for the rest; one table lists them all (bezier_dispatch.cpp).
//
// Shared nodes are converted once: every element reads Lagrange values only, and a node listed by several
// elements keeps the value of the first of them in list order. Kinds whose rows are local (below) are
// converted in place with one bit of work per node; the others through a scratch copy of the field. On a
// conforming mesh every element computes the same value for a shared node, since the row of an edge or face
// node uses only that edge or face.
#pragma once

#include "lummsh/core/core.h"

// Converts `values` in place. Degree 1 leaves the field unchanged. Volume kinds of degree 7 to 10 print a
// warning and leave it unchanged. A degree outside 1..10, or a (degree, nodes per element) pair without a
// conversion, prints its error and returns LUM_FAILURE with the field unchanged.
// A node index outside 0..nbrNod-1 or a failed allocation prints an error, leaves the field unchanged and
// returns LUM_FAILURE; every other case returns LUM_SUCCESS.
int LagrangeToBezier(int nbrNod, int degree, float *values, int components, int nbrElt, const int *eltNod,
                     int nodPerElt);

struct LumBezierWork;
struct LumBezierScan;

// One conversion of the dispatch table.
struct LumBezierConversion {
  int shape;                                                             // LumShape
  int degree;                                                            // 2..10
  LagrangeToBezierKernel kernel;                                         // one element
  void (*batch)(int components, int count, const float *in, float *out); // consecutive elements
  void (*sweep)(const LumBezierWork &work); // the element loop at this kind's node count (bezier_sweep.h)
  bool (*scan)(LumBezierScan &scan);        // the check of the element lists, at the same count
};

// True when every non-vertex row of the kind's conversion reads only the vertices and its own node (the
// degree-2 edge, triangle and tetrahedron, whose only other nodes are edge midpoints): such a field is
// converted in place, since a node converted by an earlier element changes no other row of a later one.
bool lum_BezierRowsAreLocal(int shape, int degree);

// The whole table, `count` entries.
const LumBezierConversion *lum_BezierConversions(int *count);
// The element shape of `nodPerElt` nodes at `degree` (2..10), or -1 when no shape has that many nodes.
int lum_BezierShapeOf(int degree, int nodPerElt);
// The conversion of a shape and degree, or null when there is none (yet).
const LumBezierConversion *lum_BezierConversionOf(int shape, int degree);
