// The signature shared by every Lagrange-to-Bézier conversion kernel.
//
// `in` and `out` are distinct arrays of nodes x components floats, node-major (node k, component c at
// k * components + c), nodes in DefaultNodeOrdering. The kernel copies the vertices and writes every other
// node's Bézier control value; it reads only `in` and what it already wrote to `out`, and keeps no state.
#pragma once

typedef void (*LagrangeToBezierKernel)(int components, const float *in, float *out);
