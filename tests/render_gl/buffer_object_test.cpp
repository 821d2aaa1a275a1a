// GPU buffer objects on a real OpenGL 4.5 core context: uploads, draws, textures and uniforms read back.
#include "gl_test_harness.h"
#include "render/buffer_classes.h"
#include "render/colormaps.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"
#include "render/palette.h"
#include "render/render_option.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Passes the position at location 0 straight through.
const char *kVertex =
    "#version 410\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1); }\n";
// Uses every uniform the buffers set, so that none is optimised away.
const char *kFragment = R"(
uniform samplerBuffer texref, tex, colmap, texjac, texval, normal;
uniform int SolOn, IsoOn, JacOn, JacIsoOn, ValOn, colmapsiz, nbrUsrJacIso, NbrHighLight, BasePicking;
uniform int solDeg, jacDeg, valDeg, nbrIso, NbrUsrIso, nbrJacIso;
uniform float UsrJacIso[10];
uniform int IdHighlight[10];
uniform float Palette[5], JacPalette[5], ValPalette[5];
uniform float UsrIso[100];
out vec4 c;
void main() {
  float s = texelFetch(texref, 0).r + texelFetch(tex, 0).r + texelFetch(colmap, 0).r + texelFetch(texjac, 0).r
          + texelFetch(texval, 0).r + texelFetch(normal, 0).r;
  s += float(SolOn + IsoOn + JacOn + JacIsoOn + ValOn + colmapsiz + nbrUsrJacIso + NbrHighLight + BasePicking);
  s += float(solDeg + jacDeg + valDeg + nbrIso + NbrUsrIso + nbrJacIso);
  for (int i = 0; i < 10; i++) s += UsrJacIso[i] + float(IdHighlight[i]);
  for (int i = 0; i < 5; i++) s += Palette[i] + JacPalette[i] + ValPalette[i];
  for (int i = 0; i < 100; i++) s += UsrIso[i];
  c = vec4(s);
}
)";

// Each test opens its own 64x64 window with a GL context. It compiles and links a program from the
// two shaders above and makes it current. Options and picks start fresh each time, and pick
// identifiers start at 100.
struct Buffers : testing::Test {
  lumtest::HookWindow window;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  GlslProgram program;
  LumRenderOption options;
  std::vector<LumPickEntry> picks;
  // Next free pick identifier. render hands out consecutive identifiers from it and advances it.
  unsigned nextId = 100;

  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(window, 64, 64));
    gl = lumtest::functions(window);
    ASSERT_NE(gl, nullptr);
    program.setGLfunc(gl);
    ASSERT_TRUE(program.compileShaderFromString(GlslDefines(), "Test", kVertex, GLSL_VERTEX));
    ASSERT_TRUE(program.compileShaderFromString(GlslDefines(), "Test", kFragment, GLSL_FRAGMENT))
        << program.log;
    ASSERT_TRUE(program.link()) << program.log;
    program.use();
  }
  void TearDown() override { gl = lumtest::functions(window); }

  GLuint handle() { return static_cast<GLuint>(program.getHandle()); }
  int uniformInt(const char *name) {
    const std::vector<int> v = lumtest::readUniformInts(gl, handle(), name, 1);
    // -12345 marks a uniform that could not be read, so a missing uniform fails the comparison
    // instead of matching 0.
    return v.empty() ? -12345 : v[0];
  }
  // Binds the buffer to read its size in bytes, then unbinds it so that later calls find no
  // binding left over.
  long bufferBytes(const LumGlBuffer &buffer, GLenum target = GL_ARRAY_BUFFER) {
    GLint size = -1;
    gl->glBindBuffer(target, buffer.get());
    gl->glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    gl->glBindBuffer(target, 0);
    return size;
  }
  std::vector<float> texelsOf(const LumGlBuffer &buffer, int count) {
    return lumtest::readBufferFloats(gl, buffer.get(), count, GL_TEXTURE_BUFFER);
  }
  // render returns the number of elements drawn. It appends pick entries to picks and advances
  // nextId.
  int draw(LumBufferObject &buffer, LumDrawObject &obj) {
    program.use();
    return buffer.render(&obj, gl, &program, picks, &nextId, options);
  }
};

