// Upload and draw of faces and volumes: indexed patches, tetrahedra, the triangle soup and the smooth patch.
#include "lummsh/core/core.h"
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"
#include "render/render_option.h"

#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <cmath>
#include <vector>

// Forwards to uploadIndexed with `k` indices per element; the patch size is `k` only when
// `patches` is set, so the other primitive kinds are not checked against the device's patch-vertex
// limit.
void LumBufferIndexed::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz, int elements,
                                 const int *elementNodes) {
  uploadIndexed(gl, vertices, xyz, elements, elementNodes, k, patches ? k : 0);
}

// Expands the indexed elements into a flat list of corners: each of the elements × k corners gets
// its own copy of its node's three floats. The array then holds k consecutive corners per element
// and needs no index buffer. For example, 2 triangles (k = 3) give 6 corners, which is 18 floats.
void LumBufferFaces::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz, int elements,
                               const int *elementNodes) {
  // Passing k as the patch size checks patches of k vertices against the device's limit.
  if (!acceptsElements(gl, vertices, xyz, elements, elementNodes, k)) return;
  // The product is taken in size_t, so a large element count times k does not overflow int.
  const size_t corners = static_cast<size_t>(elements) * k;
  std::vector<float> expanded(3 * corners);
  for (size_t i = 0; i < corners; i++) {
    const int v = elementNodes[i];
    // One index out of range discards the whole upload, not only that element, so the drawable
    // then draws nothing. The message reports the element 0-based as i / k: corner 7 with k = 3 is
    // element 2.
    if (v < 0 || v >= vertices) {
      lum_Printf("  ## ERROR: %s: node %d of element %zu is not among the %d vertices\n", className, v, i / k,
                 vertices);
      discard(gl);
      return;
    }
    std::copy(xyz + 3 * static_cast<size_t>(v), xyz + 3 * static_cast<size_t>(v) + 3, &expanded[3 * i]);
  }
  // nbrVertices keeps the caller's vertex count, not the number of expanded corners held by the
  // array.
  nbrVertices = vertices;
  nbrElements = elements;
  // An index count of -1 makes the vertex array without an element buffer.
  uploadPositions(gl, static_cast<int>(corners), expanded.data(), nullptr, -1);
}

int LumBufferFaces::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                           std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
                           const LumRenderOption &options) {
  // When there is nothing to draw, 0 elements are reported and nothing is bound.
  if (!beginDraw(obj, gl, program, nextPickId)) return 0;
  int unit = 0;
  // The palette textures take the first units and the per-element colours the next ones. `unit`
  // counts them all, so endDraw can unbind every one of them.
  bindPaletteUniforms(gl, program, &unit);
  bindColoursAndPicking(obj, gl, options, program, &unit, pickList, nextPickId);
  // Each patch is k consecutive corners, which matches the layout made by updateVao.
  gl->glPatchParameteri(GL_PATCH_VERTICES, k);
  // A patch is cut into at most 2 x 32 x 32 triangles (levels are capped at 32). Where the device bounds
  // the output of one draw, the elements go in runs that stay below it; the stages take the element
  // number from gl_VertexID, so a run starting further on keeps its elements' colours and pick codes.
  const int bound = LumDeviceGlLimits(gl).maxTessPrimitivesPerDraw;
  // For example, a bound of 110 000 gives 110000 / 2048 = 53 elements per draw. A bound below 2048
  // still gives runs of 1, and a bound of 0 makes a single draw of all elements.
  const int run = bound > 0 ? std::max(1, bound / (2 * 32 * 32)) : nbrElements;
  // The last run is shortened to the elements left. With 120 triangles and runs of 53, the draws
  // cover 53, 53 and 14 elements, starting at corners 0, 159 and 318.
  for (int first = 0; first < nbrElements; first += run)
    gl->glDrawArrays(GL_PATCHES, k * first, k * std::min(run, nbrElements - first));
  // Unbinding `unit` units releases every texture bound above.
  return endDraw(obj, gl, unit);
}

// Prints a console line and then uploads exactly as the faces do.
void LumBufferTetra::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz, int elements,
                               const int *elementNodes) {
  lum_Printf("updateVao Tetra \n");
  LumBufferFaces::updateVao(gl, vertices, xyz, elements, elementNodes);
}

