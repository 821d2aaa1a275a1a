// LumBufferObject: the GPU side of one drawable.
//
// Each drawable the scene shows has one buffer object of the class its draw type selects
// (`LumCreateBufferObject`, buffer_classes.h). It owns the drawable's OpenGL objects: one vertex array, up to
// five buffers of vertex attributes and indices, and texture buffers that bring per-element data to the
// shaders, indexed there by gl_PrimitiveID: solution, Jacobian and element values (`tex`, `texjac`,
// `texval`, GL_R32F), per-element colours (`texref`, 4 floats per element) and the colour map of the
// drawable's palette (`colmap`, 3 floats per colour). A texture is attached to its buffer (glTexBuffer) each
// time it is bound.
//
// Every operation takes the window's OpenGL functions and needs the window's context current; a null `gl`
// makes it return at once. Names live in owned handles (gl_handles.h): deleted once, then 0, and an upload
// releases what it replaces. An upload the data cannot make (missing arrays, no elements, as a failed pack
// gives) releases the previous data, so the drawable draws nothing. A drawable larger than the device's
// texture buffers or patches allow gets a console message and is not uploaded.
#pragma once

#include "render/gl_handles.h"

#include <vector>

class QOpenGLFunctions_4_0_Core;
class LumDrawObject;
class LumDrawPalette;
class GlslProgram;
struct LumRenderOption;

// One entry of a frame's pick table: elements drawn with identifiers base, base + 1, ... belong to `obj`.
struct LumPickEntry {
  int base;
  LumDrawObject *obj;
};

// Limits of the device, queried once (the first call needs functions and a current context).
struct LumGlLimits {
  int maxTextureBufferTexels = 0; // GL_MAX_TEXTURE_BUFFER_SIZE
  int maxPatchVertices = 0;       // GL_MAX_PATCH_VERTICES
  int maxRenderbufferSize = 0;    // GL_MAX_RENDERBUFFER_SIZE
  // Most tessellation primitives one draw of patches may make, 0 for no bound. Mesa's llvmpipe drops or
  // mixes up the vertices of a draw whose tessellation makes more than about 110 000 triangles.
  int maxTessPrimitivesPerDraw = 0;
};
const LumGlLimits &LumDeviceGlLimits(QOpenGLFunctions_4_0_Core *gl);

// The bytes a texture buffer is given for `bytes` of data: at least 260, a multiple of 4, never a power of
// two and never with bits 8 to 15 all zero. Mesa's llvmpipe compiles the stages of a program again for each
// class of the buffers they sample (size a power of two or not; bits 8 to 15 of it all zero or not), which
// costs up to a second a class: with every buffer in one class, one compilation serves every drawable. The
// bytes past the data are never read.
long long LumTextureBufferBytes(long long bytes);

class LumBufferObject {
public:
  explicit LumBufferObject(const char *className = nullptr);
  virtual ~LumBufferObject() = default;
  LumBufferObject(const LumBufferObject &) = delete;
  LumBufferObject &operator=(const LumBufferObject &) = delete;

