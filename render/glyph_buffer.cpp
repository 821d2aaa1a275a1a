/*
 * Uploads the line drawings of the glyph geometry functions into vertex array and buffer records,
 * with positions as attribute 0. The init functions allocate fixed-size buffers with no data. The
 * draw-at-once functions overwrite those buffers and draw immediately. The build functions replace
 * the objects through rebuild and leave runs for LumDrawGlyphBuffer: `first`/`count` are drawn as
 * loops, `stripFirst`/`stripCount` as strips, and a record without runs as GL_LINES. The arrow
 * functions multiply the caller's direction arrays by `scale` after the geometry has been
 * generated.
 */
#include "render/glyph_buffer.h"

#include "render/glyph_geometry.h"

#include <QOpenGLFunctions_4_0_Core>

namespace {
// A new vertex array over a new buffer of `bytes` (with `data` or none), attribute 0 = 3 floats.
void makePositions(QOpenGLFunctions_4_0_Core *gl, LumGlVertexArray &vao, LumGlBuffer &vbo, const void *data,
                   long long bytes, GLenum usage) {
  gl->glBindBuffer(GL_ARRAY_BUFFER, vbo.create(gl));
  gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
  // The buffer is bound before the vertex array is created, because glVertexAttribPointer records
  // the buffer bound to GL_ARRAY_BUFFER into the vertex array. With null `data`, storage of
  // `bytes` is allocated uninitialised.
  gl->glBindVertexArray(vao.create(gl));
  gl->glEnableVertexAttribArray(0);
  gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  gl->glBindVertexArray(0);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void rebuild(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, LumGlyphLines &&lines) {
  // The old objects are released first, so each rebuild creates new names. The strip runs are
  // emptied here, so callers that need strips must set them after this call.
  record->vao.release();
  record->vbo.release();
  record->first = std::move(lines.first);
  record->count = std::move(lines.count);
  record->stripFirst.clear();
  record->stripCount.clear();
  record->nbrVertices = lines.nbrVertices();
  makePositions(gl, record->vao, record->vbo, lines.xyz.data(),
                static_cast<long long>(lines.xyz.size() * sizeof(float)), GL_STATIC_DRAW);
}

// Replaces the record's buffer content and draws the runs of `lines` as `mode`.
void drawRuns(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, const LumGlyphLines &lines,
              GLenum mode) {
  // With no runs, nothing is drawn and the buffer is left untouched. Otherwise glBufferData
  // re-specifies the storage at the new size, which may exceed the size the init call allocated.
  if (lines.first.empty()) return;
  gl->glBindVertexArray(record->vao.get());
  gl->glBindBuffer(GL_ARRAY_BUFFER, record->vbo.get());
  gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.xyz.size() * sizeof(float)),
                   lines.xyz.data(), GL_STATIC_DRAW);
  gl->glMultiDrawArrays(mode, lines.first.data(), lines.count.data(),
                        static_cast<GLsizei>(lines.first.size()));
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glBindVertexArray(0);
}

// Writes `lines` at the start of the record's fixed-size buffer and draws them as one `mode` run.
void drawInPlace(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, const LumGlyphLines &lines,
                 GLenum mode, long long capacity) {
  const long long bytes = static_cast<long long>(lines.xyz.size() * sizeof(float));
  // Content that is empty or larger than the fixed buffer is silently skipped. A 72-byte line
  // record holds 6 vertices of 12 bytes, so 7 vertices (84 bytes) draw nothing. glBufferSubData
  // keeps the existing storage.
  if (bytes == 0 || bytes > capacity) return;
  gl->glBindVertexArray(record->vao.get());
  gl->glBindBuffer(GL_ARRAY_BUFFER, record->vbo.get());
  gl->glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lines.xyz.data());
  // All vertices are drawn as one run, whatever `lines.first` holds.
  gl->glDrawArrays(mode, 0, lines.nbrVertices());
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glBindVertexArray(0);
}

void scaleInPlace(double *values, int n, double scale) {
  if (!values) return;
  // Three components are scaled per item: n = 2 scales 6 values, and n ≤ 0 changes nothing.
  for (long i = 0; i < 3L * n; i++) values[i] *= scale;
}

