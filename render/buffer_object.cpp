// The base of the GPU buffers: default slots, value and colour-map textures, releases, boxes, limits.
#include "render/buffer_object.h"

#include "lummsh/core/core.h"
#include "render/bounding_box.h"
#include "render/colormaps.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"
#include "render/palette.h"

#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <cstring>

// The limits are read on the first call with that call's functions, and later calls return them
// whatever gl they pass. maxTessPrimitivesPerDraw is set only on an llvmpipe renderer.
const LumGlLimits &LumDeviceGlLimits(QOpenGLFunctions_4_0_Core *gl) {
  // Asked once: every context of the program runs on the same device.
  static const LumGlLimits limits = [gl] {
    LumGlLimits device;
    gl->glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &device.maxTextureBufferTexels);
    gl->glGetIntegerv(GL_MAX_PATCH_VERTICES, &device.maxPatchVertices);
    gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &device.maxRenderbufferSize);
    const GLubyte *renderer = gl->glGetString(GL_RENDERER);
    if (renderer && std::strstr(reinterpret_cast<const char *>(renderer), "llvmpipe"))
      device.maxTessPrimitivesPerDraw = 65536;
    return device;
  }();
  return limits;
}

// Rounds up to a multiple of 4 of at least 260 bytes, then steps off a power of two and off sizes
// whose bits 8 to 15 are all zero. For example, 100 bytes give 260, 1024 give 1028, and 65536 give
// 65540 and then 65796. The padding stays within 261 bytes, inside the 264 zeros fillTextureBuffer
// writes from.
long long LumTextureBufferBytes(long long bytes) {
  long long size = (std::max(bytes, 260LL) + 3) / 4 * 4;
  if ((size & (size - 1)) == 0) size += 4;
  // A size with bits 8 to 15 all zero is at least 65 536 here: adding 256 cannot make a power of two.
  if (((size >> 8) & 0xff) == 0) size += 256;
  return size;
}

LumBufferObject::LumBufferObject(const char *name) : className(name ? name : "No type ") {
  LumEmptyBox(box);
}

void LumBufferObject::printType() {
  lum_Printf("%s\n", className);
}

// The default slots only print a console line. Each subclass overrides the forms it supports, and
// a call to any other form changes no buffer.
void LumBufferObject::updateVao(QOpenGLFunctions_4_0_Core *, int, const float *, int, const int *) {
  lum_Printf(" Virtual function updateVao called !!!! \n");
}

void LumBufferObject::updateVao(QOpenGLFunctions_4_0_Core *, int, const float *, const float *, int,
                                const int *) {
  lum_Printf(" Virtual function updateVao called !!!! \n");
}

void LumBufferObject::updateVao(QOpenGLFunctions_4_0_Core *, int, const double *) {
  lum_Printf(" Virtual function updateVao called !!!! \n");
}

void LumBufferObject::updateVao(QOpenGLFunctions_4_0_Core *, int, const float *, const int *, const float *) {
  lum_Printf(" Virtual function updateVao called !!!! \n");
}

int LumBufferObject::render(LumDrawObject *, QOpenGLFunctions_4_0_Core *, GlslProgram *) {
  lum_Printf(" Virtual function render called !!!! \n");
  return 0;
}

int LumBufferObject::render(LumDrawObject *, QOpenGLFunctions_4_0_Core *, GlslProgram *,
                            std::vector<LumPickEntry> &, unsigned *, const LumRenderOption &) {
  lum_Printf(" Virtual function render called !!!! \n");
  return 0;
}

void LumBufferObject::updateNormals(LumDrawObject *, QOpenGLFunctions_4_0_Core *, const float *,
                                    const LumRenderOption &) {
  lum_Printf(" Virtual function updateNormals called !!!! \n");
}

void LumBufferObject::releaseNorBuffers(QOpenGLFunctions_4_0_Core *) {
  lum_Printf(" Virtual function releaseNorBuffers called !!!! \n");
}

// An upload is drawable only with a live vertex array and at least 1 element. A discarded or empty
// upload fails every draw guarded by this.
bool LumBufferObject::hasData(QOpenGLFunctions_4_0_Core *gl) const {
  return gl && vaoHandle && gl->glIsVertexArray(vaoHandle.get()) && nbrElements >= 1;
}

