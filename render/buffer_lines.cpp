// Upload and draw of points, plain lines, the colour bar and element edges.
#include "render/buffer_classes.h"
#include "render/colormaps.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"

#include <QOpenGLFunctions_4_0_Core>

// Every vertex is one point: the element count and nodes are ignored, and no index buffer is made
// (index count -1). Null positions or fewer than 1 vertex discard the previous upload.
void LumBufferPoint::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz, int,
                               const int *) {
  if (!gl) return;
  if (!xyz || vertices < 1) {
    discard(gl);
    return;
  }
  nbrVertices = nbrElements = vertices;
  uploadPositions(gl, vertices, xyz, nullptr, -1);
}

// Draws nbrElements points straight from the position array; the program is not used. The upload's
// count is written back into the drawable.
int LumBufferPoint::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *) {
  if (!obj || !gl || !obj->visible || !hasData(gl)) return 0;
  ref = obj->ref;
  gl->glBindVertexArray(vaoHandle.get());
  gl->glDrawArrays(GL_POINTS, 0, nbrElements);
  obj->nbrElements = nbrElements;
  return nbrElements;
}

// 0 vertices or 0 segments are accepted here. Only negative counts, null positions, or a non-empty
// outline without nodes discard. Each segment takes 2 indices: 12 segments give 24 indices, 96
// bytes.
void LumBufferLine::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz, int segments,
                              const int *elementNodes) {
  if (!gl) return;
  // A plane outside the box has no outline: 0 segments still make a (empty) vertex array.
  if (!xyz || vertices < 0 || segments < 0 || (segments > 0 && !elementNodes)) {
    discard(gl);
    return;
  }
  nbrVertices = vertices;
  nbrElements = segments;
  uploadPositions(gl, vertices, xyz, elementNodes, 2LL * segments);
}

// Checks the vertex array itself rather than hasData, which needs at least 1 element. An empty
// outline therefore passes, draws 0 indices and reports 0.
int LumBufferLine::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *) {
  if (!obj || !gl || !obj->visible || !vaoHandle || !gl->glIsVertexArray(vaoHandle.get())) return 0;
  ref = obj->ref;
  gl->glBindVertexArray(vaoHandle.get());
  gl->glDrawElements(GL_LINES, 2 * nbrElements, GL_UNSIGNED_INT, nullptr);
  return endDraw(obj, gl, 0);
}

// updateTextures with every count 0 releases no field. When the upload has data, it only rebuilds
// the colour-map texture the bar is coloured by.
void LumBufferPalette::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz, int elements,
                                 const int *elementNodes) {
  LumBufferIndexed::updateVao(gl, vertices, xyz, elements, elementNodes);
  updateTextures(gl, 0, nullptr, 0, nullptr, 0, nullptr);
}

// Unit 0 takes the colour map, and colmapsiz takes its colour count. Each quadrilateral sends its
// 4 indices as one lines-adjacency primitive.
int LumBufferPalette::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program) {
  if (!obj || !gl || !program || !obj->visible || !hasData(gl)) return 0;
  ref = obj->ref;
  int unit = 0;
  bindTextureBuffer(gl, program, "colmap", colmap, colmapBuf, GL_R32F, &unit);
  program->setUniform("colmapsiz", LumColormapTable()[colormapId()].count);
  gl->glBindVertexArray(vaoHandle.get());
  gl->glDrawElements(GL_LINES_ADJACENCY, 4 * nbrElements, GL_UNSIGNED_INT, nullptr);
  return endDraw(obj, gl, unit);
}

int LumBufferEdges::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                           std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
                           const LumRenderOption &options) {
  if (!beginDraw(obj, gl, program, nextPickId)) return 0;
  int unit = 0;
  bindRefTexture(obj, gl, options, program, &unit);
  gl->glBindVertexArray(vaoHandle.get());
  // Only one edge is ever highlighted: the first of the one sub-object (or drawable) that lists some.
  const int nbrObjects = obj->getNbrObjects();
  LumDrawObject **list = obj->getObjectsList();
  long long count = 0;
  // A drawable without sub-objects highlights only the first id of its list and draws the whole
  // upload.
  if (nbrObjects < 1 || !list) {
    program->setUniform("NbrHighLight", 0);
    if (!obj->highlighted.empty()) {
      program->setUniform("NbrHighLight", 1);
      program->setUniformArray("IdHighlight", 1, obj->highlighted.data());
    }
    program->setUniform("BasePicking", static_cast<int>(*nextPickId));
    appendPickEntries(obj, pickList, nextPickId);
    count = nbrElements;
  } else {
    program->setUniform("BasePicking", static_cast<int>(*nextPickId));
    // candidate is a sub-object's first highlighted element, shifted by the elements before it.
    // With sub-objects of 10 and 7 elements and element 3 highlighted in the second, it is 13.
    // When two or more sub-objects list highlights, none is shown.
    int candidate = 0, highlighting = 0;
    for (int i = 0; i < nbrObjects; i++) {
      LumDrawObject *sub = list[i];
      if (!sub) continue;
      program->setUniform("NbrHighLight", 0);
      if (!sub->highlighted.empty()) {
        candidate = sub->highlighted.front() + static_cast<int>(count);
        ++highlighting;
      }
      pickList.push_back({static_cast<int>(*nextPickId), sub});
      *nextPickId += static_cast<unsigned>(sub->nbrElements);
      count += sub->nbrElements;
    }
    if (highlighting == 1) {
      program->setUniform("NbrHighLight", 1);
      program->setUniformArray("IdHighlight", 1, &candidate);
    }
    // The sub-objects cannot draw more than the upload holds.
    count = std::min<long long>(std::max<long long>(count, 0), nbrElements);
  }
  // Edges with k = 2 are plain GL_LINES; larger k are patches of k control points. k indices are
  // sent per edge: 100 edges of k = 3 send 300.
  if (patches) gl->glPatchParameteri(GL_PATCH_VERTICES, k);
  gl->glDrawElements(patches ? GL_PATCHES : GL_LINES, static_cast<GLsizei>(k * count), GL_UNSIGNED_INT,
                     nullptr);
  return endDraw(obj, gl, 0); // the texture units stay bound
}
