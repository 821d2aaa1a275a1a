// Subdivision of Bézier control nets and bounds of the values a Bézier field takes.
//
// Nets are floats in lattice position order: an edge net holds d + 1 values at a = 0..d; a triangle net
// (d + 1)(d + 2)/2 values at the triangle position of (i, j, k), the weights of vertices 0, 1, 2; a
// quadrilateral net (d + 1)^2 values at a * (d + 1) + b. All arithmetic is single precision.
//
// The split functions store in *out a new malloc'd array (the caller frees it) holding the sub-nets one after
// the other, each in the order of the input net; a degree below 1 prints "no subdivision" and stores null.
//
// The bound functions widen a caller-initialised range: a piece whose control values (convex hull) may leave
// the range adds its corner values, which the field takes, and is split again while depth lasts. The range
// so never exceeds the true range of the field and approaches it as the depth grows.
#pragma once

struct BezierRange {
  float min, max;
};

// Two nets of degree d: a and b weigh the lower and the upper neighbour (a + b = 1 splits at parameter b).
void splitBezierCurve(const float *net, float **out, int d, float a, float b);
// Four nets: quadrants (first, first), (first, second), (second, first), (second, second) in (b, a); the
// first piece along a covers [0, 1 - s] and along b [0, 1 - r].
void splitBezierQuad(const float *net, float **out, int d, float s, float r);
// parts 3 or 4; u, v, w must each lie in [1e-6, 0.999999], otherwise a message and *out untouched.
void splitBezierTriangle(int parts, const float *net, float **out, int d, float u, float v, float w);
// Three nets around P = (u, v, w): (P, V1, V2), (V0, P, V2), (V0, V1, P).
void splitBezierTriangle3(const float *net, float **out, int d, float u, float v, float w);
// Four nets cut at P01 = (u, v, 0) / (u + v), P12 = (0, v, w) / (v + w), P20 = (u, 0, w) / (u + w):
// (V0, P01, P20), (P01, V1, P12), (P20, P12, V2), (P12, P20, P01).
void splitBezierTriangle4(const float *net, float **out, int d, float u, float v, float w);

void boundBezierEdge(const float *net, int d, float a, float b, BezierRange *range, int depth);
void boundBezierTriangle(int parts, const float *net, int d, float u, float v, float w, BezierRange *range,
                         int depth);
void boundBezierQuad(const float *net, int d, float s, float r, BezierRange *range, int depth);
