// Shader stages of edges and thick lines on a real context: the programs link, curved edges are cut into
// at most 32 (16 for degree 4) segments, and a straight edge is a band of 2 THICKNESS pixels, five times
// wider when highlighted.
#include "gl_test_harness.h"
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"
#include "render/render_option.h"
#include "scene_uniforms.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// Stage file names under ":/glsl/" for one program; a null entry marks an absent stage, which
// build skips.
struct Stages {
  const char *name;
  const char *vs, *tcs, *tes, *gs, *fs;
};
// The last three entries pair the "_gs"-free evaluation stages with no geometry stage. Entries 5
// to 7 feed the segment test and entry 0 the band test.
const Stages kPrograms[] = {
    {"EdgSha", "tri.vs", nullptr, nullptr, "edg.gs", "edg.fs"},
    {"ClipSha", "tri.vs", nullptr, nullptr, "edg.gs", "clip.fs"},
    {"P2EdgSha", "edgpk.vs", "edgp2.tcs", "edgp2_gs.tes", "edgpk.gs", "edg.fs"},
    {"P3EdgSha", "edgpk.vs", "edgp3.tcs", "edgp3_gs.tes", "edgpk.gs", "edg.fs"},
    {"P4EdgSha", "edgpk.vs", "edgp4.tcs", "edgp4_gs.tes", "edgpk.gs", "edg.fs"},
    {"P2EdgSha without geometry", "edgpk.vs", "edgp2.tcs", "edgp2.tes", nullptr, "edg.fs"},
    {"P3EdgSha without geometry", "edgpk.vs", "edgp3.tcs", "edgp3.tes", nullptr, "edg.fs"},
    {"P4EdgSha without geometry", "edgpk.vs", "edgp4.tcs", "edgp4.tes", nullptr, "edg.fs"},
};

// Compiles the given stages from the resources and links; false with the log on any failure.
bool build(GlslProgram &program, const Stages &s) {
  auto stage = [&](const char *file, GlslStage kind) {
    return !file || program.compileShaderFromResource(GlslDefines(), s.name, QString(":/glsl/") + file, kind);
  };
  // The && chain stops at the first failing stage, so link() runs only after every present stage
  // has compiled. The log then holds the failure.
  return stage(s.vs, GLSL_VERTEX) && stage(s.tcs, GLSL_TESS_CONTROL) && stage(s.tes, GLSL_TESS_EVAL) &&
         stage(s.gs, GLSL_GEOMETRY) && stage(s.fs, GLSL_FRAGMENT) && program.link();
}

// Each test gets a fresh 100 x 100 window and its 4.0 core functions. An ASSERT failure in SetUp
// ends the test before its body runs.
struct EdgeShaders : testing::Test {
  lumtest::HookWindow window;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(window, 100, 100, 0));
    gl = lumtest::functions(window);
    ASSERT_NE(gl, nullptr);
  }
  // The viewport matrix scales NDC by 50, so [-1, 1] spans the 100-pixel window: one NDC unit is
  // 50 pixels, and THICKNESS is therefore measured in pixels.
  void setUniforms(GlslProgram &program, int level, float thickness) {
    lumtest::setIdentityScene(program);
    QMatrix4x4 viewport;
    viewport.scale(50.0f, 50.0f, 1.0f);
    program.setUniform("ViewportMatrix", viewport);
    program.setUniform("WIN_SCALE", QVector2D(50.0f, 50.0f));
    program.setUniform("THICKNESS", thickness);
    program.setUniform("tess_level", level);
  }
};

TEST_F(EdgeShaders, EveryEdgeProgramLinks) {
  for (const Stages &s : kPrograms) {
    SCOPED_TRACE(s.name);
    GlslProgram program;
    program.setGLfunc(gl);
    EXPECT_TRUE(build(program, s)) << program.log;
  }
}

