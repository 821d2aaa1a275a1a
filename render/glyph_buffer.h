// Glyph records on the GPU: upload (and for some, draw at once) the line drawings of glyph_geometry.h.
//
// The scene window owns the records; the operations here fill them. Records built for the caller to draw
// (`LumBuildMetricEllipsoids`, `LumBuildMetricAxes`, `LumBuildNormalArrows`, `LumBuildVectorArrows`) replace
// their vertex array, buffers and `first`/`count` runs entirely; the caller draws ellipses and rings with
// glMultiDrawArrays(GL_LINE_LOOP, first, count), axes as GL_LINES over 2 x dim vertices per point, normal
// arrows by their runs, vector arrows as GL_LINES with colour attribute 1. The draw-at-once operations
// (`LumDrawMetricGlyph`, `LumDrawMatrixGlyph`, `LumBuildArrowGlyphs`) reuse the record's objects and only
// replace the buffer content. A glyph drawn in every frame is better built once into a record
// (`LumBuildMetricGlyphs`, `LumBuildMatrixCrosses`, `LumBuildNormalArrows`) and drawn from it with
// `LumDrawGlyphBuffer`, which allocates nothing. Every operation does nothing with a null `gl` or record.
#pragma once

#include "render/gl_handles.h"

#include <vector>

class QOpenGLFunctions_4_0_Core;

struct LumGlyphBuffer {
  LumGlVertexArray vao; // attribute 0: 3 floats per vertex
  LumGlBuffer vbo;
  int nbrTheta = 0;       // ellipsoid records: 30 divisions of a turn; arrow records: the arrows
  int nbrPhi = 0;         // ellipsoid records: 30
  std::vector<int> first; // first vertex of each line
  std::vector<int> count; // vertices of each line
  // Runs drawn as GL_LINE_STRIP rather than loops (the meridians of a full ellipsoid).
  std::vector<int> stripFirst, stripCount;
  int nbrVertices = 0; // vertices uploaded by the last build (0 after an init)
};

struct LumColorGlyphBuffer {
  LumGlVertexArray vao; // attribute 0 positions, attribute 1 colours ("VertexColors")
  LumGlBuffer vbo;
  LumGlBuffer vboColor;
};

// A record for one ellipsoid: a buffer of (30 + 1) x (30 - 1) x 36 bytes, no data yet.
void LumInitEllipsoidBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record);
// A record for one cross of up to 6 vertices (72 bytes).
void LumInitLineBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record);
// As LumInitLineBuffer, with the arrow count and runs cleared.
void LumInitArrowBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record);

// Builds and draws the ellipse (2-D) or the rings and meridians (3-D) of one metric.
void LumDrawMetricGlyph(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, const double *point,
                        const double frame[4], const double *eigenvalues, const double *eigenvectors);
void LumBuildMetricEllipsoids(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                              const double *points, const double frame[4], const double *eigenvalues,
                              const double *eigenvectors);
void LumBuildMetricAxes(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                        const double *points, const double frame[4], const double *eigenvalues,
                        const double *eigenvectors);
// Rebuilds the record with the whole glyph of each metric, as LumDrawMetricGlyph draws one: the ellipse in
// 2-D, the rings and (as strips) the meridians in 3-D. Metrics that cannot be drawn are left out.
void LumBuildMetricGlyphs(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                          const double *points, const double frame[4], const double *eigenvalues,
                          const double *eigenvectors);
// Rebuilds the record with the crosses of matrix values (dim x dim numbers per point), drawn as GL_LINES.
void LumBuildMatrixCrosses(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                           const double *points, const double frame[4], const double *matrices);
// Draws what a build left in the record: its loops and strips, or, for a record without runs, its
// vertices as GL_LINES. Binds and unbinds the record's vertex array; the caller sets the program.
void LumDrawGlyphBuffer(QOpenGLFunctions_4_0_Core *gl, const LumGlyphBuffer *record);
// Builds and draws the cross of a matrix value (4 or 9 numbers) at one point.
void LumDrawMatrixGlyph(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, const double *point,
                        const double frame[4], const double *matrix);
// Builds and draws arrows at once. The directions are overwritten with themselves times `scale`.
void LumBuildArrowGlyphs(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int nbrArrows,
                         const double *bases, double *directions, double scale);
// Rebuilds the record with the arrows, for the caller to draw. The directions are scaled as above.
void LumBuildNormalArrows(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int nbrArrows,
                          const double *bases, double *directions, double scale);
// Rebuilds the record with coloured arrows (3 vector components per arrow, scaled in place as above).
void LumBuildVectorArrows(QOpenGLFunctions_4_0_Core *gl, LumColorGlyphBuffer *record, int nbrArrows,
                          const double *bases, int dim, double *vectors, const double *colours, double scale);