// The solution palette picks the map first, then the Jacobian, then the element values. No
// palette, or an id outside 0 to LUM_NBR_COLORMAPS - 1, gives map 0.
int LumBufferObject::colormapId() const {
  const LumDrawPalette *source = solPalette ? solPalette : jacPalette ? jacPalette : valPalette;
  const int id = source ? source->colormap : 0;
  return id >= 0 && id < LUM_NBR_COLORMAPS ? id : 0;
}

// Zeroing both counts makes hasData fail until the next accepted upload.
void LumBufferObject::discard(QOpenGLFunctions_4_0_Core *gl) {
  releaseVao(gl);
  nbrVertices = nbrElements = 0;
}

// Limits set on this object win when positive; otherwise the device's apply. A patchSize of 0, as
// updateTextures passes, checks only the texel count.
bool LumBufferObject::fitsDevice(QOpenGLFunctions_4_0_Core *gl, long long texels, int patchSize) {
  const LumGlLimits &device = LumDeviceGlLimits(gl);
  const int maxTexels = maxTextureBufferTexels > 0 ? maxTextureBufferTexels : device.maxTextureBufferTexels;
  const int maxPatch = maxPatchVertices > 0 ? maxPatchVertices : device.maxPatchVertices;
  if (texels > maxTexels) {
    lum_Printf("  ## ERROR: %s is too large to draw: it needs %lld values in a texture buffer, this OpenGL "
               "allows %d\n",
               className, texels, maxTexels);
    return false;
  }
  if (patchSize > maxPatch) {
    lum_Printf("  ## ERROR: %s cannot be drawn: patches of %d vertices, this OpenGL allows %d\n", className,
               patchSize, maxPatch);
    return false;
  }
  return true;
}

// Each element needs 4 texels, the RGBA colour buildRefTexture writes per element: 20 000 elements
// need 80 000. Rejected input discards the previous upload rather than keeping it.
bool LumBufferObject::acceptsElements(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz,
                                      int elements, const int *elementNodes, int patchSize) {
  if (!gl) return false;
  if (!xyz || !elementNodes || vertices < 1 || elements < 1 || !fitsDevice(gl, 4LL * elements, patchSize)) {
    discard(gl);
    return false;
  }
  return true;
}

// The counts change only after the checks pass. With k = 6, 1000 elements upload 6000 indices, 24
// 000 bytes.
void LumBufferObject::uploadIndexed(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz,
                                    int elements, const int *elementNodes, int k, int patchSize) {
  if (!acceptsElements(gl, vertices, xyz, elements, elementNodes, patchSize)) return;
  nbrVertices = vertices;
  nbrElements = elements;
  uploadPositions(gl, vertices, xyz, elementNodes, 1LL * k * elements);
}

// Each call rebuilds the vertex array from scratch: 12 bytes per vertex on attribute 0. An index
// buffer of 4 bytes per index is made only when indexCount is 0 or more.
void LumBufferObject::uploadPositions(QOpenGLFunctions_4_0_Core *gl, int vertices, const float *xyz,
                                      const int *indices, long long indexCount) {
  releaseVao(gl);
  gl->glBindVertexArray(vaoHandle.create(gl));
  gl->glBindBuffer(GL_ARRAY_BUFFER, vbo[0].create(gl));
  gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(12LL * vertices), xyz, GL_STATIC_DRAW);
  gl->glEnableVertexAttribArray(0);
  gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  if (indexCount >= 0) {
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1].create(gl));
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(4 * indexCount), indices,
                     GL_STATIC_DRAW);
  }
  // The vertex array is unbound first, because unbinding GL_ELEMENT_ARRAY_BUFFER while it is bound
  // would detach its index buffer.
  gl->glBindVertexArray(0);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool LumBufferObject::beginDraw(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                                unsigned *nextPickId) {
  if (!obj || !gl || !program || !nextPickId || !hasData(gl)) return false;
  ref = obj->ref;
  return true;
}

// BasePicking is set before appendPickEntries advances the counter, so the shader's base equals
// the first pick id of this draw.
void LumBufferObject::bindColoursAndPicking(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl,
                                            const LumRenderOption &options, GlslProgram *program, int *unit,
                                            std::vector<LumPickEntry> &pickList, unsigned *nextPickId) {
  gl->glBindVertexArray(vaoHandle.get());
  bindRefTexture(obj, gl, options, program, unit);
  program->setUniform("BasePicking", static_cast<int>(*nextPickId));
  appendPickEntries(obj, pickList, nextPickId);
}

