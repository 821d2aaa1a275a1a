// Glyph records on a real context: buffer sizes, runs, in-place scaling, a drawn cross, no leaked names.
#include "gl_test_harness.h"
#include "render/glsl_program.h"
#include "render/glyph_buffer.h"

#include <gtest/gtest.h>

namespace {
// Each test gets an opened 64 by 64 window and its functions; the glyph calls take gl directly.
struct Glyphs : testing::Test {
  lumtest::HookWindow window;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  const double frame[4] = {0, 0, 0, 1};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(window, 64, 64, 0));
    gl = lumtest::functions(window);
    ASSERT_NE(gl, nullptr);
  }
  // Binds the buffer to GL_ARRAY_BUFFER to query its size, then unbinds it so that no binding is
  // left behind for later calls.
  long bytesOf(const LumGlBuffer &buffer) {
    GLint size = -1;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    gl->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return size;
  }
};

TEST_F(Glyphs, MetricRecordsHoldTheirRingsAndAxes) {
  LumGlyphBuffer record;
  LumInitEllipsoidBuffer(gl, &record);
  EXPECT_EQ(record.nbrTheta, 30);
  EXPECT_EQ(record.nbrPhi, 30);
  EXPECT_EQ(bytesOf(record.vbo), 32364);
  const double points[6] = {0, 0, 0, 1, 1, 1};
  const double eigenvalues[6] = {4, 4, 4, 1, 1, 1};
  double vectors[18];
  for (int i = 0; i < 18; i++) vectors[i] = identity[i % 9];
  // Two points give 58 runs of 31 vertices, 29 runs each. The runs lie end to end, so run 57
  // starts at 57 * 31 = 1767, and each vertex takes 12 bytes.
  LumBuildMetricEllipsoids(gl, &record, 3, 2, points, frame, eigenvalues, vectors);
  ASSERT_EQ(record.first.size(), 58u);
  EXPECT_EQ(record.count, std::vector<int>(58, 31));
  EXPECT_EQ(record.first[57], 57 * 31);
  EXPECT_EQ(bytesOf(record.vbo), 58 * 31 * 12);
  EXPECT_TRUE(gl->glIsVertexArray(record.vao.get()));
  // One point's axes replace the contents with four vertices and clear the runs.
  LumBuildMetricAxes(gl, &record, 2, 1, points, frame, eigenvalues, vectors);
  EXPECT_EQ(bytesOf(record.vbo), 4 * 12);
  EXPECT_TRUE(record.first.empty());
  // Drawn at once into the ellipsoid record: rings then meridians, no error.
  LumInitEllipsoidBuffer(gl, &record);
  LumDrawMetricGlyph(gl, &record, 3, points, frame, eigenvalues, vectors);
  LumDrawMetricGlyph(gl, &record, 2, points, frame, eigenvalues, vectors);
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Glyphs, ArrowsScaleTheCallersVectorsAndKeepTheirRuns) {
  LumGlyphBuffer normals;
  const double bases[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  double directions[9] = {0, 0, 1, 0, 0, 2, 1, 0, 0};
  // Three arrows of six vertices each start at 0, 6 and 12. The second direction, (0, 0, 2), reads
  // 1 afterwards, so the build rescales the caller's array in place.
  LumBuildNormalArrows(gl, &normals, 3, bases, directions, 0.5);
  EXPECT_EQ(normals.nbrTheta, 3);
  EXPECT_EQ(normals.first, (std::vector<int>{0, 6, 12}));
  EXPECT_EQ(normals.count, (std::vector<int>{6, 6, 6}));
  EXPECT_EQ(bytesOf(normals.vbo), 18 * 12);
  EXPECT_EQ(directions[5], 1.0);

  LumColorGlyphBuffer vectors;
  double field[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double colours[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Three arrows take 30 vertices, with a colour buffer of the same size. The unit field vector
  // (0, 1, 0) now has 2 as its y, scaled in place by 2.0. The first colour read back is the first
  // arrow's colour.
  LumBuildVectorArrows(gl, &vectors, 3, bases, 3, field, colours, 2.0);
  EXPECT_EQ(bytesOf(vectors.vbo), 30 * 12);
  EXPECT_EQ(bytesOf(vectors.vboColor), 30 * 12);
  EXPECT_EQ(field[4], 2.0);
  EXPECT_EQ(lumtest::readBufferFloats(gl, vectors.vboColor.get(), 3), (std::vector<float>{1, 0, 0}));
  // With 2 as the fourth argument the same three arrows take 18 vertices, and the buffer shrinks
  // to match.
  LumBuildVectorArrows(gl, &vectors, 3, bases, 2, field, colours, 1.0);
  EXPECT_EQ(bytesOf(vectors.vbo), 18 * 12);
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Glyphs, MatrixCrossIsDrawnAtOnce) {
  lumtest::HookWindow view;
  GlslProgram program;
  LumGlyphBuffer record;
  const double point[3] = {0, 0, 0};
  const double matrix[4] = {0.9, 0, 0, 0.9};
  view.onInitialize = [&](QOpenGLFunctions_4_0_Core *f) {
    program.setGLfunc(f);
    program.buildFromResources("RidSha", ":/glsl/black.vs", ":/glsl/rgb.fs", QString(), QString(), QString());
    LumInitLineBuffer(f, &record);
  };
  view.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    program.use();
    program.setUniform("MVP", QMatrix4x4());
    program.setUniform("scaling", 1.0f);
    program.setUniform("trans", 0.0f, 0.0f, 0.0f);
    program.setUniform("rgb", 1.0f, 1.0f, 0.0f);
    LumDrawMatrixGlyph(f, &record, 2, point, frame, matrix);
  };
  // The program and line record are made in the view's own initialisation, on its context.
  ASSERT_TRUE(lumtest::openWindow(view, 100, 100, 0));
  const QImage image = lumtest::grabFrame(view);
  // The horizontal stroke crosses the middle of the view; the corners stay clear.
  const int y = image.height() / 2;
  // A one-pixel stroke through the middle of an even-height view may land on either of the two
  // central rows, so both are accepted.
  EXPECT_TRUE(lumtest::colorNear(image.pixelColor(20, y), 1, 1, 0) ||
              lumtest::colorNear(image.pixelColor(20, y - 1), 1, 1, 0));
  EXPECT_TRUE(lumtest::colorNear(image.pixelColor(5, 5), 0, 0, 0));
}

TEST_F(Glyphs, RebuildsLeaveNoNamesBehind) {
  auto live = [&] {
    int n = 0;
    // Buffers and vertex arrays among names 1 to 2999 are counted together.
    for (GLuint name = 1; name < 3000; name++)
      n += (gl->glIsBuffer(name) ? 1 : 0) + (gl->glIsVertexArray(name) ? 1 : 0);
    return n;
  };
  const int before = live();
  const double bases[3] = {0, 0, 0}, colours[3] = {1, 1, 1}, points[3] = {0, 0, 0},
               eigenvalues[3] = {1, 1, 1};
  // Each round's records go out of scope at its end. An unchanged count after 200 rounds of
  // repeated builds means neither the rebuilds nor the destruction leave names alive.
  for (int i = 0; i < 200; i++) {
    LumGlyphBuffer record;
    LumColorGlyphBuffer arrows;
    double d[3] = {0, 0, 1};
    LumInitArrowBuffer(gl, &record);
    LumBuildArrowGlyphs(gl, &record, 1, bases, d, 1.0);
    LumBuildNormalArrows(gl, &record, 1, bases, d, 1.0);
    LumBuildNormalArrows(gl, &record, 1, bases, d, 1.0);
    LumBuildMetricEllipsoids(gl, &record, 3, 1, points, frame, eigenvalues, identity);
    LumBuildVectorArrows(gl, &arrows, 1, bases, 3, d, colours, 1.0);
    LumBuildVectorArrows(gl, &arrows, 1, bases, 3, d, colours, 1.0);
  }
  EXPECT_EQ(live(), before);
}
} // namespace
