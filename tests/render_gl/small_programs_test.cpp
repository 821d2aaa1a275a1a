// The small programs (points, patches, colour bar, text, axes, arrows, metric glyphs, plain colours) on a
// real context: each links, points are discs or squares, the colour bar has its border and ticks.
#include "gl_test_harness.h"
#include "render/glsl_program.h"
#include "scene_uniforms.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

namespace {
struct SmallProgram {
  const char *name, *vs, *gs, *fs;
};
// Tests pick entries by position: kSmall[0] is the point program and kSmall[2] the colour bar, so
// reordering this table breaks them. Only PalSha and ClipSha list a geometry stage.
const SmallProgram kSmall[] = {
    {"PntSha", "pnt", "", "pnt"},    {"PatSha", "patch", "", "patch"},
    {"PalSha", "pal", "pal", "pal"}, {"TextSha", "font", "", "font"},
    {"AxisSha", "axis", "", "axis"}, {"VecArrowSha", "arrow", "", "arrow"},
    {"MetSha", "met", "", "met"},    {"CADBoxSha", "black", "", "black"},
    {"RidSha", "black", "", "rgb"},  {"ClipSha", "tri", "edg", "clip"},
};

// Builds ":/glsl/" + base + extension; for example ("pnt", ".vs") gives ":/glsl/pnt.vs". An empty
// base gives a null QString, which is how a table entry with no stage is passed on.
QString resource(const char *base, const char *extension) {
  return *base ? QString(":/glsl/") + base + extension : QString();
}

// The pntSphere define is set before building, so one source compiles into two variants. The
// geometry file goes in the third path slot, and the two trailing arguments are passed empty.
bool build(GlslProgram &program, const SmallProgram &p, bool sphere = false) {
  program.defines.pntSphere = sphere;
  return program.buildFromResources(p.name, resource(p.vs, ".vs"), resource(p.fs, ".fs"),
                                    resource(p.gs, ".gs"), QString(), QString());
}

// The background (64, 64, 64) is 0.25 grey per channel, the value the pixel checks below compare
// against for "nothing drawn".
struct SmallPrograms : lumtest::WindowTest {
  void SetUp() override { openExact(100, 100, QColor(64, 64, 64)); }
  // Draws `count` vertices of 3 floats as `mode` with the program current.
  void drawArrays(QOpenGLFunctions_4_0_Core *f, const std::vector<float> &xyz, GLenum mode) {
    // The VAO and buffer are created and deleted on every draw, so a render callback leaves no GL
    // objects behind. Attribute 0 is read as tightly packed float triples.
    GLuint vao = 0, vbo = 0;
    f->glGenVertexArrays(1, &vao);
    f->glBindVertexArray(vao);
    f->glGenBuffers(1, &vbo);
    f->glBindBuffer(GL_ARRAY_BUFFER, vbo);
    f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(4 * xyz.size()), xyz.data(), GL_STATIC_DRAW);
    f->glEnableVertexAttribArray(0);
    f->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The vertex count is the float count divided by 3; for example {0, 0, 0} draws one vertex.
    f->glDrawArrays(mode, 0, static_cast<GLsizei>(xyz.size() / 3));
    f->glBindVertexArray(0);
    f->glDeleteBuffers(1, &vbo);
    f->glDeleteVertexArrays(1, &vao);
  }
};

// Builds each of the ten table entries twice, with and without the sphere define, for twenty
// builds in all. SCOPED_TRACE names the program when a build fails.
TEST_F(SmallPrograms, EveryProgramLinks) {
  for (const SmallProgram &p : kSmall)
    for (bool sphere : {false, true}) {
      SCOPED_TRACE(p.name);
      GlslProgram program;
      program.setGLfunc(gl);
      EXPECT_TRUE(build(program, p, sphere)) << program.log;
    }
}

TEST_F(SmallPrograms, SpherePointsAreDiscsAndPlainPointsSquares) {
  for (bool sphere : {true, false}) {
    SCOPED_TRACE(sphere ? "PntSphere" : "square");
    GlslProgram program;
    program.setGLfunc(gl);
    ASSERT_TRUE(build(program, kSmall[0], sphere)) << program.log;
    // onRender runs during grabFrame and captures program by reference. Uniforms are set inside
    // the callback, where the window's context is current.
    window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
      f->glEnable(GL_PROGRAM_POINT_SIZE);
      lumtest::setIdentityScene(program);
      program.setUniform("PointSize", 8.0f);
      program.setUniform("Material.Kd", 1.0f, 1.0f, 0.0f);
      drawArrays(f, {0, 0, 0}, GL_POINTS);
    };
    const QImage frame = lumtest::grabFrame(window);
    lumtest::saveFrame(frame, sphere ? "small_programs_disc.png" : "small_programs_square.png");
    // The sprite covers pixels 46 to 53; its corner pixel lies 0.62 sprite widths from the centre.
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 50, 50), 1, 1, 0));
    // (46, 50) is the middle of the sprite's left edge, so it is inside both the disc and the
    // square. Pixel 44 lies outside both shapes and must show the background.
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 46, 50), 1, 1, 0));
    const QColor corner = lumtest::pixelAt(frame, window, 46, 46);
    if (sphere)
      EXPECT_TRUE(lumtest::colorNear(corner, 0.25, 0.25, 0.25)) << corner.name().toStdString();
    else
      EXPECT_TRUE(lumtest::colorNear(corner, 1, 1, 0)) << corner.name().toStdString();
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 44, 50), 0.25, 0.25, 0.25));
  }
}

