// Shader stages of curved faces on a real context: every kind compiles and links with and without the
// geometry stage, the tessellation levels follow the flatness of the control net, and a curved edge shows.
#include "gl_test_harness.h"
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"
#include "render/render_option.h"
#include "scene_uniforms.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// A plain fragment stage for these tests: white, shaded by nothing.
const char *kWhite = "in vec3 FNormal;\nin vec2 FBarycentric;\nout vec4 c;\n"
                     "void main() { c = vec4(1.0) + 0.0 * vec4(FNormal, FBarycentric.x); }\n";

struct FaceKind {
  const char *name; // tessellation sources ":/glsl/<name>.tcs", ".tes", "_gs.tes"
  bool triangle;
  int drawType;
};
const FaceKind kKinds[] = {{"trip2", true, 8},   {"trip3", true, 9},   {"trip4", true, 37},
                           {"quaq1", false, 11}, {"quaq2", false, 12}, {"quaq3", false, 13},
                           {"quaq4", false, 38}};

// Builds the face program of one kind, with the geometry stage or without.
bool buildFaceProgram(GlslProgram &program, const FaceKind &kind, bool geometry) {
  const QString base = QString(":/glsl/") + kind.name;
  const QString family = kind.triangle ? ":/glsl/tripk" : ":/glsl/quaqk";
  const GlslDefines none;
  bool ok = program.compileShaderFromResource(none, kind.name, family + ".vs", GLSL_VERTEX) &&
            program.compileShaderFromResource(none, kind.name, base + ".tcs", GLSL_TESS_CONTROL) &&
            program.compileShaderFromResource(none, kind.name, base + (geometry ? "_gs.tes" : ".tes"),
                                              GLSL_TESS_EVAL);
  if (ok && geometry) ok = program.compileShaderFromResource(none, kind.name, family + ".gs", GLSL_GEOMETRY);
  return ok && program.compileShaderFromString(none, kind.name, kWhite, GLSL_FRAGMENT) && program.link();
}

struct FaceShaders : testing::Test {
  lumtest::HookWindow window;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(window, 100, 100, 0));
    gl = lumtest::functions(window);
    ASSERT_NE(gl, nullptr);
  }
  void setCommonUniforms(GlslProgram &program, int level, int solOn) {
    lumtest::setIdentityScene(program);
    program.setUniform("tess_level", level);
    program.setUniform("SolOn", solOn);
  }
  // Primitives the draw of one element generates.
  unsigned primitives(GlslProgram &program, const FaceKind &kind, const std::vector<float> &points, int level,
                      int solOn) {
    std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(kind.drawType, 1));
    std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(obj.get()));
    const int n = static_cast<int>(points.size() / 3);
    std::vector<int> nodes(n);
    for (int i = 0; i < n; i++) nodes[i] = i;
    buffer->updateVao(gl, n, points.data(), 1, nodes.data());
    setCommonUniforms(program, level, solOn);
    GLuint query = 0;
    gl->glGenQueries(1, &query);
    std::vector<LumPickEntry> picks;
    unsigned next = 1;
    LumRenderOption options;
    gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    buffer->render(obj.get(), gl, &program, picks, &next, options);
    gl->glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    gl->glDeleteQueries(1, &query);
    buffer->releaseBuffers(gl);
    return count;
  }
};

TEST_F(FaceShaders, EveryKindCompilesAndLinksWithAndWithoutTheGeometryStage) {
  for (const FaceKind &kind : kKinds)
    for (bool geometry : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (geometry ? " with geometry stage" : " without"));
      GlslProgram program;
      program.setGLfunc(gl);
      EXPECT_TRUE(buildFaceProgram(program, kind, geometry)) << program.log;
    }
}

