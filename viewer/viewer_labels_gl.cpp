// Vertex numbers written over the scene: every vertex of the mesh, the displayed vertices (those of the
// visible surface elements, polygons and edges), and the vertices of the entity picked last. Labels are
// placed at the scene-frame position of their vertex; the all-vertex and displayed-vertex labels hide
// behind nearer surfaces, the picked entity's are always in front. The label arrays are kept by the viewer
// and reused, so that a frame allocates nothing once they have grown to the mesh.
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_types.h"
#include "render/glsl_program.h"
#include "render/text_renderer.h"
#include "viewer/polygon_entries.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_set>

void LumMeshViewer::sceneFramePoint(const double *xyz, int v, float out[3]) const {
  for (int c = 0; c < 3; c++)
    out[c] = static_cast<float>((xyz[3 * static_cast<size_t>(v) + c] - boxCenter[c]) * scale);
}

// Program, colour, texture unit and the orthographic matrix of the window; the mesh's coordinates.
const double *LumMeshViewer::beginLabels(GlslProgram &text, int *nbrVer) {
  text.use();
  text.setUniform("writecolor", 1.0f, 0.0f, 0.0f);
  text.setUniform("text", 2);
  QMatrix4x4 ortho;
  const QRect g = geometry();
  ortho.ortho(0.0f, static_cast<float>(g.right() - g.left() + 1),
              static_cast<float>(g.bottom() - g.top() + 1), 0.0f, -1.0f, 1.0f);
  text.setUniform("ortho", ortho);
  LumStatus status{};
  return lum_GetCoordinatesArray(mesh, nbrVer, &status);
}

void LumMeshViewer::renderVertexLabels(const double *xyz, int count, const int *vertices) {
  LabelArrays &a = labels;
  if (a.x.size() < static_cast<size_t>(count) + 1) {
    a.x.resize(count + 1);
    a.y.resize(count + 1);
    a.z.resize(count + 1);
    a.text.resize(count + 1);
  }
  for (int i = 0; i < count; i++) {
    const int v = vertices ? vertices[i] : i + 1;
    float p[3];
    sceneFramePoint(xyz, v, p);
    a.x[i] = p[0];
    a.y[i] = p[1];
    a.z[i] = p[2];
    std::snprintf(a.text[i].data(), 512, "%d", v);
  }
  const QMatrix4x4 mvp = renderOptions.ProjectionMatrix * renderOptions.ModelViewMatrix;
  if (useCutPlane) gl->glEnable(GL_CLIP_DISTANCE0);
  LumRenderLabels(mvp.constData(), static_cast<float>(width()), static_cast<float>(height()), gl,
                  fontSet.get(), 0, count, reinterpret_cast<const char(*)[512]>(a.text.data()), a.x.data(),
                  a.y.data(), a.z.data());
  gl->glDisable(GL_CLIP_DISTANCE0);
}

void LumMeshViewer::drawLabels(GlslProgram &text) {
  int nbrVer = 0;
  const double *xyz = beginLabels(text, &nbrVer);
  text.setUniform("fronttext", false);
  text.setUniform("sampletext", true);
  if (!xyz || nbrVer < 1) return;
  renderVertexLabels(xyz, nbrVer, nullptr);
}

void LumMeshViewer::drawPointLabels(GlslProgram &text) {
  if (!mesh || !renderOptions.ShowNumber || !AllNumPntOn || !gl || !fontSet) return;
  LumStatus status{};
  int nbrVer = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  if (nbrVer > 0) drawLabels(text);
}

void LumMeshViewer::drawVertexNumbers(GlslProgram &text) {
  if (!mesh || !renderOptions.ShowNumber || !gl || !fontSet) return;
  int nbrVer = 0;
  const double *xyz = beginLabels(text, &nbrVer);
  if (!xyz) return;
  if (SrfNumPntOn) {
    text.setUniform("fronttext", false);
    text.setUniform("sampletext", true);
    if (mesh->nbrVerDisplay <= 0) {
      computeDisplayedVertices();
      if (mesh->nbrVerDisplay > 0) lum_Printf("  %10d number vertices to display \n", mesh->nbrVerDisplay);
    }
    renderVertexLabels(xyz, std::max(mesh->nbrVerDisplay, 0), mesh->lstVerDisplay);
  }
  if (pickedEntityType == -1) return;
  text.setUniform("fronttext", true);
  text.setUniform("sampletext", true);
  if (pickedObjects.isEmpty() || !pickedObjects.last() || pickedObjects.last()->highlighted.empty()) return;
  const std::vector<int> vertices = pickedEntityVertices();
  const QMatrix4x4 mvp = renderOptions.ProjectionMatrix * renderOptions.ModelViewMatrix;
  for (int v : vertices) {
    if (v < 1 || v > nbrVer) continue;
    float p[3];
    sceneFramePoint(xyz, v, p);
    LumRenderTextAtPoint(mvp.constData(), static_cast<float>(width()), static_cast<float>(height()), gl,
                         fontSet.get(), std::to_string(v), 0, p[0], p[1], p[2], 1, 1, 1);
  }
}

// The vertices to number for the entity picked last: its nodes in node order (high-order nodes included),
// a polygon's vertices, each vertex of a polyhedron once; nothing for picked edges and entities beyond the
// count.
std::vector<int> LumMeshViewer::pickedEntityVertices() {
  const int type = pickedEntityType;
  if (type == LUM_DRAW_VERTEX) return {pickedEntity};
  if (type == LUM_DRAW_POLYGON || type == LUM_DRAW_POLYHEDRON || type == LUM_DRAW_CUSTOM_POLYGON) {
    if (!mesh->polygons) return {};
    const std::vector<int> entries =
        lumPolygonEntries(mesh->polygons, pickedEntity, type != LUM_DRAW_POLYGON);
    std::vector<int> distinct;
    std::unordered_set<int> seen;
    for (int v : entries)
      if (seen.insert(v).second) distinct.push_back(v);
    return distinct;
  }
  if (type >= LUM_DRAW_CUSTOM_EDGE && type <= LUM_DRAW_CUSTOM_EDGE_P4) return {};
  const int kind = LumDraw2MshType(pickedEntityType);
  LumStatus status{};
  int nbrEnt = 0, k = 0;
  const int *nodes = kind > 0 ? lum_GetIndicesArray(mesh, kind, &nbrEnt, &k, &status) : nullptr;
  if (!nodes || pickedEntity < 1 || pickedEntity > nbrEnt || k < 1) return {};
  const int *n = nodes + static_cast<size_t>(pickedEntity) * k;
  return std::vector<int>(n, n + k);
}

// The displayed vertices are listed now, not by the frame asked for: without any, every vertex is numbered.
void LumMeshViewer::checkNumPnt() {
  if (mesh && SrfNumPntOn && renderOptions.ShowNumber && mesh->nbrVerDisplay <= 0) {
    computeDisplayedVertices();
    if (mesh->nbrVerDisplay > 0) lum_Printf("  %10d number vertices to display \n", mesh->nbrVerDisplay);
  }
  if (mesh && mesh->nbrVerDisplay == 0) AllNumPntOn = SrfNumPntOn;
  announceChange();
}
