// The overlay hooks of the frame: the axis triad, the glyph sets built by viewer_glyphs.cpp, and the glyphs
// of the picked entity (its metric or matrix crosses, its face normals, the picked vertex).
//
// Nothing is allocated per frame: the built sets are drawn from their buffers, with the vertex count the
// buffer really holds (the glyph functions leave out what cannot be drawn, so the count may be below one
// glyph per displayed vertex); the picked entity's metric, matrix crosses and face normals are built into
// their buffers when the pick or what they are made from changes, and drawn from them in between; the
// triad and the picked point keep one small vertex array each, made once per context. None of these carries
// picking identifiers, so they are left out of the picking pass.
#include "viewer/mesh_viewer.h"

#include "viewer/glyph_rules.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "render/draw_types.h"
#include "render/geometry_pack.h"
#include "render/glyph_buffer.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions_4_0_Core>
#include <QVector3D>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// Each axis: a shaft from the origin to 0.9 and a head outline through the tip at 1, x then y then z.
// clang-format off
const float kAxisVertices[54] = {
    0, 0, 0,   0.9f, 0, 0,  0.9f, 0.1f, 0,   1, 0, 0,  0.9f, -0.1f, 0,   0.9f, 0, 0,
    0, 0, 0,   0, 0.9f, 0,  0.1f, 0.9f, 0,   0, 1, 0,  -0.1f, 0.9f, 0,   0, 0.9f, 0,
    0, 0, 0,   0, 0, 0.9f,  0.1f, 0, 0.9f,   0, 0, 1,  -0.1f, 0, 0.9f,   0, 0, 0.9f};
// clang-format on

// Vertices (3 floats each) held by a glyph buffer: what a draw of it may read.
int bufferVertexCount(QOpenGLFunctions_4_0_Core *gl, const LumGlBuffer &buffer) {
  if (!buffer) return 0;
  GLint bytes = 0;
  gl->glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
  gl->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  return bytes / 12;
}

// Multi-draws the line loops of a glyph record.
void drawRuns(QOpenGLFunctions_4_0_Core *gl, const LumGlyphBuffer *record) {
  if (!record || !record->vao || record->first.empty()) return;
  gl->glBindVertexArray(record->vao.get());
  gl->glMultiDrawArrays(GL_LINE_LOOP, record->first.data(), record->count.data(),
                        static_cast<GLsizei>(record->first.size()));
  gl->glBindVertexArray(0);
}

// A vertex array over one buffer of 3-float positions (attribute 0), made when missing or made in another
// context; left bound. True when it was made now.
bool bindPositions(QOpenGLFunctions_4_0_Core *gl, LumGlVertexArray &vao, LumGlBuffer &vbo, const void *data,
                   int bytes, GLenum usage) {
  if (vao && vao.contextCurrent() && vbo) {
    gl->glBindVertexArray(vao.get());
    gl->glBindBuffer(GL_ARRAY_BUFFER, vbo.get());
    return false;
  }
  gl->glBindVertexArray(vao.create(gl));
  gl->glBindBuffer(GL_ARRAY_BUFFER, vbo.create(gl));
  gl->glBufferData(GL_ARRAY_BUFFER, bytes, data, usage);
  gl->glEnableVertexAttribArray(0);
  gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  return true;
}

void unbind(QOpenGLFunctions_4_0_Core *gl) {
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glBindVertexArray(0);
}

bool isVertexDrawType(int type) {
  return type == LumMsh2DrawType(LUM_TYP_VER);
}
} // namespace

bool LumMeshViewer::pickedEntityShown() const {
  return pickedEntityType != -1 && !pickedObjects.isEmpty() && pickedObjects.last() &&
         !pickedObjects.last()->highlighted.empty();
}

void LumMeshViewer::drawAxes(GlslProgram &program) {
  if (picking || !gl) return;
  bindPositions(gl, axisVertexArray, axisVertexBuffer, kAxisVertices, sizeof kAxisVertices, GL_STATIC_DRAW);
  program.use();
  // The view rotation alone: translation column and bottom row cleared, the corner kept.
  QMatrix4x4 rotation = renderOptions.ModelViewMatrix;
  for (int i = 0; i < 3; i++) rotation(i, 3) = rotation(3, i) = 0;
  program.setUniform("Rotation", rotation);
  program.setUniform("length", lengthAxis);
  // The shader adds (u, v, 0, 1) to a point of w 1: w is 2, hence the doubled origin.
  program.setUniform("u", 2 * uAxis);
  program.setUniform("v", 2 * vAxis);
  program.setUniform("toBlack", renderOptions.BlackBackground);
  gl->glDrawArrays(GL_LINE_LOOP, 0, 18);
  unbind(gl);
}

