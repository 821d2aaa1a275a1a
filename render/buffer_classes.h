// The buffer classes of the draw types and their factory.
//
// Faces and volumes (buffer_surfaces.cpp): the straight triangle soup with face normals and polygon edge
// flags, the indexed patch kinds (curved triangles and quadrilaterals, straight quadrilaterals, tetrahedra)
// and the smooth patch. Points, lines, edges and the colour bar: buffer_lines.cpp. The indexed kinds differ
// only by their class name and k, the indices per element (also the patch size): they are `LumBufferOf`
// instances over `LumBufferFaces` and `LumBufferEdges`.
#pragma once

#include "render/buffer_object.h"

// Indexed kinds: k indices per element into 3-float positions, drawn as patches of k vertices or as plain
// primitives.
class LumBufferIndexed : public LumBufferObject {
public:
  LumBufferIndexed(const char *name, int k, bool patches) : LumBufferObject(name), k(k), patches(patches) {}
  using LumBufferObject::updateVao;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                 const int *elementNodes) override;
  const int k;
  const bool patches;
};

// Faces drawn as patches of k control points, with palettes, colours and picking. The control points are
// uploaded element by element (no index buffer), so that the vertex stage knows the element of each patch
// from its vertex number: some software rasterizers number tessellated patches per batch, and the field
// and pick lookups cannot rely on gl_PrimitiveID there.
class LumBufferFaces : public LumBufferIndexed {
public:
  LumBufferFaces(const char *name, int k) : LumBufferIndexed(name, k, true) {}
  using LumBufferObject::updateVao;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                 const int *elementNodes) override;
  using LumBufferObject::render;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
             std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
             const LumRenderOption &options) override;
};

// Element edges of degree 1 (GL_LINES, k = 2) to 4 (patches of k = 3, 4, 5 control points), with the
// highlight of one picked edge ("NbrHighLight", "IdHighlight").
class LumBufferEdges : public LumBufferIndexed {
public:
  LumBufferEdges(const char *name, int k) : LumBufferIndexed(name, k, k > 2) {}
  using LumBufferObject::render;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
             std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
             const LumRenderOption &options) override;
};

// One class per indexed kind, adding nothing to its base but its name and k.
template <class Base, int K, const char *Name> class LumBufferOf final : public Base {
public:
  LumBufferOf() : Base(Name, K) {}
};

inline constexpr char kLumBufferTriangleP2[] = "LumBufferTriangleP2";
inline constexpr char kLumBufferTriangleP3[] = "LumBufferTriangleP3";
inline constexpr char kLumBufferTriangleP4[] = "LumBufferTriangleP4";
inline constexpr char kLumBufferQuad[] = "LumBufferQuad";
inline constexpr char kLumBufferQuadQ2[] = "LumBufferQuadQ2";
inline constexpr char kLumBufferQuadQ3[] = "LumBufferQuadQ3";
inline constexpr char kLumBufferQuadQ4[] = "LumBufferQuadQ4";
inline constexpr char kLumBufferEdge[] = "LumBufferEdge";
inline constexpr char kLumBufferEdgeP2[] = "LumBufferEdgeP2";
inline constexpr char kLumBufferEdgeP3[] = "LumBufferEdgeP3";
inline constexpr char kLumBufferEdgeP4[] = "LumBufferEdgeP4";

using LumBufferTriangleP2 = LumBufferOf<LumBufferFaces, 6, kLumBufferTriangleP2>;
using LumBufferTriangleP3 = LumBufferOf<LumBufferFaces, 10, kLumBufferTriangleP3>;
using LumBufferTriangleP4 = LumBufferOf<LumBufferFaces, 15, kLumBufferTriangleP4>;
using LumBufferQuad = LumBufferOf<LumBufferFaces, 4, kLumBufferQuad>;
using LumBufferQuadQ2 = LumBufferOf<LumBufferFaces, 9, kLumBufferQuadQ2>;
using LumBufferQuadQ3 = LumBufferOf<LumBufferFaces, 16, kLumBufferQuadQ3>;
using LumBufferQuadQ4 = LumBufferOf<LumBufferFaces, 25, kLumBufferQuadQ4>;
using LumBufferEdge = LumBufferOf<LumBufferEdges, 2, kLumBufferEdge>;
using LumBufferEdgeP2 = LumBufferOf<LumBufferEdges, 3, kLumBufferEdgeP2>;
using LumBufferEdgeP3 = LumBufferOf<LumBufferEdges, 4, kLumBufferEdgeP3>;
using LumBufferEdgeP4 = LumBufferOf<LumBufferEdges, 5, kLumBufferEdgeP4>;

