// The 2-D overlays: colour-bar label layout, the texts of each overlay and where they land on the frame.
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/gl_handles.h"
#include "render/palette.h"
#include "scene/scene_window.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
std::vector<std::string> textsOf(const LumSceneWindow &scene) {
  std::vector<std::string> out;
  for (const LumOverlayText &t : scene.overlayTexts()) out.push_back(t.text);
  return out;
}

TEST(SceneOverlays, PaletteLayoutFollowsTheBar) {
  struct Case {
    float corners[4][2];
    float anchors[5][2];
  } cases[] = {
      // The default horizontal bar at the top: labels below it, ends pushed out by 0.05.
      {{{-0.9f, 0.95f}, {-0.9f, 0.85f}, {0.9f, 0.85f}, {0.9f, 0.95f}},
       {{-0.95f, 0.775f}, {-0.5f, 0.775f}, {0, 0.775f}, {0.5f, 0.775f}, {0.95f, 0.775f}}},
      // A vertical bar in the right half: labels left of it, from its bottom to 0.05 below its top.
      {{{0.8f, -0.8f}, {0.9f, -0.8f}, {0.9f, 0.8f}, {0.8f, 0.8f}},
       {{0.775f, -0.8f}, {0.775f, -0.4328947f}, {0.775f, -0.025f}, {0.775f, 0.3828947f}, {0.775f, 0.75f}}},
      // A vertical bar in the left half: labels right of it.
      {{{-0.9f, -0.5f}, {-0.8f, -0.5f}, {-0.8f, 0.5f}, {-0.9f, 0.5f}},
       {{-0.775f, -0.5f}, {-0.775f, -0.275f}, {-0.775f, -0.025f}, {-0.775f, 0.225f}, {-0.775f, 0.45f}}},
      // A square in the lower half counts as horizontal, labels above it.
      {{{-0.25f, -0.75f}, {0.25f, -0.75f}, {0.25f, -0.25f}, {-0.25f, -0.25f}},
       {{-0.3f, -0.225f}, {-0.1578947f, -0.225f}, {0, -0.225f}, {0.1578947f, -0.225f}, {0.3f, -0.225f}}},
  };
  for (const Case &c : cases) {
    LumSceneWindow scene(false);
    for (int i = 0; i < 4; i++)
      for (int k = 0; k < 2; k++) scene.paletteCorners[i][k] = c.corners[i][k];
    scene.updatePaletteLayout();
    for (int i = 0; i < 5; i++)
      for (int k = 0; k < 2; k++)
        EXPECT_NEAR(scene.paletteAnchors[i][k], c.anchors[i][k], 1e-6) << c.corners[0][0] << " " << i << k;
  }
  LumSceneWindow scene(false);
  scene.initPalettePosition();
  scene.updatePaletteLayout();
  const float defaults[5] = {-0.95f, -0.5f, 0, 0.5f, 0.95f};
  for (int i = 0; i < 5; i++) EXPECT_EQ(scene.paletteAnchors[i][0], defaults[i]) << "exactly the defaults";
}