// The points at x = -0.5 and 0.5 land on pixels 25 and 75. With Picking on, the test expects the
// first point to write BasePicking and the next to write BasePicking + 1.
TEST_F(SmallPrograms, PickedPointsWriteTheirIdentifiers) {
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(build(program, kSmall[0], true)) << program.log;
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    f->glEnable(GL_PROGRAM_POINT_SIZE);
    lumtest::setIdentityScene(program);
    program.setUniform("PointSize", 6.0f);
    program.setUniform("Picking", true);
    program.setUniform("BasePicking", 0x123456);
    drawArrays(f, {-0.5f, 0, 0, 0.5f, 0, 0}, GL_POINTS);
  };
  const QImage frame = lumtest::grabFrame(window);
  // The mask drops the alpha byte of QRgb, leaving only the RGB identifier.
  EXPECT_EQ(lumtest::pixelAt(frame, window, 25, 50).rgb() & 0xffffff, 0x123456u);
  EXPECT_EQ(lumtest::pixelAt(frame, window, 75, 50).rgb() & 0xffffff, 0x123457u);
}

TEST_F(SmallPrograms, ColourBarOfOneColourHasABlackBorderAndThreeTicks) {
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(build(program, kSmall[2])) << program.log;
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    const float green[3] = {0, 1, 0};
    GLuint buffer = 0, texture = 0;
    f->glGenBuffers(1, &buffer);
    f->glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    // The buffer is 12 bytes, which GL_R32F reads as three single-float texels. colmapsiz is set
    // to 1.
    f->glBufferData(GL_TEXTURE_BUFFER, sizeof green, green, GL_STATIC_DRAW);
    f->glGenTextures(1, &texture);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_BUFFER, texture);
    f->glTexBuffer(GL_TEXTURE_BUFFER, GL_R32F, buffer);
    program.use();
    program.setUniform("colmap", 0);
    program.setUniform("colmapsiz", 1);
    program.setUniform("Line.Width", 1.0f);
    // Corners c0 .. c3: x runs from c0 to c3 (left to right), y from c0 to c1 (bottom to top).
    drawArrays(f, {-0.8f, -0.2f, 0, -0.8f, 0.2f, 0, 0.8f, 0.2f, 0, 0.8f, -0.2f, 0}, GL_LINES_ADJACENCY);
    f->glBindTexture(GL_TEXTURE_BUFFER, 0);
    f->glDeleteTextures(1, &texture);
    f->glDeleteBuffers(1, &buffer);
  };
  const QImage frame = lumtest::grabFrame(window);
  lumtest::saveFrame(frame, "small_programs_colour_bar.png");
  // Black runs along a row of the bar's upper half (border, 3 ticks, border) and of its lower half.
  const auto blackRuns = [&](int y) {
    int runs = 0;
    bool inRun = false;
    // Columns 5 to 94 take in the whole bar (10 to 90) with margin. A non-black pixel must be
    // green, background, or low in red, which accepts edge pixels blended between green and black.
    for (int x = 5; x < 95; x++) {
      const QColor c = lumtest::pixelAt(frame, window, x, y);
      const bool black = lumtest::colorNear(c, 0, 0, 0, 8);
      if (black && !inRun) ++runs;
      inRun = black;
      if (!black) {
        EXPECT_TRUE(lumtest::colorNear(c, 0, 1, 0) || lumtest::colorNear(c, 0.25, 0.25, 0.25, 2) ||
                    c.red() < 8)
            << x << ", " << y << ": " << c.name().toStdString();
      }
    }
    return runs;
  };
  // Row 45 in the upper half crosses the left border, three ticks and the right border (5 runs).
  // Row 55 crosses only the two side borders.
  EXPECT_EQ(blackRuns(45), 5);
  EXPECT_EQ(blackRuns(55), 2);
  // Top and bottom border rows are black across the bar.
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 30, 40), 0, 0, 0, 8));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 30, 59), 0, 0, 0, 8));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 30, 50), 0, 1, 0));
}
} // namespace
