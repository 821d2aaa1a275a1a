// Text rendering on a real context: the glyphs of both fonts, measuring and placing a string, text at a
// projected point, and the font set kept across rebuilds.
#include "gl_test_harness.h"
#include "render/glsl_program.h"
#include "render/text_renderer.h"
#include "window_fixture.h"

#include <QMatrix4x4>
#include <gtest/gtest.h>

namespace {
struct Text : lumtest::WindowTest {
  LumFontSet fonts;
  void SetUp() override {
    openExact(120, 60, QColor(0, 0, 0));
    if (HasFatalFailure()) return;
    LumInitFonts(gl, &fonts, 24);
  }
  // The 6 vertices (x, y, z, u, v) of the last quad drawn.
  std::vector<float> lastQuad() { return lumtest::readBufferFloats(gl, fonts.quadVbo.get(), 30); }
  int advance(char c) { return fonts.regularGlyphs[c].advance >> 6; }
};

TEST_F(Text, BothFontsHoldTheGlyphsOfTheFirst128Characters) {
  ASSERT_EQ(fonts.regularGlyphs.size(), 128u);
  ASSERT_EQ(fonts.semiboldGlyphs.size(), 128u);
  for (const auto *glyphs : {&fonts.regularGlyphs, &fonts.semiboldGlyphs}) {
    const LumGlyph &a = glyphs->at('A');
    EXPECT_TRUE(a.texture && gl->glIsTexture(a.texture.get()));
    EXPECT_GT(a.width, 5);
    EXPECT_GT(a.rows, 10);
    EXPECT_LE(a.rows, 24);
    EXPECT_GT(a.advance, 0);
    EXPECT_EQ(a.advance % 64, 0);
    EXPECT_EQ(glyphs->at(' ').width, 0);
    EXPECT_GT(glyphs->at(' ').advance, 0);
  }
  EXPECT_GE(fonts.semiboldGlyphs['m'].width, fonts.regularGlyphs['m'].width);
  EXPECT_TRUE(fonts.quadVao && fonts.quadVbo);
  EXPECT_EQ(fonts.library, nullptr); // FreeType does not outlive the call
}

TEST_F(Text, FillingAgainAtTheSameSizeKeepsTheGlyphsAndAnotherSizeReplacesThem) {
  const unsigned texture = fonts.regularGlyphs['A'].texture.get();
  const unsigned quad = fonts.quadVao.get();
  LumInitFonts(gl, &fonts, 24);
  EXPECT_EQ(fonts.regularGlyphs['A'].texture.get(), texture);
  EXPECT_EQ(fonts.quadVao.get(), quad);
  const int rows = fonts.regularGlyphs['A'].rows;
  LumInitFonts(gl, &fonts, 12);
  EXPECT_LT(fonts.regularGlyphs['A'].rows, rows);
  EXPECT_EQ(fonts.regularGlyphs.size(), 128u);
}

TEST_F(Text, MinusIsMeasuredAsAnUnderscoreAndDrawnLowered) {
  ASSERT_NE(advance('_'), advance('-')); // otherwise the test shows nothing
  // anchorX 0: the pen starts the measured width left of x, so the text ends at x.
  LumRenderText(gl, &fonts, "-5", 0, 100.0f, 40.0f, 1.0f, 0.0f, 1.0f);
  const std::vector<float> five = lastQuad();
  const LumGlyph &g5 = fonts.regularGlyphs['5'];
  const float start = 100.0f - (advance('_') + advance('5'));
  EXPECT_FLOAT_EQ(five[0], start + advance('-') + g5.bearingLeft);
  EXPECT_FLOAT_EQ(five[6], 40.0f - (g5.rows - g5.bearingTop)); // baseline at y with anchorY 1
  LumRenderText(gl, &fonts, "-", 0, 10.0f, 40.0f, 2.0f, 1.0f, 1.0f);
  const std::vector<float> minus = lastQuad();
  const LumGlyph &gm = fonts.regularGlyphs['-'];
  const float hgt = 2.0f * gm.rows;
  EXPECT_FLOAT_EQ(minus[0], 10.0f + 2.0f * gm.bearingLeft);
  EXPECT_FLOAT_EQ(minus[6], 40.0f - 2.0f * (gm.rows - gm.bearingTop) - 4.0f * hgt);
  EXPECT_FLOAT_EQ(minus[10] - minus[0], 2.0f * gm.width); // third vertex: x + w
}

TEST_F(Text, CentredTextAndAnchorsOutsideTheUnitRange) {
  const float width = static_cast<float>(advance('A') + advance('b'));
  const LumGlyph &b = fonts.regularGlyphs['b'];
  LumRenderText(gl, &fonts, "Ab", 0, 60.0f, 30.0f, 1.0f, 0.5f, 0.0f);
  const std::vector<float> centred = lastQuad();
  EXPECT_FLOAT_EQ(centred[0], 60.0f - 0.5f * width + advance('A') + b.bearingLeft);
  const float tallest = static_cast<float>(std::max(fonts.regularGlyphs['A'].rows, b.rows));
  EXPECT_FLOAT_EQ(centred[6], 30.0f - tallest - (b.rows - b.bearingTop)); // anchorY 0: baseline maxHeight up
  LumRenderText(gl, &fonts, "Ab", 0, 60.0f, 30.0f, 1.0f, 3.0f, 1.0f);
  EXPECT_FLOAT_EQ(lastQuad()[0], 60.0f + advance('A') + b.bearingLeft);
}

TEST_F(Text, TextAtAPointFollowsItsProjectionAndSkipsPointsBehindTheEye) {
  QMatrix4x4 perspective;
  perspective.perspective(60.0f, 2.0f, 0.1f, 10.0f);
  const float *m = perspective.constData();
  const LumGlyph &x = fonts.regularGlyphs['x'];
  LumRenderTextAtPoint(m, 120.0f, 60.0f, gl, &fonts, "x", 0, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f);
  std::vector<float> quad = lastQuad();
  EXPECT_NEAR(quad[0], 0.505f * 120.0f + x.bearingLeft, 1e-4);
  EXPECT_NEAR(quad[6], 0.495f * 60.0f - (x.rows - x.bearingTop), 1e-4);
  // Behind the eye (w <= 0): nothing is drawn, the quad keeps its last contents.
  LumRenderTextAtPoint(m, 120.0f, 60.0f, gl, &fonts, "x", 0, 0.3f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(lastQuad(), quad);
  const char labels[2][512] = {"7", "8"};
  const float xs[2] = {0.0f, 0.0f}, ys[2] = {0.0f, 0.0f}, zs[2] = {-1.0f, 2.0f};
  LumRenderLabels(m, 120.0f, 60.0f, gl, &fonts, 0, 2, labels, xs, ys, zs);
  quad = lastQuad(); // the second label is behind the eye: the first one's quad stays
  const LumGlyph &seven = fonts.regularGlyphs['7'];
  EXPECT_NEAR(quad[0], 0.505f * 120.0f + seven.bearingLeft, 1e-4);
}

TEST_F(Text, GlyphsShowInTheTextProgramAndEmptyTextDrawsNothing) {
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(program.buildFromResources("TextSha", ":/glsl/font.vs", ":/glsl/font.fs", QString(), QString(),
                                         QString()));
  std::string text = "Ab";
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program.use();
    QMatrix4x4 ortho;
    ortho.ortho(0.0f, 120.0f, 60.0f, 0.0f, -1.0f, 1.0f); // pixels from the top-left corner
    program.setUniform("ortho", ortho);
    program.setUniform("fronttext", true);
    program.setUniform("text", 2);
    program.setUniform("writecolor", 1.0f, 1.0f, 0.0f);
    program.setUniform("sampletext", true);
    LumRenderText(f, &fonts, text, 1, 10.0f, 40.0f, 1.0f, 1.0f, 1.0f);
  };
  QImage frame = lumtest::grabFrame(window);
  lumtest::saveFrame(frame, "text_ab.png");
  int yellow = 0;
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 120; x++) {
      const QColor c = lumtest::pixelAt(frame, window, x, y);
      if (lumtest::colorNear(c, 1, 1, 0)) {
        ++yellow;
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 10 + advance('A') + advance('b') + 2);
        EXPECT_LE(y, 40);
      } else {
        EXPECT_TRUE(lumtest::colorNear(c, 0, 0, 0)) << x << ", " << y; // cut at coverage 0.3: no blends
      }
    }
  EXPECT_GT(yellow, 50);
  text.clear();
  frame = lumtest::grabFrame(window);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 20, 30), 0, 0, 0));
}
} // namespace