// n quadrilaterals of k control points, positions along x.
struct IndexedMesh {
  std::vector<float> xyz;
  std::vector<int> nodes;
  // Vertices sit along x, 0.1 apart. Node i is i mod vertices, so every index stays in range
  // whatever the element count.
  IndexedMesh(int elements, int k, int vertices = 8) {
    for (int v = 0; v < vertices; v++) xyz.insert(xyz.end(), {0.1f * v, 0.0f, 0.0f});
    for (int i = 0; i < elements * k; i++) nodes.push_back(i % vertices);
  }
};

TEST_F(Buffers, TriangleSoupUploadsCornersNormalsAndDrawsItsTriangles) {
  LumBufferTriangle buffer;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(7, 3));
  // Triangle 0 in the z = 0 plane, triangle 1 degenerate (three equal corners).
  const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0.5f};
  const int nodes[] = {0, 1, 2, 3, 3, 3};
  // Two indexed triangles become six corners of five floats each, positions first: 6 * 5 * 4 = 120
  // bytes.
  buffer.updateVao(gl, 4, xyz, 2, nodes);
  EXPECT_EQ(buffer.nbrVertices, 6);
  EXPECT_EQ(buffer.nbrElements, 2);
  EXPECT_EQ(bufferBytes(buffer.vbo[0]), 120);
  const std::vector<float> corners = lumtest::readBufferFloats(gl, buffer.vbo[0].get(), 30);
  EXPECT_EQ(std::vector<float>(corners.begin(), corners.begin() + 15),
            (std::vector<float>{0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0}));
  // One normal per triangle: triangle 0 gets (0, 0, 1), the degenerate one gets zeros rather than
  // NaN.
  EXPECT_EQ(texelsOf(buffer.norBuf, 6), (std::vector<float>{0, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(buffer.NorInit && buffer.norOn);
  obj->nbrElements = 2;
  // Both triangles are drawn. The base identifier 100 goes to BasePicking, one pick entry covers
  // the whole drawable, and nextId advances by the element count to 102.
  EXPECT_EQ(draw(buffer, *obj), 2);
  EXPECT_EQ(uniformInt("BasePicking"), 100);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].base, 100);
  EXPECT_EQ(picks[0].obj, obj.get());
  EXPECT_EQ(nextId, 102u);
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  buffer.releaseBuffers(gl);
  buffer.releaseNorBuffers(gl);
}

TEST_F(Buffers, PolygonFlagsKeepTheirLowByteAndAReuploadReplacesThem) {
  LumBufferTriangle buffer;
  const float corners[15] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  const int flags[3] = {1, 0, 257};
  const float normal[3] = {0, 0, 1};
  // The polygon form takes the corners, one flag per triangle and a normal.
  buffer.updateVao(gl, 3, corners, flags, normal);
  ASSERT_TRUE(buffer.PolygonInit && buffer.polyOn);
  std::array<unsigned char, 3> bytes{};
  gl->glBindBuffer(GL_TEXTURE_BUFFER, buffer.polyBuf.get());
  gl->glGetBufferSubData(GL_TEXTURE_BUFFER, 0, 3, bytes.data());
  gl->glBindBuffer(GL_TEXTURE_BUFFER, 0);
  // Flags are stored as single bytes, so 257 keeps only its low byte, 1.
  EXPECT_EQ(bytes, (std::array<unsigned char, 3>{1, 0, 1}));
  const GLuint oldFlags = buffer.polyBuf.get();
  buffer.updateVao(gl, 3, corners, flags, normal);
  // A re-upload may keep or replace the flag buffer. If the name changed, the old buffer must be
  // deleted.
  if (buffer.polyBuf.get() != oldFlags) {
    EXPECT_FALSE(gl->glIsBuffer(oldFlags));
  }
  // A plain soup upload drops the flags of the polygon upload.
  const double soup[15] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  // The double form with only a corner count uploads no flags.
  buffer.updateVao(gl, 3, soup);
  EXPECT_FALSE(buffer.polyOn || buffer.PolygonInit);
  EXPECT_EQ(buffer.polyBuf.get(), 0u);
}