TEST_F(EdgeShaders, CurvedEdgesAreCutIntoAtMostTheirCapOfSegments) {
  struct Case {
    const Stages &stages;
    int drawType;
    int degree;
    unsigned cap;
  };
  // Degrees 2 and 3 cap at 32 segments and degree 4 at 16; each case pairs a program without a
  // geometry stage with its draw type.
  const Case cases[] = {{kPrograms[5], 4, 2, 32}, {kPrograms[6], 5, 3, 32}, {kPrograms[7], 36, 4, 16}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stages.name);
    GlslProgram program;
    program.setGLfunc(gl);
    ASSERT_TRUE(build(program, c.stages)) << program.log;
    std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(c.drawType, 1));
    std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(obj.get()));
    // Uploads one curved edge and counts the primitives generated by a single render. Without a
    // geometry stage, that count is the number of line segments the tessellator produced.
    auto segments = [&](float bend, int level) {
      // Ends (0.8, 0) at u = 1 and (-0.8, 0), inner points on the chord lifted by `bend`.
      std::vector<float> xyz = {0.8f, 0, 0, -0.8f, 0, 0};
      // Inner points sit evenly along the chord. For degree 3, k = 1 gives x = 0.8 - 1.6/3 ≈ 0.267
      // and k = 2 gives ≈ -0.267, both at y = bend.
      for (int k = 1; k < c.degree; k++) xyz.insert(xyz.end(), {0.8f - 1.6f * k / c.degree, bend, 0});
      std::vector<int> nodes(c.degree + 1);
      for (int i = 0; i <= c.degree; i++) nodes[i] = i;
      // Degree + 1 points and one element, with identity node numbering.
      buffer->updateVao(gl, c.degree + 1, xyz.data(), 1, nodes.data());
      setUniforms(program, level, 1.0f);
      GLuint query = 0, count = 0;
      gl->glGenQueries(1, &query);
      std::vector<LumPickEntry> picks;
      unsigned next = 1;
      gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
      buffer->render(obj.get(), gl, &program, picks, &next, LumRenderOption());
      gl->glEndQuery(GL_PRIMITIVES_GENERATED);
      // GL_QUERY_RESULT waits until the query is available, so count is final when read.
      gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
      gl->glDeleteQueries(1, &query);
      return count;
    };
    // A straight edge stays one segment even with tess_level 125.
    EXPECT_EQ(segments(0.0f, 125), 1u);
    // A slight bend at a low level already splits the edge.
    EXPECT_GT(segments(0.2f, 4), 1u);
    // A strong bend at a high level reaches the cap exactly, never more.
    EXPECT_EQ(segments(3.0f, 125), c.cap);
    buffer->releaseBuffers(gl);
  }
}

TEST_F(EdgeShaders, StraightEdgeIsABandOfTwiceTheThicknessAndFiveTimesThatWhenHighlighted) {
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(build(program, kPrograms[0])) << program.log;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(3, 1));
  obj->nbrElements = 1; // as the data attachment sets it
  LumBufferEdge buffer;
  // A horizontal edge through the centre, so pixel column 50 crosses it.
  const float xyz[6] = {-0.9f, 0, 0, 0.9f, 0, 0};
  const int nodes[2] = {0, 1};
  // The callback rebuilds the vertex array and uniforms on each draw and reads obj, so changing
  // obj->highlighted between grabs changes the next frame.
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    buffer.updateVao(f, 2, xyz, 1, nodes);
    // THICKNESS 3 gives a plain band of 2 × 3 = 6 pixels and a highlighted one of 5 × 6 = 30.
    setUniforms(program, 1, 3.0f);
    std::vector<LumPickEntry> picks;
    unsigned next = 1;
    buffer.render(obj.get(), f, &program, picks, &next, LumRenderOption());
  };
  // Counts the non-black pixels of column 50 and keeps the colour of the last one found.
  auto band = [&](const QImage &frame, QColor *colour) {
    int lit = 0;
    for (int y = 0; y < frame.height(); y++) {
      const QColor c = frame.pixelColor(50, y);
      if (c != QColor(Qt::black)) {
        ++lit;
        *colour = c;
      }
    }
    return lit;
  };
  QColor colour;
  EXPECT_NEAR(band(lumtest::grabFrame(window), &colour), 6, 1);
  EXPECT_TRUE(lumtest::colorNear(colour, 0.85, 0.85, 0.85)); // the uniform face colour of render mode 3
  // Marks element 0 as highlighted for the next grabbed frame.
  obj->highlighted = {0};
  const QImage highlighted = lumtest::grabFrame(window);
  lumtest::saveFrame(highlighted, "edge_shaders_highlighted.png");
  EXPECT_NEAR(band(highlighted, &colour), 30, 1);
  EXPECT_TRUE(lumtest::colorNear(colour, 0, 1, 1));
}
} // namespace