int LumBufferTetra::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                           std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
                           const LumRenderOption &options) {
  lum_Printf("render Tetra \n");
  // A null or hidden drawable returns 0 here, before any of the faces' drawing steps run.
  if (!obj || !obj->visible) return 0;
  return LumBufferFaces::render(obj, gl, program, pickList, nextPickId, options);
}

// Turns indexed triangles into the 5-double corner soup and hands it to the double overload, which
// also computes the face normals. Each corner takes (u, v) by its place in the triangle: (1, 0),
// (0, 1), then (0, 0).
void LumBufferTriangle::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz, int elements,
                                  const int *elementNodes) {
  if (!gl) return;
  // Missing arrays or counts below 1 release the previous data.
  if (!xyz || !elementNodes || vertices < 1 || elements < 1) {
    discard(gl);
    return;
  }
  static const double uv[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  // Each triangle takes 15 doubles: 3 corners of 5 values each.
  std::vector<double> corners(15 * static_cast<size_t>(elements));
  for (size_t i = 0; i < 3 * static_cast<size_t>(elements); i++) {
    const int node = elementNodes[i];
    // This message numbers triangles from 1 (corner 4 is triangle 2), unlike the faces message,
    // which is 0-based.
    if (node < 0 || node >= vertices) {
      lum_Printf("  ## ERROR: %s: node %d of triangle %zu is not one of the %d vertices\n", className, node,
                 i / 3 + 1, vertices);
      discard(gl);
      return;
    }
    double *corner = &corners[5 * i];
    for (int c = 0; c < 3; c++) corner[c] = xyz[3 * static_cast<size_t>(node) + c];
    corner[3] = uv[i % 3][0];
    corner[4] = uv[i % 3][1];
  }
  // 3 × elements corners give back exactly `elements` triangles in the overload.
  updateVao(gl, 3 * elements, corners.data());
}

// Integer division drops trailing corners, so 7 corners make 2 triangles; fewer than 3 corners
// discard the data.
void LumBufferTriangle::updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrCorners, const double *corners) {
  if (!gl) return;
  const int triangles = nbrCorners / 3;
  if (!corners || triangles < 1) {
    discard(gl);
    return;
  }
  std::vector<float> floats(15 * static_cast<size_t>(triangles));
  std::vector<float> normals(3 * static_cast<size_t>(triangles));
  for (size_t i = 0; i < static_cast<size_t>(triangles); i++) {
    const double *p = corners + 15 * i;
    // Edges run from corner 0 to corners 1 and 2, at offsets 5 and 10 in the 5-value stride. Their
    // cross product follows the corner order. For corners (0,0,0), (1,0,0), (0,1,0): a = (1,0,0),
    // b = (0,1,0), n = (0,0,1).
    const double a[3] = {p[5] - p[0], p[6] - p[1], p[7] - p[2]};
    const double b[3] = {p[10] - p[0], p[11] - p[1], p[12] - p[2]};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int c = 0; c < 3; c++)
      normals[3 * i + c] = static_cast<float>(length > 1e-22 ? n[c] / length : n[c]);
    for (int c = 0; c < 15; c++) floats[15 * i + c] = static_cast<float>(p[c]);
  }
  // These triangles carry no polygon edges: flags of an earlier polygon upload would not match them.
  releasePolygonFlags();
  polyOn = false;
  uploadSoup(gl, triangles, floats.data(), normals.data(), nullptr);
}

// The corners (5 floats each) and the normals are taken as given. Each edge flag keeps only its
// low 8 bits for the GL_R8UI texture that render binds, so 0x101 becomes 1.
void LumBufferTriangle::updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrCorners, const float *corners,
                                  const int *edgeFlags, const float *normals) {
  if (!gl) return;
  const int triangles = nbrCorners / 3;
  if (!corners || !edgeFlags || !normals || triangles < 1) {
    discard(gl);
    return;
  }
  std::vector<unsigned char> flags(3 * static_cast<size_t>(triangles));
  for (size_t i = 0; i < flags.size(); i++) flags[i] = static_cast<unsigned char>(edgeFlags[i] & 0xff);
  uploadSoup(gl, triangles, corners, normals, flags.data());
}