TEST_F(Buffers, IndexedKindsUploadTheirNodesAndDrawPatchesOfTheirSize) {
  struct Case {
    int drawType;
    int k;
  };
  // Each case pairs a draw type with its control points per element.
  for (const Case &c : {Case{13, 16}, Case{8, 6}, Case{11, 4}, Case{38, 25}, Case{5, 4}, Case{36, 5}}) {
    SCOPED_TRACE(c.drawType);
    std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(c.drawType, 1));
    std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(obj.get()));
    ASSERT_NE(buffer, nullptr);
    IndexedMesh mesh(10, c.k);
    buffer->updateVao(gl, 8, mesh.xyz.data(), 10, mesh.nodes.data());
    if (dynamic_cast<LumBufferFaces *>(buffer.get())) {
      // Faces: the control points of each element in turn, no index buffer.
      EXPECT_EQ(bufferBytes(buffer->vbo[0]), 10 * c.k * 12);
      EXPECT_FALSE(buffer->vbo[1]);
    } else {
      // Indexed kinds keep the 8 vertices (8 * 3 floats * 4 = 96 bytes) plus an index buffer of 10
      // * k ints.
      EXPECT_EQ(bufferBytes(buffer->vbo[0]), 96);
      EXPECT_EQ(bufferBytes(buffer->vbo[1], GL_ELEMENT_ARRAY_BUFFER), 10 * c.k * 4);
    }
    obj->nbrElements = 10;
    EXPECT_EQ(draw(*buffer, *obj), 10);
    GLint patch = 0;
    gl->glGetIntegerv(GL_PATCH_VERTICES, &patch);
    // The patch size left by the draw is the element's k.
    EXPECT_EQ(patch, c.k);
    gl->glGetError(); // patches drawn without tessellation stages: no picture, only the state is checked
    buffer->releaseBuffers(gl);
  }
}

// A face naming a vertex that does not exist uploads nothing.
TEST_F(Buffers, FaceNodeOutsideTheVerticesUploadsNothing) {
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(8, 1));
  std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(obj.get()));
  IndexedMesh mesh(2, 6);
  // Index 7 is the second node of the second element, and 8 is one past the last vertex.
  mesh.nodes[7] = 8;
  buffer->updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
  EXPECT_FALSE(buffer->hasData(gl));
}

TEST_F(Buffers, SubObjectsGetConsecutivePickIdentifiers) {
  LumBufferQuad buffer;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(11, 1));
  std::unique_ptr<LumDrawObject> first(LumCreateDrawObject(11, 1)), second(LumCreateDrawObject(11, 2));
  first->nbrElements = 3;
  second->nbrElements = 5;
  // The null entry is skipped and gets no pick entry.
  LumDrawObject *list[3] = {first.get(), nullptr, second.get()};
  obj->setObjectsList(3, list);
  obj->nbrElements = 8;
  IndexedMesh mesh(8, 4);
  buffer.updateVao(gl, 8, mesh.xyz.data(), 8, mesh.nodes.data());
  // first takes identifiers 100 to 102 for its 3 elements. second starts at 103 and takes 5, which
  // leaves nextId at 108.
  EXPECT_EQ(draw(buffer, *obj), 8);
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].base, 100);
  EXPECT_EQ(picks[0].obj, first.get());
  EXPECT_EQ(picks[1].base, 103);
  EXPECT_EQ(picks[1].obj, second.get());
  EXPECT_EQ(nextId, 108u);
  gl->glGetError();
}