// Appends `more` to `lines`, its runs shifted past the vertices already there; with `runs` null its runs
// are dropped (a GL_LINES set), else they go to `runs` (first, then count).
void append(LumGlyphLines &lines, const LumGlyphLines &more, std::vector<int> *runFirst,
            std::vector<int> *runCount) {
  // The shift is taken before the insert. If `lines` already holds 10 vertices, a run of `more`
  // starting at 0 is stored as starting at 10. Only the run vectors passed in are extended, never
  // `lines.first`.
  const int shift = lines.nbrVertices();
  lines.xyz.insert(lines.xyz.end(), more.xyz.begin(), more.xyz.end());
  if (!runFirst) return;
  for (size_t i = 0; i < more.first.size(); i++) {
    runFirst->push_back(more.first[i] + shift);
    runCount->push_back(more.count[i]);
  }
}

void clearRuns(LumGlyphBuffer *record) {
  record->first.clear();
  record->count.clear();
  record->stripFirst.clear();
  record->stripCount.clear();
  record->nbrVertices = 0;
}

constexpr long long kEllipsoidBytes = (LUM_GLYPH_THETA + 1) * (LUM_GLYPH_PHI - 1) * 36;
constexpr long long kLineBytes = 72;
} // namespace

void LumInitEllipsoidBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record) {
  if (!gl || !record) return;
  record->nbrTheta = LUM_GLYPH_THETA;
  record->nbrPhi = LUM_GLYPH_PHI;
  clearRuns(record);
  // nbrVertices is 0 after an init, so LumDrawGlyphBuffer draws nothing until a build fills the
  // record.
  makePositions(gl, record->vao, record->vbo, nullptr, kEllipsoidBytes, GL_DYNAMIC_DRAW);
}

void LumInitLineBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record) {
  if (!gl || !record) return;
  clearRuns(record);
  makePositions(gl, record->vao, record->vbo, nullptr, kLineBytes, GL_DYNAMIC_DRAW);
}

void LumInitArrowBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record) {
  if (!gl || !record) return;
  // Only nbrTheta is reset; nbrPhi keeps its earlier value.
  record->nbrTheta = 0;
  LumInitLineBuffer(gl, record);
}

void LumDrawMetricGlyph(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, const double *point,
                        const double frame[4], const double *eigenvalues, const double *eigenvectors) {
  // A vertex array from an init is required. The eigen pointers are passed on unchecked.
  if (!gl || !record || !record->vao || !point) return;
  const LumGlyphLines outline = LumMetricEllipsoidLines(dim, 1, point, frame, eigenvalues, eigenvectors);
  if (dim == 2) {
    drawInPlace(gl, record, outline, GL_LINE_LOOP, kEllipsoidBytes);
    return;
  }
  // In 3-D the buffer storage is re-specified twice per call, first with the rings and then with
  // the meridians, so the buffer ends up holding the meridians.
  drawRuns(gl, record, outline, GL_LINE_LOOP);
  drawRuns(gl, record, LumMetricMeridianLines(dim, point, frame, eigenvalues, eigenvectors), GL_LINE_STRIP);
}

void LumBuildMetricEllipsoids(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                              const double *points, const double frame[4], const double *eigenvalues,
                              const double *eigenvectors) {
  if (!gl || !record) return;
  rebuild(gl, record, LumMetricEllipsoidLines(dim, nbrPoints, points, frame, eigenvalues, eigenvectors));
}

void LumBuildMetricAxes(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                        const double *points, const double frame[4], const double *eigenvalues,
                        const double *eigenvectors) {
  if (!gl || !record) return;
  // The runs that rebuild copied are cleared, so LumDrawGlyphBuffer takes the GL_LINES path over
  // nbrVertices.
  rebuild(gl, record, LumMetricAxesLines(dim, nbrPoints, points, frame, eigenvalues, eigenvectors));
  // Axes are drawn as plain GL_LINES: no runs.
  record->first.clear();
  record->count.clear();
}

void LumBuildMetricGlyphs(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                          const double *points, const double frame[4], const double *eigenvalues,
                          const double *eigenvectors) {
  if (!gl || !record) return;
  LumGlyphLines lines = LumMetricEllipsoidLines(dim, nbrPoints, points, frame, eigenvalues, eigenvectors);
  std::vector<int> stripFirst, stripCount;
  // Meridians are added only for dim 3 with non-null points. Per point they read 3 coordinates, 3
  // eigenvalues and 9 eigenvector entries, appended after the ellipsoid vertices.
  for (int i = 0; dim == 3 && points && i < nbrPoints; i++)
    append(lines,
           LumMetricMeridianLines(dim, points + 3 * static_cast<size_t>(i), frame, eigenvalues + 3 * i,
                                  eigenvectors + 9 * i),
           &stripFirst, &stripCount);
  rebuild(gl, record, std::move(lines));
  // These are set after rebuild because rebuild empties the strip vectors.
  record->stripFirst = std::move(stripFirst);
  record->stripCount = std::move(stripCount);
}

