// Length and colour rules of the viewer's glyphs: plain functions of numbers, without OpenGL, so that the
// builders (viewer_glyphs.cpp) and the drawing hooks only place what these decide.
//
// Three arrow sets share one rule shape. Each set has its modes; a mode either divides the vector by a
// divisor (left as it is when the divisor is at or below the set's threshold) or makes it a unit vector
// (left as it is when its length is at or below the threshold) and multiplies it by a local length times
// the scene scale. A degenerate vector is never divided by zero: it keeps its raw value, and the glyph
// functions leave a zero arrow out.
//
// | set            | mode 0                                   | mode 1                                      |
// mode 2            |
// |----------------|------------------------------------------|---------------------------------------------|-------------------|
// | vector field   | divisor m * 10000 / slider (1e-8)        | divisor hi * 1000 / slider, float (1e-8)    |
// unit (1e-8) x len | | element normal | divisor m * 100 / slider (1e-12)         | unit (1e-12) x first-edge
// length            |                   | | vertex normal  | divisor 1000 / slider (1e-8)             | unit
// (1e-8) x edge length at the vertex     |                   |
//
// m is the vector's length, hi the upper value of the solution palette.
#pragma once

struct LumColormap;

enum class LumArrowSet { VectorField, ElementNormal, VertexNormal };

// What a mode may read besides the vector.
struct LumArrowScale {
  int slider = 50;         // the set's size slider
  double upper = 0;        // upper value of the solution palette (vector field, mode 1)
  double length = 0;       // edge length at the arrow (the unit modes)
  double sceneScale = 1.0; // the window's scene scale (the unit modes)
};

// The direction of an arrow of `set` for vector v; false for a mode the set does not know (d = v then).
bool lumArrowDirection(LumArrowSet set, int mode, const double v[3], const LumArrowScale &scale, double d[3]);

// The place of magnitude m on the palette range: 0 at or below lo, 1 at or above hi, else |(m - lo)/(hi -
// lo)|. A magnitude that is not a number gives 0.
double lumArrowColourParameter(double m, double lo, double hi);
// The colour at parameter t (clamped to 0..1) of `map`: linear between the two neighbouring colours.
void lumColourOnMap(const LumColormap &map, double t, double rgb[3]);

// The sum over k = 1..q-2 of (Pk - P0) x (Pk+1 - P0) over the q points P (3 doubles each): twice the
// area-weighted normal of a planar polygon, pointing to the side from which its points turn anticlockwise.
void lumPolygonNormal(int q, const double *const *points, double n[3]);

// The eigen decomposition of one metric (3 values in 2-D, 6 in 3-D) divided by `divisor`: eigenvalues in
// the first dim slots of `values` (the rest 0) and eigenvectors in the first dim * dim slots of `vectors`
// (the rest 0). False when the metric cannot be drawn: not finite, not decomposed, or not positive definite.
bool lumMetricEigen(int dim, const double *metric, double divisor, double values[3], double vectors[9]);