TEST_F(Buffers, OneHighlightedEdgeAmongSubObjectsIsPassedOn) {
  LumBufferEdge buffer;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(77, 1));
  std::unique_ptr<LumDrawObject> a(LumCreateDrawObject(3, 1)), b(LumCreateDrawObject(3, 2));
  a->nbrElements = 4;
  b->nbrElements = 6;
  b->highlighted = {2};
  LumDrawObject *list[2] = {a.get(), b.get()};
  obj->setObjectsList(2, list);
  obj->nbrElements = 10;
  IndexedMesh mesh(10, 2);
  buffer.updateVao(gl, 8, mesh.xyz.data(), 10, mesh.nodes.data());
  // b's highlighted element 2 counts from b's own start. a comes first with 4 elements, so the
  // uniform gets 4 + 2 = 6.
  EXPECT_EQ(draw(buffer, *obj), 10);
  EXPECT_EQ(uniformInt("NbrHighLight"), 1);
  EXPECT_EQ(uniformInt("IdHighlight"), 6);
  // 100 plus the 10 elements drawn.
  EXPECT_EQ(nextId, 110u);
  // Two sub-objects with highlights: none is shown.
  a->highlighted = {1};
  EXPECT_EQ(draw(buffer, *obj), 10);
  // With highlights in both sub-objects the count drops to 0.
  EXPECT_EQ(uniformInt("NbrHighLight"), 0);
  // Without sub-objects the first listed edge is the one.
  std::unique_ptr<LumDrawObject> single(LumCreateDrawObject(3, 1));
  single->highlighted = {7, 3};
  single->nbrElements = 10;
  EXPECT_EQ(draw(buffer, *single), 10);
  EXPECT_EQ(uniformInt("NbrHighLight"), 1);
  // Only the first entry, 7, is passed.
  EXPECT_EQ(uniformInt("IdHighlight"), 7);
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Buffers, ElementColoursFollowModeBackgroundVisibilityAndHighlight) {
  struct Case {
    const char *name;
    int drawType;
    bool black;
    float rgb;
  };
  // Mode 1 (hidden lines): faces in the background colour, edges in its inverse.
  const Case cases[] = {{"face on white", 7, false, 1},
                        {"face on black", 7, true, 0},
                        {"edge on white", 3, false, 0},
                        {"edge on black", 3, true, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(c.drawType, 1));
    std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(obj.get()));
    obj->nbrElements = 2;
    obj->highlighted = {1};
    IndexedMesh mesh(2, 2);
    const float soup[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int tri[] = {0, 1, 2, 0, 2, 1};
    if (c.drawType == 7)
      buffer->updateVao(gl, 3, soup, 2, tri);
    else
      buffer->updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
    // RenMod 2 puts mode 1 in bits 1 to 3.
    options.RenMod = options.RenEdgMod = 2;
    options.BlackBackground = c.black;
    buffer->buildRefTexture(obj.get(), gl, options);
    const float a = options.OpacityValue;
    // Two RGBA texels, one per element. Element 0 takes the mode colour, the highlighted element 1
    // is (0, 1, 1), and alpha is the opacity.
    EXPECT_EQ(texelsOf(buffer->texrefBuf, 8), (std::vector<float>{c.rgb, c.rgb, c.rgb, a, 0, 1, 1, a}));
    // Built: a second call changes nothing until the flag is cleared (a colour refresh).
    obj->visible = false;
    buffer->buildRefTexture(obj.get(), gl, options);
    EXPECT_EQ(texelsOf(buffer->texrefBuf, 4)[3], a);
    const GLuint name = buffer->texrefBuf.get();
    buffer->texrefInit = false;
    buffer->buildRefTexture(obj.get(), gl, options);
    EXPECT_EQ(buffer->texrefBuf.get(), name); // rewritten in place
    EXPECT_EQ(texelsOf(buffer->texrefBuf, 8), (std::vector<float>{c.rgb, c.rgb, c.rgb, 0, 0, 1, 1, 0}));
    buffer->releaseBuffers(gl);
  }
}

TEST_F(Buffers, ReferenceColoursAndUniformColourModes) {
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(11, 1));
  std::unique_ptr<LumDrawObject> a(LumCreateDrawObject(11, 1)), b(LumCreateDrawObject(11, 40));
  a->nbrElements = 1;
  b->nbrElements = 1;
  b->highlightRef = true;
  LumDrawObject *list[2] = {a.get(), b.get()};
  obj->setObjectsList(2, list);
  obj->nbrElements = 2;
  LumBufferQuad buffer;
  IndexedMesh mesh(2, 4);
  buffer.updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
  options.RenMod = 4; // m = 2: reference colours
  buffer.buildRefTexture(obj.get(), gl, options);
  const float a3 = options.OpacityValue;
  // The first element's reference colour, given in 0..255 and divided by 255. The second, marked
  // highlightRef, is (0, 1, 1).
  const std::vector<float> expected = {205 / 255.f, 55 / 255.f, 0, a3, 0, 1, 1, a3};
  const std::vector<float> texels = texelsOf(buffer.texrefBuf, 8);
  for (size_t i = 0; i < expected.size(); i++) EXPECT_NEAR(texels[i], expected[i], 1e-6) << i;
  options.RenMod = 6; // m = 3: the uniform face colour
  buffer.texrefInit = false;
  buffer.buildRefTexture(obj.get(), gl, options);
  // Mode 3 paints elements in the default grey, 0.85.
  EXPECT_FLOAT_EQ(texelsOf(buffer.texrefBuf, 1)[0], 0.85f);
}