void LumBufferTriangle::uploadSoup(QOpenGLFunctions_4_0_Core *gl, int triangles, const float *corners,
                                   const float *normals, const unsigned char *flags) {
  // Four floats per triangle is the size of the per-element colours (texref), checked against the
  // texture-buffer limit; 0 skips the patch check.
  if (!fitsDevice(gl, 4LL * triangles, 0)) {
    discard(gl);
    return;
  }
  nbrVertices = 3 * triangles;
  nbrElements = triangles;
  releaseVao(gl);
  // norOn makes render bind the normal texture and draw the corners with glDrawArrays.
  norOn = true;
  gl->glBindVertexArray(vaoHandle.create(gl));
  vbo[0].create(gl);
  // Normals take 12 bytes per triangle (3 floats); the buffer is padded as LumTextureBufferBytes
  // gives.
  fillTextureBuffer(gl, norBuf, norTex, normals, 12LL * triangles);
  NorInit = true;
  if (flags) {
    // Flags take one byte per edge, so 3 bytes per triangle. polyOn is set only here, so a soup
    // without flags leaves polyOn unchanged.
    fillTextureBuffer(gl, polyBuf, polyTex, flags, 3LL * triangles);
    PolygonInit = true;
    polyOn = true;
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, vbo[0].get());
  // 60 bytes per triangle: 3 corners × 5 floats × 4 bytes.
  gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(60LL * triangles), corners, GL_STATIC_DRAW);
  gl->glEnableVertexAttribArray(0);
  // The stride is 20 bytes (5 floats). Attribute 0 holds the positions at offset 0, and attribute
  // 1 the (u, v) pair at offset 12.
  gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
  gl->glEnableVertexAttribArray(1);
  gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void *>(12));
  gl->glBindVertexArray(0);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Binds units in order: palette, then normals ("normal"), then edge flags ("polygon"), then the
// per-element colours.
int LumBufferTriangle::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                              std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
                              const LumRenderOption &options) {
  if (!beginDraw(obj, gl, program, nextPickId)) return 0;
  int unit = 0;
  bindPaletteUniforms(gl, program, &unit);
  if (norOn) {
    // A missing texture only prints a warning; the draw still goes ahead without it.
    if (!NorInit)
      lum_Printf("care NorInit not defined \n");
    else
      bindTextureBuffer(gl, program, "normal", norTex, norBuf, GL_R32F, &unit);
  }
  if (polyOn) {
    if (!PolygonInit)
      lum_Printf("care PolygonInit not defined \n");
    else
      bindTextureBuffer(gl, program, "polygon", polyTex, polyBuf, GL_R8UI, &unit);
  }
  bindColoursAndPicking(obj, gl, options, program, &unit, pickList, nextPickId);
  if (norOn)
    gl->glDrawArrays(GL_TRIANGLES, 0, 3 * nbrElements);
  else
    gl->glDrawElements(GL_TRIANGLES, 3 * nbrElements, GL_UNSIGNED_INT, nullptr);
  return endDraw(obj, gl, 0); // the texture units stay bound
}

