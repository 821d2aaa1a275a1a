// The glyph sets the scene window draws from its buffers: metric glyphs and vector arrows at the displayed
// vertices, normal arrows of the visible surface elements and of the stored vertex normals.
//
// The frame calls a builder once after its set's built flag is cleared, so a build may allocate freely;
// the drawing (viewer_overlays_gl.cpp) only binds the buffer. The builders decide where the glyphs go and
// how long they are (glyph_rules.h); the glyph functions of the rendering layer turn that into lines and
// leave out what cannot be drawn.
#include "viewer/mesh_viewer.h"

#include "viewer/glyph_rules.h"
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/validity/validity.h"
#include "render/colormaps.h"
#include "render/glyph_buffer.h"
#include "render/glyph_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// v in the scene frame of the window: (v - box centre) x scene scale.
void toSceneFrame(const double *p, const double centre[3], double scale, double *out) {
  // Example: with box centre (1, 2, 3) and scene scale 0.5, the point (3, 2, 1) lands at (1, 0,
  // -1).
  for (int c = 0; c < 3; c++) out[c] = (p[c] - centre[c]) * scale;
}
} // namespace

// Returns a VertexField whose values stay null in every refused case: no mesh, an index below 1, a
// list shorter than the index, a record without values, of another field type, of another vertex
// count or of another dimension. Only the last two print, and only when `report` is set.
LumMeshViewer::VertexField LumMeshViewer::displayedVertexField(int fieldTyp, bool report) {
  VertexField field;
  if (!mesh || vertexFieldIndex < 1) return field;
  LumSolution **list = lum_SolutionListOfTyp(mesh, LUM_SOL_VER);
  const LumSolution *record = list ? *list : nullptr;
  // The index is 1-based on the vertex-solution list: index 1 is its head, and index 3 is reached
  // by following `next` twice.
  for (int i = 1; record && i < vertexFieldIndex; i++) record = record->next;
  if (!record || !record->values || record->fieldTyp != fieldTyp) return field;
  LumStatus status{};
  int nbrVer = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  // Values are read vertex by vertex up to the last one: a field of another size or dimension would be
  // read past its end.
  if (record->nbrEnt != nbrVer) {
    if (report) lum_Printf("error invalid number of solution: %d != %d \n", record->nbrEnt, nbrVer);
    return field;
  }
  if (record->dim != mesh->dim) {
    if (report) lum_Printf("Invalid solution dimension %d should be %d \n", record->dim, mesh->dim);
    return field;
  }
  field.values = record->values;
  // The stride is the number of doubles per vertex, with nbrNod 0 counted as 1. Callers step to a
  // vertex by its 1-based number times the stride, so the block at index 0 is never read.
  field.stride = lum_GetSolutionSize(record->dim, fieldTyp, record->nbrNod > 0 ? record->nbrNod : 1);
  return field;
}

// Lists the displayed vertices only when there is no list yet, and prints the count only when it
// has just been computed.
void LumMeshViewer::ensureDisplayedVertices(const char *countFormat) {
  if (mesh->nbrVerDisplay > 0 && mesh->lstVerDisplay) return;
  computeDisplayedVertices();
  lum_Printf(countFormat, mesh->nbrVerDisplay);
}