TEST_F(Buffers, UserCutColoursAreRebuiltWithoutLeakingTheOldTexture) {
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(53, 1));
  LumBufferQuad buffer;
  IndexedMesh mesh(2, 4);
  obj->nbrElements = 2;
  buffer.updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
  buffer.buildRefTexture(obj.get(), gl, options);
  // Names from before the rebuild. The test passes whether they are reused or replaced, as long as
  // any replaced name is deleted.
  const GLuint oldTexture = buffer.texref.get(), oldBuffer = buffer.texrefBuf.get();
  buffer.texrefInit = false;
  buffer.buildRefTexture(obj.get(), gl, options);
  EXPECT_TRUE(gl->glIsBuffer(buffer.texrefBuf.get()));
  if (buffer.texrefBuf.get() != oldBuffer) {
    EXPECT_FALSE(gl->glIsBuffer(oldBuffer));
  }
  if (buffer.texref.get() != oldTexture) {
    EXPECT_FALSE(gl->glIsTexture(oldTexture));
  }
}

TEST_F(Buffers, ProgramsExpectingSolutionsGetPlaceholdersAndZeroedSwitches) {
  LumBufferTriangleP2 buffer;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(8, 1));
  obj->nbrElements = 2;
  IndexedMesh mesh(2, 6);
  buffer.updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
  program.ownerFlag = true;
  // Switches and samplers as an earlier draw may have left them.
  for (const char *name :
       {"SolOn", "IsoOn", "JacOn", "JacIsoOn", "ValOn", "tex", "colmap", "texjac", "texval"})
    gl->glUniform1i(program.getUniformLocation(name), 7);
  // The draw must set each switch back to 0 and point every sampler at a unit of this draw.
  EXPECT_EQ(draw(buffer, *obj), 2);
  for (const char *name : {"SolOn", "IsoOn", "JacOn", "JacIsoOn", "ValOn"})
    EXPECT_EQ(uniformInt(name), 0) << name;
  // Every sampler names a unit of this draw: the placeholders their own, the absent fields the solution's.
  const int tex = uniformInt("tex"), colmap = uniformInt("colmap"), texref = uniformInt("texref");
  for (int unit : {tex, colmap, texref}) EXPECT_TRUE(unit >= 0 && unit < 3) << unit;
  EXPECT_NE(tex, colmap);
  EXPECT_NE(tex, texref);
  EXPECT_NE(colmap, texref);
  // The Jacobian and value samplers share the solution placeholder's unit.
  EXPECT_EQ(uniformInt("texjac"), tex);
  EXPECT_EQ(uniformInt("texval"), tex);
  // One texel of zero each; what pads the buffer to its size class reads as zeros too.
  EXPECT_TRUE(buffer.texInit && buffer.colmapInit);
  for (const LumGlBuffer *placeholder : {&buffer.texBuf, &buffer.colmapBuf}) {
    // Each placeholder has the size LumTextureBufferBytes(4) gives. Reading 65 floats shows that
    // the padding beyond the one texel is zero too.
    EXPECT_EQ(bufferBytes(*placeholder, GL_TEXTURE_BUFFER), LumTextureBufferBytes(4));
    EXPECT_EQ(texelsOf(*placeholder, 65), std::vector<float>(65, 0.0f));
  }
  gl->glGetError();
}