  // Slot 0: prints the class name ("No type " for the base) and a line feed.
  virtual void printType();
  // Slot 1: positions (3 floats per vertex) and 0-based element node indices.
  virtual void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                         const int *elementNodes);
  // Slot 2: positions, normals (3 floats per vertex) and triangles (the patch).
  virtual void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz,
                         const float *normals, int nbrElements, const int *triangles);
  // Slot 3: triangle soup, 5 doubles per corner (x, y, z, u, v).
  virtual void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrCorners, const double *corners);
  // Slot 4: triangle soup of 5 floats per corner, with polygon edge flags (3 per triangle) and face normals.
  virtual void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrCorners, const float *corners,
                         const int *edgeFlags, const float *normals);
  // Slot 5: points, lines and the colour bar; returns the elements drawn.
  virtual int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program);
  // Slot 6: elements with picking identifiers from *nextPickId on, recorded in the pick list.
  virtual int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                     std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
                     const LumRenderOption &options);
  // Slot 7: rewrites the face normals in place.
  virtual void updateNormals(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, const float *corners,
                             const LumRenderOption &options);
  // Slot 8: releases the face normals.
  virtual void releaseNorBuffers(QOpenGLFunctions_4_0_Core *gl);

  // (Re)creates the colour-map texture and, for each positive count, that value texture; only when the
  // buffer holds data.
  void updateTextures(QOpenGLFunctions_4_0_Core *gl, int nbrSol, const float *sol, int nbrJac,
                      const float *jac, int nbrVal, const float *val);
  void updateColmap(QOpenGLFunctions_4_0_Core *gl);
  // Fills the per-element colours unless they are built already (texrefInit).
  void buildRefTexture(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, const LumRenderOption &options);
  void bindRefTexture(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, const LumRenderOption &options,
                      GlslProgram *program, int *unit);
  void bindPaletteUniforms(QOpenGLFunctions_4_0_Core *gl, GlslProgram *program, int *unit);

  void releaseVao(QOpenGLFunctions_4_0_Core *gl);
  void releaseSolTexture(QOpenGLFunctions_4_0_Core *gl);
  void releaseJacTexture(QOpenGLFunctions_4_0_Core *gl);
  void releaseValTexture(QOpenGLFunctions_4_0_Core *gl);
  void releaseRefTexture(QOpenGLFunctions_4_0_Core *gl);
  void releaseColmapTexture(QOpenGLFunctions_4_0_Core *gl);
  void releaseBuffers(QOpenGLFunctions_4_0_Core *gl);

  // Box operations (bounding_box.h): xmin, xmax, ymin, ymax, zmin, zmax.
  void setBoundingBox(const double newBox[6]);
  void computeBoundingBox(int n, const double *xyz);
  void computeBoundingBox(int n, const float *xyz);
  void computeBoundingBoxStride5(int n, const double *corners);
  void setBoundingBoxPoint(const double *p);

  // The colour map the palettes select: the first palette's id, map 0 without palettes.
  int colormapId() const;
  // True when the vertex array exists and holds at least one element.
  bool hasData(QOpenGLFunctions_4_0_Core *gl) const;

  int nbrVertices = 0;
  int nbrElements = 0;
  int ref = 0;
  int solDeg = 0, jacDeg = 0, valDeg = 0;
  // The power of two by which each field's coefficients were divided for upload (LumScaleValues).
  float solScale = 1.0f, jacScale = 1.0f, valScale = 1.0f;
  LumGlBuffer vbo[5];
  LumGlVertexArray vaoHandle;
  LumGlTexture tex, texjac, texval, texref;
  LumGlBuffer texBuf, texjacBuf, texvalBuf, texrefBuf;
  LumGlTexture colmap;
  LumGlBuffer colmapBuf;
  double box[6];
  bool texInit = false, texjacInit = false, texvalInit = false, texrefInit = false, colmapInit = false;
  bool verbose = false;
  LumDrawPalette *solPalette = nullptr, *jacPalette = nullptr, *valPalette = nullptr; // not owned
  // Limits for this buffer; 0 takes the device's (tests lower them to reach the "too large" path).
  int maxTextureBufferTexels = 0;
  int maxPatchVertices = 0;

protected:
  // Releases the vertex array and clears the counts: the drawable then draws nothing.
  void discard(QOpenGLFunctions_4_0_Core *gl);
  // False, with a console message, when `texels` floats of one texture buffer or patches of `patchSize`
  // vertices exceed the device.
  bool fitsDevice(QOpenGLFunctions_4_0_Core *gl, long long texels, int patchSize);
  // Whether an element upload has positions, node lists and elements that fit the device; otherwise
  // discards the data (`patchSize` as for uploadIndexed).
  bool acceptsElements(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                       const int *elementNodes, int patchSize);
  // The upload of the indexed kinds: `k` indices per element into 3-float positions; `patchSize` is k for
  // patches and 0 for other primitives. Without positions, indices or elements it discards the data.
  void uploadIndexed(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                     const int *elementNodes, int k, int patchSize);
  // A new vertex array over 3-float positions (attribute 0) and, for indexCount >= 0, an element buffer.
  void uploadPositions(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, const int *indices,
                       long long indexCount);
  // The start of an element draw: false when there is nothing to draw; otherwise takes the drawable's ref.
  bool beginDraw(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
                 unsigned *nextPickId);
  // The colours and picking of an element draw: binds the vertex array and the per-element colours, sets
  // "BasePicking" and appends the pick entries.
  void bindColoursAndPicking(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl,
                             const LumRenderOption &options, GlslProgram *program, int *unit,
                             std::vector<LumPickEntry> &pickList, unsigned *nextPickId);
  // Ends a draw: unbinds the vertex array and the first `units` texture units, gives the drawable the
  // upload's element count and returns it.
  int endDraw(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, int units);
  // Releases one value texture with its buffer, and the colour map.
  void releaseValueTexture(QOpenGLFunctions_4_0_Core *gl, LumGlTexture &texture, LumGlBuffer &buffer,
                           bool &init);
  // Appends (next id, drawable) or one entry per non-null sub-object, advancing the id by their elements.
  static void appendPickEntries(LumDrawObject *obj, std::vector<LumPickEntry> &pickList,
                                unsigned *nextPickId);
  // Unbinds the texture buffers of units 0 .. unit - 1.
  static void unbindUnits(QOpenGLFunctions_4_0_Core *gl, int unit);
  // A new buffer with `bytes` of data (in LumTextureBufferBytes(bytes)) and a texture name for it (each
  // replacing what the handles held).
  static void fillTextureBuffer(QOpenGLFunctions_4_0_Core *gl, LumGlBuffer &buffer, LumGlTexture &texture,
                                const void *data, long long bytes);
  // Binds `texture` over `buffer` with `format` on unit *unit, sets `uniform` (when given), increments.
  static void bindTextureBuffer(QOpenGLFunctions_4_0_Core *gl, GlslProgram *program, const char *uniform,
                                const LumGlTexture &texture, const LumGlBuffer &buffer, unsigned format,
                                int *unit);

  const char *className;

private:
  long long texrefFloats = 0; // size of the current texref buffer
};