// A matrix field in force takes precedence over a metric field. It is drawn as crosses through
// uploadMatrixCrosses, so it does not need metricGlyphBuffer, which is checked only after it.
void LumMeshViewer::buildMetricGlyphs() {
  if (!renderOptions.MetOn || !mesh) return;
  if (const VertexField matrices = displayedVertexField(LUM_MATRIX, true); matrices.values) {
    buildMatrixCrosses(matrices);
    return;
  }
  if (!metricGlyphBuffer) return;
  const VertexField field = displayedVertexField(LUM_METRIC, true);
  if (!field.values) return;
  if (!solutionAttached) solutionAttached = true;
  ensureDisplayedVertices("  %d metrix vertices to display \n");
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  const int dim = mesh->dim == 2 ? 2 : 3;
  std::vector<double> values, vectors, points;
  const int listed = mesh->nbrVerDisplay;
  values.reserve(3 * static_cast<size_t>(listed));
  vectors.reserve(9 * static_cast<size_t>(listed));
  points.reserve(3 * static_cast<size_t>(listed));
  int refused = 0, firstRefused = 0;
  // The three arrays stay parallel, growing by 3 eigenvalues, 9 eigenvector entries and 3
  // coordinates for each kept vertex. That is why n = points / 3 indexes all of them. Vertices out
  // of range, or any vertex when no coordinates exist, are skipped without being counted.
  for (int i = 0; i < listed; i++) {
    const int v = mesh->lstVerDisplay[i];
    if (v < 1 || v > nbrVer || !xyz) continue;
    double val[3], vec[9];
    if (!lumMetricEigen(dim, field.values + static_cast<size_t>(v) * field.stride, glyphSizeFactor, val,
                        vec)) {
      // The post-increment tests the old count, so firstRefused is set on the first refusal only.
      if (!refused++) firstRefused = v;
      continue;
    }
    values.insert(values.end(), val, val + 3);
    vectors.insert(vectors.end(), vec, vec + 9);
    points.insert(points.end(), xyz + 3 * static_cast<size_t>(v), xyz + 3 * static_cast<size_t>(v) + 3);
  }
  if (refused)
    lum_Printf("  %d metrics not positive definite (first at vertex %d): not drawn \n", refused,
               firstRefused);
  // The builders receive the box centre and scene scale packed together, the same values
  // toSceneFrame uses for the arrows.
  const double frame[4] = {boxCenter[0], boxCenter[1], boxCenter[2], scale};
  const int n = static_cast<int>(points.size() / 3);
  // The ellipsoid option chooses ellipsoids; otherwise the principal axes are drawn.
  if (renderOptions.EllipsMetOn)
    LumBuildMetricEllipsoids(gl, metricGlyphBuffer.get(), dim, n, points.data(), frame, values.data(),
                             vectors.data());
  else
    LumBuildMetricAxes(gl, metricGlyphBuffer.get(), dim, n, points.data(), frame, values.data(),
                       vectors.data());
}

void LumMeshViewer::buildMatrixCrosses(const VertexField &field) {
  ensureDisplayedVertices("  %d matrices vertices to display \n");
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  const int dim = mesh->dim == 2 ? 2 : 3;
  const double frame[4] = {boxCenter[0], boxCenter[1], boxCenter[2], scale};
  std::vector<float> lines;
  // Reserves room for 6 * dim floats per displayed vertex, 18 in 3D. A negative count reserves
  // nothing.
  lines.reserve(6 * static_cast<size_t>(dim) * std::max(mesh->nbrVerDisplay, 0));
  for (int i = 0; xyz && i < mesh->nbrVerDisplay; i++) {
    const int v = mesh->lstVerDisplay[i];
    if (v < 1 || v > nbrVer) continue;
    const double *values = field.values + static_cast<size_t>(v) * field.stride;
    double m[9];
    // Only the first dim * dim values are read, 4 in 2D. Each one is divided by the size factor:
    // with a factor of 2, an entry of 4 becomes 2.
    for (int k = 0; k < dim * dim; k++) m[k] = values[k] / glyphSizeFactor;
    const LumGlyphLines cross = LumMatrixCrossLines(dim, xyz + 3 * static_cast<size_t>(v), frame, m);
    lines.insert(lines.end(), cross.xyz.begin(), cross.xyz.end());
  }
  uploadMatrixCrosses(lines);
}