void LumMeshViewer::drawVectorArrows(GlslProgram &program) {
  if (picking || !gl || !vectorArrowsBuffer || !vectorArrowsBuffer->vao) return;
  program.use();
  setSurfaceUniforms(program);
  setScalingUniforms(program, boundingBox);
  program.setUniform("colorArrow", colorVectorArrows);
  program.setUniform("toBlack", renderOptions.BlackBackground);
  const int count = bufferVertexCount(gl, vectorArrowsBuffer->vbo);
  if (count <= 0) return;
  gl->glBindVertexArray(vectorArrowsBuffer->vao.get());
  gl->glDrawArrays(GL_LINES, 0, count);
  gl->glBindVertexArray(0);
}

void LumMeshViewer::drawMetric(GlslProgram &program) {
  if (picking || !gl || !mesh) return;
  const VertexField field = displayedVertexField(LUM_METRIC, false);
  if (!field.values) return;
  if (!solutionAttached) solutionAttached = true;
  if (renderOptions.MetOn && metricGlyphBuffer && metricGlyphBuffer->vao) {
    program.use();
    setSurfaceUniforms(program);
    setScalingUniforms(program, boundingBox);
    if (renderOptions.EllipsMetOn) {
      drawRuns(gl, metricGlyphBuffer.get());
    } else if (metricGlyphBuffer->first.empty()) {
      const int count = bufferVertexCount(gl, metricGlyphBuffer->vbo);
      gl->glBindVertexArray(metricGlyphBuffer->vao.get());
      gl->glDrawArrays(GL_LINES, 0, count);
      gl->glBindVertexArray(0);
    }
  }
  // The metric of the picked vertex, or of the picked element's nodes.
  if (pickedEntityType == -1 || (!prefPickMet && !renderOptions.SolOn)) return;
  if (!pickedMetricBuffer) return;
  program.use();
  setSurfaceUniforms(program);
  setScalingUniforms(program, boundingBox);
  if (!pickedEntityShown()) return;
  if (pickedGlyphStale(pickedMetricBuffer.get(), pickedMetricSource, pickedGlyphSource(field.values))) {
    const int dim = mesh->dim == 2 ? 2 : 3;
    pickedGlyphValues.clear();
    pickedGlyphVectors.clear();
    collectPickedGlyphPoints([&](int v) {
      double values[3], vectors[9];
      if (!lumMetricEigen(dim, field.values + static_cast<size_t>(v) * field.stride, glyphSizeFactor, values,
                          vectors))
        return false;
      pickedGlyphValues.insert(pickedGlyphValues.end(), values, values + 3);
      pickedGlyphVectors.insert(pickedGlyphVectors.end(), vectors, vectors + 9);
      return true;
    });
    LumBuildMetricGlyphs(gl, pickedMetricBuffer.get(), dim, static_cast<int>(pickedGlyphPoints.size() / 3),
                         pickedGlyphPoints.data(), sceneFrame().data(), pickedGlyphValues.data(),
                         pickedGlyphVectors.data());
  }
  LumDrawGlyphBuffer(gl, pickedMetricBuffer.get());
}

std::array<double, 4> LumMeshViewer::sceneFrame() const {
  return {boxCenter[0], boxCenter[1], boxCenter[2], scale};
}

void LumMeshViewer::collectPickedGlyphPoints(const std::function<bool(int v)> &keep) {
  pickedGlyphPoints.clear();
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (!xyz) return;
  for (int v : pickedEntityVertices())
    if (v >= 1 && v <= nbrVer && keep(v))
      pickedGlyphPoints.insert(pickedGlyphPoints.end(), xyz + 3 * static_cast<size_t>(v),
                               xyz + 3 * static_cast<size_t>(v) + 3);
}

bool LumMeshViewer::PickedGlyphSource::operator==(const PickedGlyphSource &o) const {
  return mesh == o.mesh && xyz == o.xyz && values == o.values && object == o.object && type == o.type &&
         entity == o.entity && field == o.field && factor == o.factor &&
         std::equal(frame, frame + 4, o.frame);
}