TEST_F(Buffers, PaletteUniformsFromTheDrawablePalettes) {
  LumBufferQuad buffer;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(11, 1));
  obj->nbrElements = 2;
  IndexedMesh mesh(2, 4);
  buffer.updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
  const float levels[5] = {0, 1, 2, 3, 4};
  std::vector<float> iso(100);
  for (int i = 0; i < 100; i++) iso[i] = static_cast<float>(i + 1);
  // sol uses colour map 14 and 5 iso lines. jac has a user iso count of 3 and colour map 0.
  LumDrawPalette sol(levels, 14, 5, false), jac(levels, 3, iso.data(), 0, false);
  std::copy(iso.begin(), iso.end(), jac.usrIso); // 100 values, of which the shaders' array takes 9
  buffer.solPalette = &sol;
  buffer.jacPalette = &jac;
  buffer.solDeg = 2;
  const float values[4] = {1, 2, 3, 4};
  // Solution and Jacobian values are given, but no value field. Three textures are built and
  // texval is not.
  buffer.updateTextures(gl, 4, values, 2, values, 0, nullptr);
  EXPECT_TRUE(buffer.texInit && buffer.texjacInit && buffer.colmapInit && !buffer.texvalInit);
  const LumColormap &map = LumColormapTable()[14]; // the map of the solution palette
  EXPECT_EQ(texelsOf(buffer.colmapBuf, 3 * map.count), std::vector<float>(map.rgb, map.rgb + 3 * map.count));
  EXPECT_EQ(texelsOf(buffer.texBuf, 4), std::vector<float>(values, values + 4));
  EXPECT_EQ(draw(buffer, *obj), 2);
  // colmapsiz 6 is the size reported for map 14, as in the colour bar test.
  EXPECT_EQ(uniformInt("colmapsiz"), 6);
  EXPECT_EQ(uniformInt("solDeg"), 2);
  EXPECT_EQ(uniformInt("nbrIso"), 5);
  EXPECT_EQ(uniformInt("nbrUsrJacIso"), 3);
  // Slot 8 holds 9 and slot 9 stays 0, so nine values reach the uniform array, whatever
  // nbrUsrJacIso says.
  EXPECT_EQ(lumtest::readUniformFloats(gl, handle(), "UsrJacIso[8]", 1), (std::vector<float>{9}));
  EXPECT_EQ(lumtest::readUniformFloats(gl, handle(), "UsrJacIso[9]", 1), (std::vector<float>{0}));
  EXPECT_EQ(lumtest::readUniformFloats(gl, handle(), "Palette[4]", 1), (std::vector<float>{4}));
  // Without data nothing is created, and old textures go.
  buffer.releaseVao(gl);
  // With no solution values the old textures are deleted and their flags turned off.
  buffer.updateTextures(gl, 4, values, 0, nullptr, 0, nullptr);
  EXPECT_FALSE(buffer.texInit || buffer.colmapInit);
  EXPECT_EQ(buffer.tex.get(), 0u);
  gl->glGetError();
}

TEST_F(Buffers, ColourBarDrawsItsMapSize) {
  std::unique_ptr<LumDrawPalette> palette(new LumDrawPalette(14, 9));
  LumBufferPalette buffer;
  buffer.solPalette = palette.get();
  IndexedMesh mesh(3, 4);
  buffer.updateVao(gl, 8, mesh.xyz.data(), 3, mesh.nodes.data());
  EXPECT_TRUE(buffer.colmapInit);
  // The bar draws its 3 uploaded elements and binds its colour map to unit 0. A hidden palette
  // draws nothing.
  EXPECT_EQ(buffer.render(palette.get(), gl, &program), 3);
  EXPECT_EQ(uniformInt("colmapsiz"), 6);
  EXPECT_EQ(uniformInt("colmap"), 0);
  palette->visible = false;
  EXPECT_EQ(buffer.render(palette.get(), gl, &program), 0);
  gl->glGetError();
}

TEST_F(Buffers, PointsAndLines) {
  std::unique_ptr<LumDrawObject> points(LumCreateDrawObject(0, 0)), box(LumCreateDrawObject(31, 0));
  LumBufferPoint point;
  LumBufferLine line;
  const float xyz[6] = {0, 0, 0, 1, 1, 1};
  point.updateVao(gl, 2, xyz, 0, nullptr);
  // A point buffer returns its point count, and 0 once the drawable is hidden.
  EXPECT_EQ(point.render(points.get(), gl, &program), 2);
  points->visible = false;
  EXPECT_EQ(point.render(points.get(), gl, &program), 0);
  gl->glBindVertexArray(0);
  line.updateVao(gl, 2, xyz, 0, nullptr);
  EXPECT_TRUE(gl->glIsVertexArray(line.vaoHandle.get()));
  // A line buffer with no segments still has a vertex array but draws 0. With one segment it draws
  // 1.
  EXPECT_EQ(line.render(box.get(), gl, &program), 0);
  const int segment[2] = {0, 1};
  line.updateVao(gl, 2, xyz, 1, segment);
  EXPECT_EQ(line.render(box.get(), gl, &program), 1);
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Buffers, FailedPackUploadsNothingAndDrawsNothing) {
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(12, 1));
  LumBufferQuadQ2 buffer;
  IndexedMesh mesh(2, 9);
  buffer.updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
  obj->nbrElements = 2;
  ASSERT_EQ(draw(buffer, *obj), 2);
  gl->glGetError();
  // The record of a failed pack: no vertices, no coordinates.
  buffer.updateVao(gl, 0, nullptr, 2, mesh.nodes.data());
  EXPECT_EQ(buffer.vaoHandle.get(), 0u);
  EXPECT_EQ(buffer.vbo[0].get(), 0u);
  EXPECT_EQ(draw(buffer, *obj), 0);
  LumBufferTriangle soup;
  soup.updateVao(gl, 0, nullptr);
  EXPECT_EQ(draw(soup, *obj), 0);
  // A node index outside the vertices is refused with a message.
  const int bad[3] = {0, 1, 9};
  testing::internal::CaptureStdout();
  // Node 9 with only 3 vertices is refused. The message counts triangles from 1.
  soup.updateVao(gl, 3, mesh.xyz.data(), 1, bad);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  ## ERROR: LumBufferTriangle: node 9 of triangle 1 is not one of the 3 vertices\n");
  EXPECT_EQ(draw(soup, *obj), 0);
}