// units is the number of texture units bound from unit 0; all of them are unbound here. The
// upload's element count is written back to the drawable and returned.
int LumBufferObject::endDraw(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, int units) {
  gl->glBindVertexArray(0);
  unbindUnits(gl, units);
  obj->nbrElements = nbrElements;
  return nbrElements;
}

// Each entry pairs the first id of a range with its drawable, and the counter moves on by that
// drawable's element count. Starting from 1, sub-objects of 10 and 7 elements get entries at 1 and
// 11 and leave the counter at 18. Null sub-objects get no entry and no ids.
void LumBufferObject::appendPickEntries(LumDrawObject *obj, std::vector<LumPickEntry> &pickList,
                                        unsigned *nextPickId) {
  const int count = obj->getNbrObjects();
  LumDrawObject **list = obj->getObjectsList();
  if (count < 1 || !list) {
    pickList.push_back({static_cast<int>(*nextPickId), obj});
    *nextPickId += static_cast<unsigned>(obj->nbrElements);
    return;
  }
  for (int i = 0; i < count; i++) {
    if (!list[i]) continue;
    pickList.push_back({static_cast<int>(*nextPickId), list[i]});
    *nextPickId += static_cast<unsigned>(list[i]->nbrElements);
  }
}

// Clears units 0 to unit - 1 and leaves the last of them active; 0 does nothing.
void LumBufferObject::unbindUnits(QOpenGLFunctions_4_0_Core *gl, int unit) {
  for (int u = 0; u < unit; u++) {
    gl->glActiveTexture(GL_TEXTURE0 + u);
    gl->glBindTexture(GL_TEXTURE_BUFFER, 0);
  }
}

void LumBufferObject::fillTextureBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlBuffer &buffer,
                                        LumGlTexture &texture, const void *data, long long bytes) {
  // The buffer is allocated at the padded size and then filled with the data followed by zeros: 40
  // bytes of data take 260, 220 of them zeros.
  const long long size = LumTextureBufferBytes(bytes);
  gl->glBindBuffer(GL_TEXTURE_BUFFER, buffer.create(gl));
  gl->glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
  gl->glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  // The padding reads as zeros, as texels past the end of a buffer do.
  static const unsigned char zeros[264] = {};
  const long long padding = size - bytes;
  gl->glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(bytes), static_cast<GLsizeiptr>(padding),
                      zeros);
  // Bound once so that the name is a texture object from now on; attached to its buffer when drawn. The
  // active unit keeps its binding: a texture filled in the middle of a draw must not unbind a field's.
  GLint bound = 0;
  gl->glGetIntegerv(GL_TEXTURE_BINDING_BUFFER, &bound);
  gl->glBindTexture(GL_TEXTURE_BUFFER, texture.create(gl));
  gl->glBindTexture(GL_TEXTURE_BUFFER, static_cast<GLuint>(bound));
  gl->glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

// Attaches the buffer to the texture at every bind, so the texture always reads the current
// buffer. The unit counter moves on so that callers chain binds from unit 0.
void LumBufferObject::bindTextureBuffer(QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                                        const char *uniform, const LumGlTexture &texture,
                                        const LumGlBuffer &buffer, unsigned format, int *unit) {
  gl->glActiveTexture(GL_TEXTURE0 + *unit);
  gl->glBindTexture(GL_TEXTURE_BUFFER, texture.get());
  gl->glTexBuffer(GL_TEXTURE_BUFFER, format, buffer.get());
  if (uniform && program) program->setUniform(uniform, *unit);
  ++*unit;
}