// Whole tetrahedra: the face protocol, with a console line at every upload and draw, and nothing drawn for
// an invisible drawable.
class LumBufferTetra final : public LumBufferFaces {
public:
  LumBufferTetra() : LumBufferFaces("LumBufferTetra", 4) {}
  using LumBufferFaces::render;
  using LumBufferFaces::updateVao;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                 const int *elementNodes) override;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
             std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
             const LumRenderOption &options) override;
};

// Straight triangles as a soup: 5 floats per corner (x, y, z and the barycentric u, v), one normal per face
// in a texture buffer ("normal") and, for polygons, 3 edge flags per triangle ("polygon", GL_R8UI): flag i
// belongs to the edge opposite corner i and is 1 on an edge of the polygon the triangle was cut from.
class LumBufferTriangle final : public LumBufferObject {
public:
  LumBufferTriangle() : LumBufferObject("LumBufferTriangle") {}
  using LumBufferObject::render;
  using LumBufferObject::updateVao;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                 const int *elementNodes) override;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrCorners, const double *corners) override;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrCorners, const float *corners, const int *edgeFlags,
                 const float *normals) override;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
             std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
             const LumRenderOption &options) override;
  // Skips when the drawable's element count differs from the upload's or it has no normals to give.
  void updateNormals(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, const float *corners,
                     const LumRenderOption &options) override;
  void releaseNorBuffers(QOpenGLFunctions_4_0_Core *gl) override;
  // Releases the polygon edge flags.
  void releasePolygonFlags();

  LumGlBuffer norBuf;
  LumGlTexture norTex;
  bool NorInit = false;
  bool norOn = false;
  LumGlBuffer polyBuf;
  LumGlTexture polyTex;
  bool PolygonInit = false;
  bool polyOn = false;

private:
  // The soup upload shared by slots 3 and 4: vertex array, positions and normals (and flags when given).
  void uploadSoup(QOpenGLFunctions_4_0_Core *gl, int nbrTriangles, const float *corners, const float *normals,
                  const unsigned char *flags);
};

// A smooth patch: triangles over vertices with their own normals, drawn per sub-object range.
class LumBufferPatch final : public LumBufferObject {
public:
  LumBufferPatch() : LumBufferObject("LumBufferPatch") {}
  using LumBufferObject::render;
  using LumBufferObject::updateVao;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, const float *normals,
                 int nbrElements, const int *triangles) override;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program,
             std::vector<LumPickEntry> &pickList, unsigned *nextPickId,
             const LumRenderOption &options) override;
};

// Points, one GL_POINTS vertex each.
class LumBufferPoint final : public LumBufferObject {
public:
  LumBufferPoint() : LumBufferObject("LumBufferPoint") {}
  using LumBufferObject::render;
  using LumBufferObject::updateVao;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                 const int *elementNodes) override;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program) override;
};

// Plain segments (bounding box, cut-plane outline); an upload of 0 segments is kept and draws nothing.
class LumBufferLine final : public LumBufferObject {
public:
  LumBufferLine() : LumBufferObject("LumBufferLine") {}
  using LumBufferObject::render;
  using LumBufferObject::updateVao;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                 const int *elementNodes) override;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program) override;
};

// The colour bar: quadrilaterals of 4 indices drawn as GL_LINES_ADJACENCY, coloured by the palette's map.
class LumBufferPalette final : public LumBufferIndexed {
public:
  LumBufferPalette() : LumBufferIndexed("LumBufferPalette", 4, false) {}
  using LumBufferIndexed::updateVao;
  using LumBufferObject::render;
  void updateVao(QOpenGLFunctions_4_0_Core *gl, int nbrVertices, const float *xyz, int nbrElements,
                 const int *elementNodes) override;
  int render(LumDrawObject *obj, QOpenGLFunctions_4_0_Core *gl, GlslProgram *program) override;
};

// Solution holders: their values reach the GPU as textures of the face buffers they are attached to.
class LumBufferSolution final : public LumBufferObject {
public:
  LumBufferSolution() : LumBufferObject("LumBufferSolution") {}
};

// A new buffer object of the class of the drawable's draw type, or null (null drawable, or a draw type
// without a buffer class).
LumBufferObject *LumCreateBufferObject(LumDrawObject *obj);