TEST(SceneOverlays, TitleTexts) {
  struct Case {
    const char *what;
    int solOn, isoOn;
    bool jacOn, valOn, displayTime;
    double time;
    int iteration, curSol, fieldIndex, jacobianKind, valueKind;
    const char *title;
  } cases[] = {
      {"field name", 1, 0, false, false, false, 0, 0, 1, 2, 1, 0, "pressure"},
      {"element field", 0, 1, false, false, false, 0, 0, 2, 1, 1, 0, "quality"},
      {"index past the table", 1, 0, false, false, false, 0, 0, 1, 3, 1, 0, " "},
      {"index zero", 1, 0, false, false, false, 0, 0, 1, 0, 1, 0, " "},
      {"empty name", 1, 0, false, false, false, 0, 0, 1, 1, 1, 0, " "},
      {"no field family", 1, 0, false, false, false, 0, 0, 0, 1, 1, 0, " "},
      {"time", 1, 0, false, false, true, 0.5, 0, 1, 1, 1, 0, "Time: 5.000E-01"},
      {"time and iteration", 1, 0, false, false, true, 0.5, 12, 1, 1, 1, 0,
       "Time: 5.000E-01    Iteration: 12"},
      {"time zero", 1, 0, false, false, true, 0, 12, 1, 2, 1, 0, "pressure"},
      {"minimal Jacobian", 0, 0, true, false, false, 0, 0, 1, 1, 2, 0, "Minimal Jacobian"},
      {"normalised Jacobian", 0, 0, true, false, false, 0, 0, 1, 1, 1, 0, "Normalized Jacobian"},
      {"quality", 0, 0, false, true, false, 0, 0, 1, 1, 1, 1, "Quality"},
      {"values", 0, 0, false, true, false, 0, 0, 1, 1, 1, 0, "Values"},
  };
  for (const Case &c : cases) {
    LumSceneWindow scene(false);
    scene.allocateFieldNames(2, 1);
    snprintf(scene.vertexFieldNames + 2 * 2048, 2048, "pressure");
    snprintf(scene.elementFieldNames + 2048, 2048, "quality");
    scene.renderOptions.SolOn = c.solOn;
    scene.renderOptions.IsoOn = c.isoOn;
    scene.renderOptions.JacOn = c.jacOn;
    scene.renderOptions.ValOn = c.valOn;
    scene.displayTime = c.displayTime;
    scene.solutionTime = c.time;
    scene.solutionIteration = c.iteration;
    scene.curSol = c.curSol;
    scene.vertexFieldIndex = scene.elementFieldIndex = c.fieldIndex;
    scene.jacobianKind = c.jacobianKind;
    scene.valueKind = c.valueKind;
    scene.solutionAttached = true;
    EXPECT_EQ(scene.titleText(), c.title) << c.what;
    EXPECT_EQ(textsOf(scene), std::vector<std::string>{c.title}) << c.what;
  }
  LumSceneWindow bare(false);
  bare.renderOptions.SolOn = 1;
  bare.curSol = 1;
  bare.solutionAttached = true;
  EXPECT_EQ(bare.titleText(), " ") << "no name table";
  bare.solutionAttached = false;
  EXPECT_TRUE(bare.overlayTexts().empty()) << "a coloured field without solution has no title";
  bare.renderOptions.JacOn = true;
  bare.jacobianKind = 2;
  EXPECT_EQ(bare.titleText(), "Minimal Jacobian") << "the field's keys name nothing without a solution";
  bare.renderOptions.TextOn = false;
  EXPECT_TRUE(bare.overlayTexts().empty());
}