TEST_F(FaceShaders, FlatP2TriangleIsOneCellAtEveryLevelAndACurvedOneIsRefined) {
  const FaceKind &kind = kKinds[0];
  // P200, P020, P002, P110, P011, P101 of a flat right triangle.
  const std::vector<float> flat = {0.8f, -0.8f, 0, -0.8f, 0.8f, 0, -0.8f, -0.8f, 0,
                                   0,    0,     0, -0.8f, 0,    0, 0,     -0.8f, 0};
  std::vector<float> curved = flat;
  curved[9] = curved[10] = 0.4f;       // the middle point of the long edge pushed outwards
  std::vector<float> bulging = curved; // every edge strongly curved: every level at its cap of 32
  bulging[12] = -3.0f;
  bulging[16] = -3.0f;
  bulging[9] = bulging[10] = 3.0f;
  for (bool geometry : {true, false}) {
    SCOPED_TRACE(geometry ? "geometry stage" : "no geometry stage");
    GlslProgram program;
    program.setGLfunc(gl);
    ASSERT_TRUE(buildFaceProgram(program, kind, geometry)) << program.log;
    for (int level : {1, 4, 125}) EXPECT_EQ(primitives(program, kind, flat, level, 0), 1u) << level;
    const unsigned coarse = primitives(program, kind, curved, 1, 0);
    const unsigned fine = primitives(program, kind, curved, 125, 0);
    EXPECT_GT(coarse, 1u);
    EXPECT_GT(fine, coarse);
    const unsigned capped = primitives(program, kind, bulging, 125, 0);
    EXPECT_LE(fine, capped);
    EXPECT_EQ(primitives(program, kind, bulging, 20, 0), capped); // already at the cap
  }
}

TEST_F(FaceShaders, LevelsOutsideTheRangeActAsItsEnds) {
  const FaceKind &kind = kKinds[0];
  std::vector<float> curved = {0.8f, -0.8f, 0, -0.8f, 0.8f, 0, -0.8f, -0.8f, 0,
                               0.4f, 0.4f,  0, -0.8f, 0,    0, 0,     -0.8f, 0};
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(buildFaceProgram(program, kind, true)) << program.log;
  const unsigned lowest = primitives(program, kind, curved, 1, 0);
  EXPECT_EQ(primitives(program, kind, curved, 0, 0), lowest);
  EXPECT_EQ(primitives(program, kind, curved, -7, 0), lowest);
  EXPECT_EQ(primitives(program, kind, curved, 1000, 0), primitives(program, kind, curved, 125, 0));
}

TEST_F(FaceShaders, BilinearQuadrilateralIsSubdividedOnlyForATwistedField) {
  const FaceKind &kind = kKinds[3];
  const std::vector<float> coplanar = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
  std::vector<float> twisted = coplanar;
  twisted[8] = 0.3f; // corner (1, 1) lifted
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(buildFaceProgram(program, kind, true)) << program.log;
  EXPECT_EQ(primitives(program, kind, coplanar, 4, 0), 2u);
  EXPECT_EQ(primitives(program, kind, coplanar, 4, 1), 2u);
  EXPECT_GT(primitives(program, kind, twisted, 4, 1), 2u);
}