void LumMeshViewer::buildVectorArrows() {
  if (!displayVectorArrows || !mesh || !vectorArrowsBuffer) return;
  // The arrows of the field before go: without a vector field in force none are drawn.
  vectorArrowsBuffer->vao.release();
  const VertexField field = displayedVertexField(LUM_VECTOR, true);
  if (!field.values) return;
  ensureDisplayedVertices("  %d arrow vertices to display \n");
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (!xyz) return;
  const int dim = mesh->dim == 2 ? 2 : 3;
  const int n = mesh->nbrVerDisplay;
  std::vector<double> bases(3 * static_cast<size_t>(n)), directions(3 * static_cast<size_t>(n)),
      colours(3 * static_cast<size_t>(n));
  // Edge lengths are computed only for mode 2. Other modes get zeros sized nbrVer + 1, so
  // lengths[v] stays in range for every vertex 1..nbrVer.
  const std::vector<double> lengths = ModeVecArrow == 2
                                          ? computeVertexEdgeLengths()
                                          : std::vector<double>(static_cast<size_t>(nbrVer) + 1, 0.0);
  // Arrow colours span the palette's levels[0] to levels[4]. Without a palette both bounds are 0.
  const double lo = solutionPalette ? solutionPalette->levels[0] : 0;
  const double hi = solutionPalette ? solutionPalette->levels[4] : 0;
  // A colormap index outside the table falls back to map 0.
  const int map = colormap >= 0 && colormap < LUM_NBR_COLORMAPS ? colormap : 0;
  const LumColormap &colours0 = LumColormapTable()[map];
  LumArrowScale rule;
  rule.slider = vecArrowSize;
  rule.upper = hi;
  rule.sceneScale = scale;
  bool modeKnown = true;
  // The arrays are sized to n before the loop, so slot i always belongs to lstVerDisplay[i]. A
  // skipped vertex leaves its slot zero.
  for (int i = 0; i < n; i++) {
    const int v = mesh->lstVerDisplay[i];
    double *base = &bases[3 * static_cast<size_t>(i)], *d = &directions[3 * static_cast<size_t>(i)];
    if (v < 1 || v > nbrVer) continue; // a zero arrow, left out by the glyph functions
    toSceneFrame(xyz + 3 * static_cast<size_t>(v), boxCenter, scale, base);
    const double *f = field.values + static_cast<size_t>(v) * field.stride;
    // A 2D field holds two components per vertex, so z is set to 0 rather than read.
    const double a[3] = {f[0], f[1], dim == 3 ? f[2] : 0.0};
    rule.length = lengths[v];
    // The call is written before `&& modeKnown` so that it runs for every vertex even after one
    // failure. The unknown mode is then printed once, after the loop.
    modeKnown = lumArrowDirection(LumArrowSet::VectorField, ModeVecArrow, a, rule, d) && modeKnown;
    // The colour comes from the vector's length placed between lo and hi, not from its direction.
    const double m = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    lumColourOnMap(colours0, lumArrowColourParameter(m, lo, hi), &colours[3 * static_cast<size_t>(i)]);
  }
  if (!modeKnown) lum_Printf("ModeVecArrow %d not known \n", ModeVecArrow);
  LumBuildVectorArrows(gl, vectorArrowsBuffer.get(), n, bases.data(), dim, directions.data(), colours.data(),
                       1.0);
}

void LumMeshViewer::showUniformVectorArrows() {
  ModeVecArrow = 0;
  displayVectorArrows = true;
  resetVectorArrows();
}

// One arrow per visible surface element. It starts at the mean of the element's corners and points
// along their polygon normal, and the length rule gets the first edge. Example: the triangle
// (0,0,0), (2,0,0), (0,3,0) gives the base (2/3, 1, 0) and a length of 2.
void LumMeshViewer::buildNormalArrows() {
  if (!mesh || !allNormalsBuffer) return;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (!xyz) return;
  std::vector<double> bases, directions;
  std::vector<const double *> points;
  LumArrowScale rule;
  rule.slider = allNorArrowSize;
  rule.sceneScale = scale;
  bool modeKnown = true;
  // Surfaces degree by degree, triangles before quadrilaterals: the walk of the displayed vertices.
  for (int d = 0; d < 4; d++)
    for (int kind : lumcut::kFaceKinds[d]) {
      int nbrEnt = 0, q = 0;
      const int *nodes = lum_GetIndicesArray(mesh, kind, &nbrEnt, &q, &status);
      // Kinds with no index array, or with fewer than three nodes per element, have no normal and
      // are skipped.
      if (!nodes || q < 3) continue;
      forEachVisibleElement(kind, [&](int, int e) {
        // Returning from the lambda skips only this element. An element number out of range, or
        // any node out of range below, leaves it without an arrow.
        if (e < 1 || e > nbrEnt) return;
        const int *n = nodes + static_cast<size_t>(e) * q;
        points.clear();
        double mean[3] = {0, 0, 0};
        for (int j = 0; j < q; j++) {
          if (n[j] < 1 || n[j] > nbrVer) return;
          points.push_back(xyz + 3 * static_cast<size_t>(n[j]));
          for (int c = 0; c < 3; c++) mean[c] += points.back()[c] / q;
        }
        double normal[3], dir[3], base[3];
        lumPolygonNormal(q, points.data(), normal);
        double l2 = 0;
        // This is the distance from the first to the second corner; q >= 3 guarantees that both
        // exist.
        for (int c = 0; c < 3; c++) l2 += (points[1][c] - points[0][c]) * (points[1][c] - points[0][c]);
        rule.length = std::sqrt(l2);
        modeKnown =
            lumArrowDirection(LumArrowSet::ElementNormal, ModeAllNorArrow, normal, rule, dir) && modeKnown;
        toSceneFrame(mean, boxCenter, scale, base);
        bases.insert(bases.end(), base, base + 3);
        directions.insert(directions.end(), dir, dir + 3);
      });
    }
  if (!modeKnown) lum_Printf("ModeAllNorArrow %d not known \n", ModeAllNorArrow);
  const int n = static_cast<int>(bases.size() / 3);
  LumBuildNormalArrows(gl, allNormalsBuffer.get(), n, bases.data(), directions.data(),
                       ModeAllNorArrow == 1 ? 0.5 : 0.25);
}

