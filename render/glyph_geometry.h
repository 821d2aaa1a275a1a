// Glyph geometry: the line drawings put over the mesh (metric ellipses and ellipsoids, their principal axes,
// the cross of a matrix value, normal arrows, vector-field arrows), computed on the CPU in double precision
// and stored as floats, ready for upload as GL_LINE_LOOP / GL_LINE_STRIP runs (`first`, `count`) or
// GL_LINES.
//
// Metric data per point: 3 eigenvalues (2-D uses the first two) and 9 numbers e0..e8. In 3-D the principal
// directions are (e0, e1, e2), (e3, e4, e5), (e6, e7, e8). In 2-D the ellipses read the four numbers as the
// columns of a row-major 2x2 matrix, directions (e0, e2) and (e1, e3), while the axes read them as
// consecutive pairs, (e0, e1) and (e2, e3); the two agree for a symmetric matrix. Semi-axes are
// max(0.5 / sqrt(l), 1e-6) in 3-D and max(1 / sqrt(l), 1e-6) in 2-D.
//
// A glyph that cannot be drawn is left out, never drawn with infinite or NaN vertices: a metric whose used
// eigenvalues are not all positive and finite, an arrow of zero direction, and any glyph whose vertices come
// out non-finite. The `first` and `count` runs then cover only the glyphs kept.
//
// Metric glyphs and matrix crosses are mapped into the frame (centre x, y, z, scale) of geometry_pack.h;
// arrows are not (their bases and scale are already in frame units).
#pragma once

#include <vector>

constexpr int LUM_GLYPH_THETA = 30; // divisions of a full turn
constexpr int LUM_GLYPH_PHI = 30;   // divisions of a half turn from pole to pole

// sin and cos of k x 2 pi / n for k = 0..|n| (entry |n| a copy of entry 0; a negative n walks clockwise),
// in two new malloc'd arrays; on allocation failure neither is kept.
void LumCircleTable(double **sinTable, double **cosTable, int n);

struct LumGlyphLines {
  std::vector<float> xyz; // 3 floats per vertex
  std::vector<int> first; // first vertex of each line
  std::vector<int> count; // vertices of each line
  int nbrVertices() const { return static_cast<int>(xyz.size() / 3); }
};

// The ellipse (2-D, one loop of 31 vertices) or the 29 latitude rings of 31 vertices (3-D) of every point.
LumGlyphLines LumMetricEllipsoidLines(int dim, int nbrPoints, const double *points, const double frame[4],
                                      const double *eigenvalues, const double *eigenvectors);
// The 30 meridians of 31 vertices, pole to pole, of one point's ellipsoid (3-D; empty in 2-D).
LumGlyphLines LumMetricMeridianLines(int dim, const double *point, const double frame[4],
                                     const double *eigenvalues, const double *eigenvectors);
// Principal-axis segments: per kept point 2 x dim vertices (minus end, then plus end, per axis).
LumGlyphLines LumMetricAxesLines(int dim, int nbrPoints, const double *points, const double frame[4],
                                 const double *eigenvalues, const double *eigenvectors);
// The cross of a matrix value: p -+ each row (2 x dim vertices, drawn as GL_LINES); empty when not finite.
LumGlyphLines LumMatrixCrossLines(int dim, const double *point, const double frame[4], const double *matrix);
// Normal arrows: per kept arrow 6 vertices (base, shaft end, barb, tip, barb, shaft end), one loop each.
LumGlyphLines LumArrowLines(int nbrArrows, const double *bases, const double *directions, double scale);

struct LumColoredLines {
  std::vector<float> xyz; // 3 floats per vertex
  std::vector<float> rgb; // 3 floats per vertex
  int nbrArrows = 0;      // arrows kept
};

// Vector arrows drawn as GL_LINES: 6 vertices per arrow in 2-D, 10 in 3-D, each with its arrow's colour.
LumColoredLines LumVectorArrowLines(int nbrArrows, const double *bases, int dim, const double *vectors,
                                    const double *colours, double scale);

// A unit vector perpendicular to d, chosen by the first component of d above 1e-6 (then 1e-12) in
// magnitude; false when d offers none (a zero direction).
bool LumArrowPerpendicular(const double d[3], double q[3]);