TEST_F(Buffers, DrawablesTooLargeForTheDeviceAreNotDrawn) {
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(13, 1));
  LumBufferQuadQ3 buffer;
  IndexedMesh mesh(10, 16);
  // One texel short, so the upload is refused with a message and later draws return 0.
  buffer.maxTextureBufferTexels = 39; // 10 elements need 40 colour values
  testing::internal::CaptureStdout();
  buffer.updateVao(gl, 8, mesh.xyz.data(), 10, mesh.nodes.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  ## ERROR: LumBufferQuadQ3 is too large to draw: it needs 40 values in a texture buffer, this "
            "OpenGL allows 39\n");
  obj->nbrElements = 10;
  EXPECT_EQ(draw(buffer, *obj), 0);
  // 0 lifts the texel check: the next refusal concerns only the patch size.
  buffer.maxTextureBufferTexels = 0;
  buffer.maxPatchVertices = 9;
  testing::internal::CaptureStdout();
  buffer.updateVao(gl, 8, mesh.xyz.data(), 10, mesh.nodes.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  ## ERROR: LumBufferQuadQ3 cannot be drawn: patches of 16 vertices, this OpenGL allows 9\n");
  EXPECT_EQ(draw(buffer, *obj), 0);
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The limits reported for this context must reach the OpenGL 4 minimums: 32 patch vertices and
  // 65536 texture buffer texels.
  const LumGlLimits &device = LumDeviceGlLimits(gl);
  EXPECT_GE(device.maxPatchVertices, 32);
  EXPECT_GE(device.maxTextureBufferTexels, 65536);
}

TEST_F(Buffers, NormalUpdatesSkipMismatchedCountsAndMissingNormals) {
  LumBufferTriangle buffer;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(7, 1));
  const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int tri[3] = {0, 1, 2};
  buffer.updateVao(gl, 3, xyz, 1, tri);
  options.PolygonNormalOn = false;
  const float flipped[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0};
  obj->nbrElements = 2; // not the upload's count: skipped
  // With PolygonNormalOn off, normals are computed from the coordinates passed in. The first call
  // is skipped for its count.
  buffer.updateNormals(obj.get(), gl, flipped, options);
  EXPECT_EQ(texelsOf(buffer.norBuf, 3), (std::vector<float>{0, 0, 1}));
  obj->nbrElements = 1;
  buffer.updateNormals(obj.get(), gl, flipped, options);
  // Swapping two corners reverses the winding, so the normal flips to (0, 0, -1).
  EXPECT_EQ(texelsOf(buffer.norBuf, 3), (std::vector<float>{0, 0, -1}));
  options.PolygonNormalOn = true; // the drawable has no normals: skipped
  buffer.updateNormals(obj.get(), gl, xyz, options);
  EXPECT_EQ(texelsOf(buffer.norBuf, 3), (std::vector<float>{0, 0, -1}));
  const float own[3] = {1, 0, 0};
  obj->setNormals(own);
  // With PolygonNormalOn on, the drawable's own normal (1, 0, 0) is uploaded instead of a computed
  // one.
  buffer.updateNormals(obj.get(), gl, xyz, options);
  EXPECT_EQ(texelsOf(buffer.norBuf, 3), (std::vector<float>{1, 0, 0}));
  buffer.releaseNorBuffers(gl);
  EXPECT_FALSE(buffer.NorInit);
  EXPECT_EQ(buffer.norBuf.get(), 0u);
}