// Only fields given with a positive count are released, so a call with zeros keeps every field. A
// field too large for the device stays released, with its init flag false.
void LumBufferObject::updateTextures(QOpenGLFunctions_4_0_Core *gl, int nbrSol, const float *sol, int nbrJac,
                                     const float *jac, int nbrVal, const float *val) {
  if (!gl) return;
  if (nbrSol > 0) releaseSolTexture(gl);
  if (nbrJac > 0) releaseJacTexture(gl);
  if (nbrVal > 0) releaseValTexture(gl);
  if (!hasData(gl)) return;
  updateColmap(gl);
  // References into the members, so the loop writes each field's buffer, texture and init flag.
  struct Field {
    int n;
    const float *values;
    LumGlBuffer &buffer;
    LumGlTexture &texture;
    bool &init;
  };
  const Field fields[] = {{nbrSol, sol, texBuf, tex, texInit},
                          {nbrJac, jac, texjacBuf, texjac, texjacInit},
                          {nbrVal, val, texvalBuf, texval, texvalInit}};
  for (const Field &field : fields) {
    // Each value is one 4-byte texel, hence n texels for fitsDevice and 4n bytes to fill.
    if (!field.values || field.n <= 0 || !fitsDevice(gl, field.n, 0)) continue;
    fillTextureBuffer(gl, field.buffer, field.texture, field.values, 4LL * field.n);
    field.init = true;
  }
}

// Refills from the map colormapId picks at the time of the call: 3 floats, 12 bytes, per colour.
void LumBufferObject::updateColmap(QOpenGLFunctions_4_0_Core *gl) {
  if (!gl) return;
  releaseColmapTexture(gl);
  if (!hasData(gl)) return;
  const LumColormap &map = LumColormapTable()[colormapId()];
  fillTextureBuffer(gl, colmapBuf, colmap, map.rgb, 12LL * map.count);
  colmapInit = true;
}

void LumBufferObject::releaseVao(QOpenGLFunctions_4_0_Core *gl) {
  if (!gl) return;
  vaoHandle.release();
  for (LumGlBuffer &buffer : vbo) buffer.release();
}

// Dropping any field also drops the colour map, which updateTextures rebuilds after its releases.
void LumBufferObject::releaseValueTexture(QOpenGLFunctions_4_0_Core *gl, LumGlTexture &texture,
                                          LumGlBuffer &buffer, bool &init) {
  if (!gl) return;
  texture.release();
  buffer.release();
  init = false;
  releaseColmapTexture(gl);
}

void LumBufferObject::releaseSolTexture(QOpenGLFunctions_4_0_Core *gl) {
  releaseValueTexture(gl, tex, texBuf, texInit);
}

void LumBufferObject::releaseJacTexture(QOpenGLFunctions_4_0_Core *gl) {
  releaseValueTexture(gl, texjac, texjacBuf, texjacInit);
}

void LumBufferObject::releaseValTexture(QOpenGLFunctions_4_0_Core *gl) {
  releaseValueTexture(gl, texval, texvalBuf, texvalInit);
}

// Resetting texrefFloats to 0 makes buildRefTexture fill a new buffer next time instead of writing
// into the old one.
void LumBufferObject::releaseRefTexture(QOpenGLFunctions_4_0_Core *gl) {
  if (!gl) return;
  texref.release();
  texrefBuf.release();
  texrefFloats = 0;
  texrefInit = false;
}

void LumBufferObject::releaseColmapTexture(QOpenGLFunctions_4_0_Core *gl) {
  if (!gl) return;
  colmap.release();
  colmapBuf.release();
  colmapInit = false;
}

void LumBufferObject::releaseBuffers(QOpenGLFunctions_4_0_Core *gl) {
  releaseVao(gl);
  releaseSolTexture(gl);
  releaseJacTexture(gl);
  releaseRefTexture(gl);
  releaseValTexture(gl);
  releaseColmapTexture(gl);
}

// A null box is ignored, and the current box is kept.
void LumBufferObject::setBoundingBox(const double newBox[6]) {
  if (newBox) std::copy(newBox, newBox + 6, box);
}

void LumBufferObject::computeBoundingBox(int n, const double *xyz) {
  LumBoxOfPoints(box, n, xyz);
}

void LumBufferObject::computeBoundingBox(int n, const float *xyz) {
  LumBoxOfPoints(box, n, xyz);
}

// Reads the corners with a stride of 5, the x, y, z, u, v layout of the triangle soup.
void LumBufferObject::computeBoundingBoxStride5(int n, const double *corners) {
  LumBoxOfPoints(box, n, corners, 5);
}

void LumBufferObject::setBoundingBoxPoint(const double *p) {
  LumBoxOfPoint(box, p);
}