LumMeshViewer::PickedGlyphSource LumMeshViewer::pickedGlyphSource(const double *values) const {
  PickedGlyphSource source;
  LumStatus status{};
  int nbrVer = 0;
  source.mesh = mesh;
  source.xyz = mesh ? lum_GetCoordinatesArray(mesh, &nbrVer, &status) : nullptr;
  source.values = values;
  source.object = pickedObjects.isEmpty() ? nullptr : pickedObjects.last();
  source.type = pickedEntityType;
  source.entity = pickedEntity;
  if (values) { // glyphs of a field: the field shown and the size factor count too
    source.field = vertexFieldIndex;
    source.factor = glyphSizeFactor;
  }
  const std::array<double, 4> frame = sceneFrame();
  std::copy(frame.begin(), frame.end(), source.frame);
  return source;
}

bool LumMeshViewer::pickedGlyphStale(const LumGlyphBuffer *record, PickedGlyphSource &built,
                                     const PickedGlyphSource &now) {
  if (record->vao && record->vao.contextCurrent() && built == now) return false;
  built = now;
  pickedGlyphBuilds++;
  return true;
}

void LumMeshViewer::forgetPickedGlyphs() {
  pickedMetricSource = pickedMatrixSource = pickedNormalsSource = PickedGlyphSource();
}

void LumMeshViewer::uploadMatrixCrosses(const std::vector<float> &xyz) {
  matrixCrossVertices = 0;
  if (!gl) return;
  matrixCrossArray.release();
  matrixCrossBuffer.release();
  bindPositions(gl, matrixCrossArray, matrixCrossBuffer, xyz.data(),
                static_cast<int>(xyz.size() * sizeof(float)), GL_STATIC_DRAW);
  unbind(gl);
  matrixCrossVertices = static_cast<int>(xyz.size() / 3);
}

void LumMeshViewer::drawMatrices(GlslProgram &program) {
  if (picking || !gl || !mesh || !matrixGlyphBuffer) return;
  const VertexField field = displayedVertexField(LUM_MATRIX, false);
  if (!field.values) return;
  if (renderOptions.MetOn) {
    // The crosses of every displayed vertex, built with the metric glyphs.
    if (useCutPlane) gl->glEnable(GL_CLIP_DISTANCE0);
    program.use();
    setSurfaceUniforms(program);
    // The clip distance of the glyph shader reads the mesh coordinates through the scene scaling.
    setScalingUniforms(program, boundingBox);
    if (matrixCrossVertices > 0 && matrixCrossArray.contextCurrent()) {
      gl->glBindVertexArray(matrixCrossArray.get());
      gl->glDrawArrays(GL_LINES, 0, matrixCrossVertices);
      gl->glBindVertexArray(0);
    }
    gl->glDisable(GL_CLIP_DISTANCE0);
    return;
  }
  program.use();
  setSurfaceUniforms(program);
  setScalingUniforms(program, boundingBox);
  if (!pickedEntityShown()) return;
  if (pickedGlyphStale(matrixGlyphBuffer.get(), pickedMatrixSource, pickedGlyphSource(field.values))) {
    const int dim = mesh->dim == 2 ? 2 : 3;
    pickedGlyphValues.clear();
    collectPickedGlyphPoints([&](int v) {
      const double *values = field.values + static_cast<size_t>(v) * field.stride;
      for (int i = 0; i < dim * dim; i++) pickedGlyphValues.push_back(values[i] / glyphSizeFactor);
      return true;
    });
    LumBuildMatrixCrosses(gl, matrixGlyphBuffer.get(), dim, static_cast<int>(pickedGlyphPoints.size() / 3),
                          pickedGlyphPoints.data(), sceneFrame().data(), pickedGlyphValues.data());
  }
  LumDrawGlyphBuffer(gl, matrixGlyphBuffer.get());
}