TEST_F(FaceShaders, CurvedEdgeCoversPixelsOutsideItsChord) {
  const FaceKind &kind = kKinds[0];
  std::vector<float> net = {0.8f, -0.8f, 0, -0.8f, 0.8f, 0, -0.8f, -0.8f, 0,
                            0,    0,     0, -0.8f, 0,    0, 0,     -0.8f, 0};
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(buildFaceProgram(program, kind, true)) << program.log;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(kind.drawType, 1));
  LumBufferTriangleP2 buffer;
  const int nodes[6] = {0, 1, 2, 3, 4, 5};
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    buffer.updateVao(f, 6, net.data(), 1, nodes);
    setCommonUniforms(program, 4, 0);
    std::vector<LumPickEntry> picks;
    unsigned next = 1;
    buffer.render(obj.get(), f, &program, picks, &next, LumRenderOption());
  };
  // The point (0.1, 0.1) of the view lies beyond the chord x + y = 0 and inside the curve through (0.2, 0.2).
  const QImage straight = lumtest::grabFrame(window);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(straight, window, 55, 44), 0, 0, 0));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(straight, window, 30, 70), 1, 1, 1));
  net[9] = net[10] = 0.4f;
  const QImage curved = lumtest::grabFrame(window);
  lumtest::saveFrame(curved, "face_shaders_curved_p2.png");
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(curved, window, 55, 44), 1, 1, 1));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(curved, window, 70, 30), 0, 0, 0));
}
// Hundreds of strongly curved patches in one draw, each cut at the finest level: every cell stays on its
// own element (a software rasteriser mixed the vertices of different patches once a draw made too many).
TEST_F(FaceShaders, ManyFinelyCutPatchesStayOnTheirElements) {
  const FaceKind &kind = kKinds[0];
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(buildFaceProgram(program, kind, true)) << program.log;
  // A grid of small right triangles in the lower-left quarter of the view, their edge middles lifted in z:
  // the surface keeps the triangle's footprint and every level is at its cap.
  const int n = 20;
  const float size = 0.8f / n, lift = 0.4f;
  std::vector<float> net;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const float x = -0.9f + size * i, y = -0.9f + size * j, h = 0.5f * size;
      const float points[18] = {x + size, y,     0,    x, y + size, 0,     x,     y, 0,
                                x + h,    y + h, lift, x, y + h,    -lift, x + h, y, lift};
      net.insert(net.end(), points, points + 18);
    }
  const int elements = n * n, vertices = 6 * elements;
  std::vector<int> nodes(vertices);
  for (int i = 0; i < vertices; i++) nodes[i] = i;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(kind.drawType, 1));
  LumBufferTriangleP2 buffer;
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    buffer.updateVao(f, vertices, net.data(), elements, nodes.data());
    setCommonUniforms(program, 125, 0);
    std::vector<LumPickEntry> picks;
    unsigned next = 1;
    buffer.render(obj.get(), f, &program, picks, &next, LumRenderOption());
  };
  const QImage frame = lumtest::grabFrame(window);
  lumtest::saveFrame(frame, "face_shaders_many_patches.png");
  auto white = [&](int x, int y) {
    return lumtest::colorNear(lumtest::pixelAt(frame, window, x, y), 1, 1, 1, 60);
  };
  // Every element shows in its own cell of 2 x 2 pixels, and nothing shows outside the grid.
  int drawn = 0, stray = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const int x = 5 + 2 * i, y = 93 - 2 * j;
      drawn += white(x, y) || white(x + 1, y) || white(x, y + 1) || white(x + 1, y + 1) ? 1 : 0;
    }
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 100; x++)
      if ((x > 46 || y < 52) && white(x, y)) stray++;
  EXPECT_EQ(drawn, elements);
  EXPECT_EQ(stray, 0);
  buffer.releaseBuffers(gl);
}

TEST_F(FaceShaders, StraightTriangleSoupLinksAndCarriesItsBarycentricCorners) {
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(program.compileShaderFromResource(GlslDefines(), "P1TriSha", ":/glsl/tri_stl.vs", GLSL_VERTEX));
  // The element's edges show where a barycentric coordinate is near 0.
  ASSERT_TRUE(
      program.compileShaderFromString(GlslDefines(), "P1TriSha",
                                      "noperspective in vec3 FEdgeDistance;\nout vec4 c;\n"
                                      "void main() { float d = min(FEdgeDistance.x, min(FEdgeDistance.y, "
                                      "FEdgeDistance.z)); c = d < 0.05 ? vec4(1, 0, 0, 1) : vec4(1); }\n",
                                      GLSL_FRAGMENT));
  ASSERT_TRUE(program.link()) << program.log;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(7, 1));
  LumBufferTriangle buffer;
  const float xyz[9] = {-0.8f, -0.8f, 0, 0.8f, -0.8f, 0, -0.8f, 0.8f, 0};
  const int nodes[3] = {0, 1, 2};
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    buffer.updateVao(f, 3, xyz, 1, nodes);
    lumtest::setIdentityScene(program);
    std::vector<LumPickEntry> picks;
    unsigned next = 1;
    buffer.render(obj.get(), f, &program, picks, &next, LumRenderOption());
  };
  const QImage frame = lumtest::grabFrame(window);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 30, 70), 1, 1, 1)); // inside
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 30, 89), 1, 0, 0)); // along the bottom edge
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 80, 20), 0, 0, 0)); // outside
}
} // namespace