// Stored normals are read in double precision, or otherwise from the float copy. Nothing is drawn
// without coordinates, without either normal array, or without vertex-normal pairs.
void LumMeshViewer::buildVertexNormalArrows() {
  if (!mesh || !vertexNormalsBuffer) return;
  LumStatus status{};
  int nbrVer = 0, nbrNor = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  const double *normals = lum_GetNormalsArray(mesh, &nbrNor, &status);
  const float *normalsFlt = normals ? nullptr : mesh->crdNorFlt;
  if (!xyz || (!normals && !normalsFlt) || !mesh->norAtVer || mesh->nbrNorAtVer < 1) return;
  // The normal count used as the bound comes from the mesh itself, so it also holds when only the
  // float normals exist.
  nbrNor = mesh->nbrNor;
  const std::vector<double> lengths = ModeVerNorArrow == 1
                                          ? computeVertexEdgeLengths()
                                          : std::vector<double>(static_cast<size_t>(nbrVer) + 1, 0.0);
  std::vector<double> bases, directions;
  bases.reserve(3 * static_cast<size_t>(mesh->nbrNorAtVer));
  directions.reserve(3 * static_cast<size_t>(mesh->nbrNorAtVer));
  LumArrowScale rule;
  rule.slider = verNorArrowSize;
  rule.sceneScale = scale;
  bool modeKnown = true;
  // One arrow per (vertex, normal) pair of NormalAtVertices; pairs naming no vertex or normal are skipped.
  for (int p = 1; p <= mesh->nbrNorAtVer; p++) {
    // Pair p sits at entries 2p and 2p + 1 with p starting at 1, so pair 1 reads entries 2 and 3
    // and entries 0 and 1 are never used.
    const int v = mesh->norAtVer[2 * p], k = mesh->norAtVer[2 * p + 1];
    if (v < 1 || v > nbrVer || k < 1 || k > nbrNor) continue;
    double normal[3], dir[3], base[3];
    for (int c = 0; c < 3; c++)
      normal[c] =
          normals ? normals[3 * static_cast<size_t>(k) + c] : normalsFlt[3 * static_cast<size_t>(k) + c];
    // In 2D the z component of the normal is cleared, so the arrow stays in the plane.
    if (mesh->dim == 2) normal[2] = 0;
    rule.length = lengths[v];
    // As for the vector arrows, the call comes before `&& modeKnown` so that it runs for every
    // pair.
    modeKnown = lumArrowDirection(LumArrowSet::VertexNormal, ModeVerNorArrow, normal, rule, dir) && modeKnown;
    toSceneFrame(xyz + 3 * static_cast<size_t>(v), boxCenter, scale, base);
    bases.insert(bases.end(), base, base + 3);
    directions.insert(directions.end(), dir, dir + 3);
  }
  if (!modeKnown) lum_Printf("ModeVerNorArrow %d not known \n", ModeVerNorArrow);
  LumBuildNormalArrows(gl, vertexNormalsBuffer.get(), static_cast<int>(bases.size() / 3), bases.data(),
                       directions.data(), ModeVerNorArrow == 1 ? 0.5 : 0.25);
}