TEST_F(Buffers, TetrahedraAndPatchesFollowTheirOwnRules) {
  std::unique_ptr<LumDrawObject> vol(LumCreateDrawObject(66, 1));
  std::unique_ptr<LumBufferObject> tetra(LumCreateBufferObject(vol.get()));
  IndexedMesh mesh(2, 4);
  testing::internal::CaptureStdout();
  tetra->updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
  vol->visible = false;
  EXPECT_EQ(draw(*tetra, *vol), 0);
  // The tetrahedron buffer prints the name of each call. Drawing the hidden volume returns 0.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "updateVao Tetra \nrender Tetra \n");

  LumBufferPatch patch;
  std::unique_ptr<LumDrawObject> surface(LumCreateDrawObject(34, 1));
  std::unique_ptr<LumDrawObject> a(LumCreateDrawObject(34, 1)), b(LumCreateDrawObject(34, 2));
  a->nbrElements = 1;
  // b starts at element 1, so its pick base is 100 + 1 = 101.
  b->firstElement = 1;
  b->nbrElements = 1;
  LumDrawObject *list[2] = {a.get(), b.get()};
  surface->setObjectsList(2, list);
  const float xyz[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const int tris[6] = {0, 1, 2, 1, 3, 2};
  patch.updateVao(gl, 4, xyz, normals, 2, tris);
  // Four vertices with a position and a normal each: 4 * 6 floats * 4 bytes = 96.
  EXPECT_EQ(bufferBytes(patch.vbo[0]), 96);
  EXPECT_EQ(draw(patch, *surface), 2);
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[1].base, 101);
  EXPECT_EQ(picks[1].obj, b.get());
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Live GL objects among the first names.
struct LiveNames {
  int buffers = 0, textures = 0, arrays = 0;
  bool operator==(const LiveNames &o) const {
    return buffers == o.buffers && textures == o.textures && arrays == o.arrays;
  }
};
// Counts the names 1 to 3999 that are live buffers, textures or vertex arrays. Equal counts before
// and after show that nothing was left behind among them.
LiveNames countLive(QOpenGLFunctions_4_0_Core *gl) {
  LiveNames live;
  for (GLuint name = 1; name < 4000; name++) {
    live.buffers += gl->glIsBuffer(name) ? 1 : 0;
    live.textures += gl->glIsTexture(name) ? 1 : 0;
    live.arrays += gl->glIsVertexArray(name) ? 1 : 0;
  }
  return live;
}

TEST_F(Buffers, ThousandCreateUpdateReleaseCyclesLeaveNoNames) {
  const LiveNames before = countLive(gl);
  const float levels[5] = {0, 1, 2, 3, 4};
  LumDrawPalette palette(levels, 1, 9, false);
  const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const float soup[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int tri[6] = {0, 1, 2, 0, 2, 1};
  for (int cycle = 0; cycle < 1000; cycle++) {
    // Draw types 7, 12 and 4 in turn.
    const int type = cycle % 3 == 0 ? 7 : cycle % 3 == 1 ? 12 : 4;
    std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(type, 1));
    std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(obj.get()));
    IndexedMesh mesh(2, 9);
    obj->nbrElements = 2;
    buffer->solPalette = &palette;
    // Two uploads per object, so the second must replace or reuse what the first created.
    for (int upload = 0; upload < 2; upload++) {
      if (type == 7)
        buffer->updateVao(gl, 3, soup, 2, tri);
      else
        buffer->updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data());
      buffer->updateTextures(gl, 8, values, 8, values, 8, values);
      buffer->updateColmap(gl);
      draw(*buffer, *obj);
      buffer->texrefInit = false; // a colour refresh
      draw(*buffer, *obj);
    }
    buffer->releaseBuffers(gl);
    // The normal buffer is released on its own call, here for type 7.
    if (type == 7) buffer->releaseNorBuffers(gl);
    if (cycle % 2) buffer->updateVao(gl, 8, mesh.xyz.data(), 2, mesh.nodes.data()); // freed by the destructor
  }
  gl->glGetError();
  // After 1000 cycles, every name created must be gone again.
  EXPECT_TRUE(countLive(gl) == before);
}
} // namespace