TEST(SceneOverlays, LabelsFrameRateAxesAndPlaneInOrder) {
  LumSceneWindow scene(false);
  scene.resize(400, 200);
  LumDrawPalette solution, jacobian;
  const float levels[5] = {-1.5f, 3.0e-7f, 2, 1234567, 12345678};
  solution.setLevels(levels);
  const float jacLevels[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  jacobian.setLevels(jacLevels);
  scene.renderOptions.SolOn = 1;
  scene.renderOptions.TextOn = false;
  scene.solutionAttached = scene.solutionShown = true;
  EXPECT_TRUE(scene.overlayTexts().empty()) << "no palette: no colour bar and no labels";
  scene.setSolutionPalette(&solution);
  scene.autoRotateOn = true;
  scene.framesPerSecond = 59.5;
  scene.renderOptions.AxisOn = true;
  scene.useCutPlane = true;
  scene.renderOptions.TextOn = true;
  scene.trackball.setPlaneEquation(QVector4D(1, 0, 0, -0.5f));
  const std::vector<LumOverlayText> texts = scene.overlayTexts();
  const std::vector<std::string> expected = {"FPS: 59.50",
                                             "x",
                                             "y",
                                             "z",
                                             "-1.5",
                                             "3e-07",
                                             "2",
                                             "1.2346e+06",
                                             "1.2346e+07",
                                             " ",
                                             "Eqn:  1.00x  - 0.50  = 0"};
  ASSERT_EQ(textsOf(scene), expected);
  EXPECT_FLOAT_EQ(texts[0].x, 200);
  EXPECT_FLOAT_EQ(texts[0].y, 198);
  // The x letter sits 0.7 of the triad's size along the projected x axis from (uAxis, vAxis).
  EXPECT_NEAR(texts[1].x, 400 * (0.9 + 0.07 + 1) * 0.5, 1e-3);
  EXPECT_NEAR(texts[1].y, 200 * (1 + 0.85) * 0.5, 1e-3);
  EXPECT_NEAR(texts[2].y, 200 * (1 + 0.85 - 0.07) * 0.5, 1e-3);
  // Spread labels: the first starts at its anchor, the middle one is centred, the last ends at its anchor.
  const float spread[5] = {1, 0.75f, 0.5f, 0.25f, 0};
  for (int i = 0; i < 5; i++) {
    EXPECT_FLOAT_EQ(texts[4 + i].hAnchor, spread[i]);
    EXPECT_NEAR(texts[4 + i].x, 400 * (scene.paletteAnchors[i][0] * 0.5 + 0.5), 1e-3);
    EXPECT_NEAR(texts[4 + i].y, 200 * (1 - (0.775 * 0.5 + 0.5)), 1e-3);
    EXPECT_EQ(texts[4 + i].font, 1);
  }
  EXPECT_FLOAT_EQ(texts[9].x, 4);
  EXPECT_FLOAT_EQ(texts[10].x, 396);
  EXPECT_FLOAT_EQ(texts[10].hAnchor, 0);
  // Labels stacked on one side: left of a bar on the right, so they end at their anchors.
  for (int i = 0; i < 5; i++) scene.paletteAnchors[i][0] = 0.775f;
  scene.renderOptions.SolOn = 0;
  scene.renderOptions.JacOn = true;
  scene.jacobianAttached = true;
  scene.setJacobianPalette(&jacobian);
  scene.autoRotateOn = scene.renderOptions.AxisOn = scene.useCutPlane = false;
  const std::vector<LumOverlayText> jac = scene.overlayTexts();
  ASSERT_EQ(jac.size(), 6u);
  EXPECT_EQ(jac[1].text, "0.25") << "the Jacobian palette's levels";
  EXPECT_FLOAT_EQ(jac[1].hAnchor, 0);
  EXPECT_EQ(jac[5].text, "Normalized Jacobian");
  scene.removeObject(&solution);
  scene.removeObject(&jacobian);
}

// Title and labels of a field scene on the frame: text pixels in the grey of the background's opposite
// inside the boxes where the texts go, nothing in a corner without text.
TEST(SceneOverlays, TextsAppearWhereTheyArePlaced) {
  for (bool black : {false, true}) {
    LumSceneWindow scene(false);
    ASSERT_TRUE(lumtest::openWindow(scene, 300, 200, 0));
    LumDrawPalette palette;
    const float levels[5] = {10, 20, 30, 40, 50};
    palette.setLevels(levels);
    scene.setSolutionPalette(&palette);
    scene.allocateFieldNames(1, 1);
    snprintf(scene.vertexFieldNames + 2048, 2048, "MMMMMMMM");
    scene.curSol = 1;
    scene.renderOptions.SolOn = 1;
    scene.renderOptions.BlackBackground = black;
    scene.solutionAttached = true;
    const QImage frame = lumtest::grabFrame(scene);
    lumtest::saveFrame(frame, black ? "scene_overlays_black.png" : "scene_overlays.png");
    const double grey = black ? 0.95 : 0.05, background = black ? 0 : 1;
    auto count = [&](int x0, int x1, int y0, int y1, double level) {
      int n = 0;
      for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
          n += lumtest::colorNear(lumtest::pixelAt(frame, scene, x, y), level, level, level, 40);
      return n;
    };
    EXPECT_GT(count(3, 150, 150, 199, grey), 20) << "the title at the bottom left";
    EXPECT_GT(count(0, 60, 20, 40, grey), 5) << "the first label below the left end of the bar";
    EXPECT_EQ(count(200, 300, 100, 199, grey), 0) << "no text at the bottom right";
    EXPECT_TRUE(
        lumtest::colorNear(lumtest::pixelAt(frame, scene, 150, 100), background, background, background));
    // The read-back of the frame has its rows from the top, as the window shows them.
    int w = 0, h = 0;
    const std::vector<unsigned char> rgba = lumRenderFrameRGBA(scene, &w, &h);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
    int dark = 0;
    for (int y = h * 3 / 4; y < h; y++)
      for (int x = 0; x < w / 2; x++)
        dark += (rgba[4 * (static_cast<size_t>(y) * w + x)] < 128) != black ? 1 : 0;
    EXPECT_GT(dark, 20) << "the title in the bottom rows";
    ASSERT_TRUE(scene.fontSet);
    EXPECT_EQ(scene.fontSet->pixelSize, 24u);
    // The pick pass has no texts: a click on the title must not decode its grey as an identifier.
    scene.picking = true;
    const QImage pick = lumtest::grabFrame(scene);
    scene.picking = false;
    int written = 0;
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 300; x++) written += pick.pixelColor(x, y).rgb() != qRgb(0, 0, 0) ? 1 : 0;
    EXPECT_EQ(written, 0);
    // A new text size takes effect with the next build of the text program.
    scene.sizeText = 12;
    scene.invalidateTextProgram();
    lumtest::grabFrame(scene);
    EXPECT_EQ(scene.fontSet->pixelSize, 12u);
    scene.removeObject(&palette);
  }
}