void LumMeshViewer::drawNormals(GlslProgram &program) {
  if (picking || !gl) return;
  program.use();
  setScalingUniforms(program, boundingBox);
  program.setUniform("MVP", renderOptions.ProjectionMatrix * renderOptions.ModelViewMatrix);
  program.setUniform("rgb", 0.0f, 0.5f, 0.0f);
  if (renderOptions.DrawAllNormals) drawRuns(gl, allNormalsBuffer.get());
  if (renderOptions.DrawVerNormals) drawRuns(gl, vertexNormalsBuffer.get());

  // The face normals of the picked element of degree 1.
  if (!mesh || pickedObjects.isEmpty() || pickedEntityType == -1 || isVertexDrawType(pickedEntityType))
    return;
  if (!pickedObjects.last() || !renderOptions.DrawPickedNormals || pickedObjects.last()->highlighted.empty())
    return;
  if (!pickedNormalsBuffer) return;
  if (pickedGlyphStale(pickedNormalsBuffer.get(), pickedNormalsSource, pickedGlyphSource(nullptr))) {
    if (!pickedFaceNormals()) pickedGlyphPoints.clear();
    LumBuildNormalArrows(gl, pickedNormalsBuffer.get(), static_cast<int>(pickedGlyphPoints.size() / 3),
                         pickedGlyphPoints.data(), pickedGlyphVectors.data(), 0.25);
  }
  drawRuns(gl, pickedNormalsBuffer.get());
}

bool LumMeshViewer::pickedFaceNormals() {
  const int type = LumDraw2MshType(pickedEntityType);
  const LumKind *kind = lum_KindOfTyp(type);
  LumStatus status{};
  int nbrEnt = 0, k = 0, nbrVer = 0;
  const int *nodes =
      kind && kind->shape >= 0 ? lum_GetIndicesArray(mesh, type, &nbrEnt, &k, &status) : nullptr;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (!nodes || !xyz || pickedEntity < 1 || pickedEntity > nbrEnt || lum_Typ2Deg(type) != 1) return false;
  int nbrFac = 0, counts[6] = {}, faceNodes[6 * LUM_FACE_SLOT] = {};
  if (kind->shape == LUM_TRI || kind->shape == LUM_QUA) {
    nbrFac = 1;
    counts[0] = k;
    for (int j = 0; j < k; j++) faceNodes[j] = nodes[static_cast<size_t>(pickedEntity) * k + j];
  } else if (kind->shape == LUM_EDGE ||
             GetEntityFaces(mesh, pickedEntity, type, &nbrFac, counts, faceNodes, &status) != LUM_SUCCESS) {
    lum_Printf("Case %d not done yet ", type);
    return false;
  }
  nbrFac = std::min(nbrFac, 6);
  pickedGlyphPoints.assign(3 * static_cast<size_t>(nbrFac), 0.0);
  pickedGlyphVectors.assign(3 * static_cast<size_t>(nbrFac), 0.0);
  for (int f = 0; f < nbrFac; f++) {
    const int q = std::min(counts[f], LUM_FACE_SLOT);
    const double *points[LUM_FACE_SLOT];
    double mean[3] = {0, 0, 0};
    bool valid = q >= 3;
    for (int j = 0; j < q && valid; j++) {
      const int v = faceNodes[f * LUM_FACE_SLOT + j];
      valid = v >= 1 && v <= nbrVer;
      if (!valid) break;
      points[j] = xyz + 3 * static_cast<size_t>(v);
      for (int c = 0; c < 3; c++) mean[c] += points[j][c] / q;
    }
    if (!valid) continue; // a zero arrow, left out
    double normal[3];
    lumPolygonNormal(q, points, normal);
    const double length =
        scale * std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    for (int c = 0; c < 3; c++) {
      pickedGlyphPoints[3 * f + c] = (mean[c] - boxCenter[c]) * scale;
      pickedGlyphVectors[3 * f + c] = normal[c] * scale / (length > 1e-8 ? length : 1.0);
    }
  }
  return true;
}

void LumMeshViewer::drawPickedPoints(GlslProgram &program) {
  if (picking || !gl || !mesh) return;
  const double ratio = pixelRatio();
  if (!pickedEntityShown() || !isVertexDrawType(pickedEntityType)) return;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (!xyz || pickedEntity < 1 || pickedEntity > nbrVer) return;
  float point[3];
  sceneFramePoint(xyz, pickedEntity, point);
  if (!bindPositions(gl, pickedPointVertexArray, pickedPointBuffer, point, sizeof point, GL_DYNAMIC_DRAW))
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof point, point);
  program.use();
  program.setUniform("Material.Kd", 0.80392158f, 0.21568632f, 0.0f);
  program.setUniform("PointSize", static_cast<float>(renderOptions.PointSize * ratio));
  // MVP and the cut plane of the point programs; the box scaling with the mesh coordinates the plane is
  // written in.
  setPointUniforms(renderOptions, program);
  setScalingUniforms(program, boundingBox);
  program.setUniform("rgb", 0.0f, 0.5f, 0.0f);
  gl->glDrawArrays(GL_POINTS, 0, 1);
  unbind(gl);
}