void LumBuildMatrixCrosses(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, int nbrPoints,
                           const double *points, const double frame[4], const double *matrices) {
  if (!gl || !record) return;
  LumGlyphLines lines;
  // Any dim other than 2 reads 9 numbers per matrix.
  const int size = dim == 2 ? 4 : 9;
  for (int i = 0; points && matrices && i < nbrPoints; i++)
    append(lines,
           LumMatrixCrossLines(dim, points + 3 * static_cast<size_t>(i), frame,
                               matrices + size * static_cast<size_t>(i)),
           nullptr, nullptr);
  rebuild(gl, record, std::move(lines));
}

void LumDrawGlyphBuffer(QOpenGLFunctions_4_0_Core *gl, const LumGlyphBuffer *record) {
  if (!gl || !record || !record->vao || record->nbrVertices <= 0) return;
  gl->glBindVertexArray(record->vao.get());
  // The GL_LINES path is taken only when both run sets are empty. A record with loops and strips
  // draws both.
  if (record->first.empty() && record->stripFirst.empty()) gl->glDrawArrays(GL_LINES, 0, record->nbrVertices);
  if (!record->first.empty())
    gl->glMultiDrawArrays(GL_LINE_LOOP, record->first.data(), record->count.data(),
                          static_cast<GLsizei>(record->first.size()));
  if (!record->stripFirst.empty())
    gl->glMultiDrawArrays(GL_LINE_STRIP, record->stripFirst.data(), record->stripCount.data(),
                          static_cast<GLsizei>(record->stripFirst.size()));
  gl->glBindVertexArray(0);
}

void LumDrawMatrixGlyph(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int dim, const double *point,
                        const double frame[4], const double *matrix) {
  if (!gl || !record || !record->vao || !point || !matrix) return;
  drawInPlace(gl, record, LumMatrixCrossLines(dim, point, frame, matrix), GL_LINES, kLineBytes);
}

void LumBuildArrowGlyphs(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int nbrArrows,
                         const double *bases, double *directions, double scale) {
  if (!gl || !record || !record->vao) return;
  drawRuns(gl, record, LumArrowLines(nbrArrows, bases, directions, scale), GL_LINE_LOOP);
  // The arrows were built from the unscaled directions; only afterwards is the caller's array
  // scaled. Calling twice with the same array compounds the scale, for example 2 then 2 gives 4.
  scaleInPlace(directions, nbrArrows, scale);
}

void LumBuildNormalArrows(QOpenGLFunctions_4_0_Core *gl, LumGlyphBuffer *record, int nbrArrows,
                          const double *bases, double *directions, double scale) {
  if (!gl || !record) return;
  // For arrow records, nbrTheta holds the arrow count.
  record->nbrTheta = nbrArrows;
  rebuild(gl, record, LumArrowLines(nbrArrows, bases, directions, scale));
  scaleInPlace(directions, nbrArrows, scale);
}

void LumBuildVectorArrows(QOpenGLFunctions_4_0_Core *gl, LumColorGlyphBuffer *record, int nbrArrows,
                          const double *bases, int dim, double *vectors, const double *colours,
                          double scale) {
  if (!gl || !record) return;
  const LumColoredLines arrows = LumVectorArrowLines(nbrArrows, bases, dim, vectors, colours, scale);
  scaleInPlace(vectors, nbrArrows, scale);
  record->vao.release();
  gl->glBindBuffer(GL_ARRAY_BUFFER, record->vboColor.create(gl));
  gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(arrows.rgb.size() * sizeof(float)),
                   arrows.rgb.data(), GL_STATIC_DRAW);
  makePositions(gl, record->vao, record->vbo, arrows.xyz.data(),
                static_cast<long long>(arrows.xyz.size() * sizeof(float)), GL_STATIC_DRAW);
  gl->glBindVertexArray(record->vao.get());
  // makePositions unbinds GL_ARRAY_BUFFER, so the colour buffer is bound again here to attach
  // attribute 1, three tightly packed floats, to the new vertex array.
  gl->glBindBuffer(GL_ARRAY_BUFFER, record->vboColor.get());
  gl->glEnableVertexAttribArray(1);
  gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  gl->glBindVertexArray(0);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}