// The first frame with texts readies the text program before the scene is drawn: nothing of it shows, the
// frame is the same as the next, and a frame without texts makes no text program.
TEST(SceneOverlays, FirstFrameWithTextsLooksLikeTheNext) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 300, 200, 0));
  scene.renderOptions.TextOn = false;
  lumtest::grabFrame(scene);
  EXPECT_FALSE(scene.programBuilt[LUM_PROG_TEXT - 1]);
  EXPECT_FALSE(scene.textSamplerReady);
  LumDrawPalette palette;
  const float levels[5] = {10, 20, 30, 40, 50};
  palette.setLevels(levels);
  scene.setSolutionPalette(&palette);
  scene.renderOptions.SolOn = 1;
  scene.solutionAttached = true;
  const QImage first = lumtest::grabFrame(scene);
  EXPECT_TRUE(scene.textSamplerReady);
  const QImage next = lumtest::grabFrame(scene);
  EXPECT_EQ(first, next);
  int written = 0;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 300; x++) written += first.pixelColor(x, y) != next.pixelColor(0, 199) ? 1 : 0;
  EXPECT_GT(written, 20) << "the labels of the colour bar are drawn";
  scene.removeObject(&palette);
}
} // namespace

namespace {
// The glyph buffers come with the first build of their programs and stay through rebuilds; the font set
// comes with every build of the text program.
TEST(SceneOverlays, GlyphBuffersAndFontsComeWithTheirPrograms) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
  EXPECT_FALSE(scene.metricGlyphBuffer || scene.allNormalsBuffer || scene.vectorArrowsBuffer ||
               scene.fontSet);
  scene.metricGlyphsBuilt = scene.normalArrowsBuilt = scene.vertexNormalArrowsBuilt = true;
  scene.vectorArrowsBuilt = true;
  scene.program(23);
  scene.program(36);
  scene.program(37);
  ASSERT_TRUE(scene.metricGlyphBuffer && scene.pickedMetricBuffer && scene.matrixGlyphBuffer);
  EXPECT_EQ(scene.metricGlyphBuffer->nbrTheta, 30);
  EXPECT_NE(scene.matrixGlyphBuffer->vbo.get(), 0u);
  ASSERT_TRUE(scene.allNormalsBuffer && scene.pickedNormalsBuffer && scene.vertexNormalsBuffer);
  EXPECT_NE(scene.vertexNormalsBuffer->vao.get(), 0u);
  ASSERT_TRUE(scene.vectorArrowsBuffer);
  EXPECT_EQ(scene.vectorArrowsBuffer->vao.get(), 0u) << "filled by the viewer's arrow hooks";
  EXPECT_FALSE(scene.metricGlyphsBuilt || scene.normalArrowsBuilt || scene.vertexNormalArrowsBuilt ||
               scene.vectorArrowsBuilt);
  const LumGlyphBuffer *metric = scene.metricGlyphBuffer.get();
  scene.metricGlyphsBuilt = true;
  scene.invalidatePrograms();
  scene.program(23);
  EXPECT_EQ(scene.metricGlyphBuffer.get(), metric);
  EXPECT_TRUE(scene.metricGlyphsBuilt);
  scene.program(1);
  ASSERT_TRUE(scene.fontSet);
  EXPECT_GT(scene.fontSet->semiboldGlyphs.size(), 100u);
}
} // namespace