// Writes in place only while the normal texture exists and the drawable's element count equals the
// upload's, so the 12 × n bytes fit the buffer. It uses the drawable's normals when
// PolygonNormalOn is set. Otherwise it computes them from corners given at 9 floats per triangle
// (3 per corner), not the 5-float upload layout. With neither source, nothing changes.
void LumBufferTriangle::updateNormals(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, const float *corners,
                                      const LumRenderOption &options) {
  if (!obj || !gl || !NorInit || !norBuf || nbrElements < 1 || obj->nbrElements != nbrElements) return;
  const size_t n = static_cast<size_t>(nbrElements);
  std::vector<float> computed;
  const float *normals = nullptr;
  if (options.PolygonNormalOn) {
    normals = obj->getNormals();
  } else if (corners) {
    computed.resize(3 * n);
    for (size_t i = 0; i < n; i++) {
      const float *p = corners + 9 * i;
      const float a[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
      const float b[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
      float v[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      // The float threshold 1e-14 leaves degenerate triangles unnormalised, as on upload.
      for (int c = 0; c < 3; c++) computed[3 * i + c] = length > 1e-14f ? v[c] / length : v[c];
    }
    normals = computed.data();
  }
  if (!normals) return;
  gl->glBindBuffer(GL_TEXTURE_BUFFER, norBuf.get());
  // Rewriting the existing storage keeps the buffer size and the texture name unchanged.
  gl->glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(12 * n), normals);
  gl->glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

// Clearing NorInit makes a later render with norOn print its warning instead of binding.
void LumBufferTriangle::releaseNorBuffers(QOpenGLFunctions_4_0_Core *gl) {
  if (!gl) return;
  norTex.release();
  norBuf.release();
  NorInit = false;
}

void LumBufferTriangle::releasePolygonFlags() {
  polyTex.release();
  polyBuf.release();
  PolygonInit = false;
}

// Interleaves a position and a normal per vertex into 6 floats, and stores 3 indices per triangle
// in an element buffer.
void LumBufferPatch::updateVao(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz,
                               const float *normals, int elements, const int *triangles) {
  if (!gl) return;
  if (!xyz || !normals || !triangles || vertices < 1 || elements < 1) {
    discard(gl);
    return;
  }
  nbrVertices = vertices;
  nbrElements = elements;
  releaseVao(gl);
  std::vector<float> interleaved(6 * static_cast<size_t>(vertices));
  for (size_t i = 0; i < static_cast<size_t>(vertices); i++)
    for (int c = 0; c < 3; c++) {
      interleaved[6 * i + c] = xyz[3 * i + c];
      interleaved[6 * i + 3 + c] = normals[3 * i + c];
    }
  gl->glBindVertexArray(vaoHandle.create(gl));
  gl->glBindBuffer(GL_ARRAY_BUFFER, vbo[0].create(gl));
  gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                   interleaved.data(), GL_STATIC_DRAW);
  gl->glEnableVertexAttribArray(0);
  gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
  gl->glEnableVertexAttribArray(1);
  // The normal is attribute 1, at offset 12 within the 24-byte stride.
  gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void *>(12));
  gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1].create(gl));
  gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(12LL * elements), triangles,
                   GL_STATIC_DRAW);
  // The element buffer binding is part of the vertex array's state, so the vertex array is unbound
  // first; unbinding the element buffer afterwards leaves the array's binding intact.
  gl->glBindVertexArray(0);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

int LumBufferPatch::render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                           std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
                           const LumRenderOption &) {
  // This draw does its own checks instead of beginDraw and binds no textures.
  if (!obj || !gl || !program || !nextPickId || !obj->visible || !hasData(gl)) return 0;
  ref = obj->ref;
  gl->glBindVertexArray(vaoHandle.get());
  const int count = obj->getNbrObjects();
  LumDrawObject **list = obj->getObjectsList();
  if (count >= 1 && list) {
    for (int i = 0; i < count; i++) {
      // The program is made current on every pass, even for sub-objects skipped below.
      program->use();
      LumDrawObject *sub = list[i];
      if (!sub || !sub->visible) continue;
      // Each sub-object draws its own range of triangles; keep it inside the upload.
      const long long first = sub->firstElement, elements = sub->nbrElements;
      // With 100 triangles uploaded, a sub-object at 90 with 20 triangles reaches 110 and is
      // skipped. It reserves no identifiers, so the next sub-object starts at the same id.
      if (first < 0 || elements < 1 || first + elements > nbrElements) continue;
      program->setUniform("HighLightAll", sub->highlightAll);
      program->setUniform("BasePicking", static_cast<int>(*nextPickId));
      pickList.push_back({static_cast<int>(*nextPickId), sub});
      // The byte offset is 12 × first: 3 indices of 4 bytes per triangle.
      gl->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * elements), GL_UNSIGNED_INT,
                         reinterpret_cast<const void *>(12 * first));
      *nextPickId += static_cast<unsigned>(elements);
    }
  } else {
    program->setUniform("BasePicking", static_cast<int>(*nextPickId));
    pickList.push_back({static_cast<int>(*nextPickId), obj});
    *nextPickId += static_cast<unsigned>(obj->nbrElements);
    gl->glDrawElements(GL_TRIANGLES, 3 * nbrElements, GL_UNSIGNED_INT, nullptr);
  }
  // No texture unit was bound, so none is unbound.
  return endDraw(obj, gl, 0);
}
