// Uniform upload read back from the built programs.
#include "gl_test_harness.h"
#include "scene/scene_window.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Each test gets a 64 by 48 scene window whose context is current; a failed open or a null
// function table stops the test in SetUp, before any uniform is read.
struct SceneUniforms : testing::Test {
  LumSceneWindow scene{false};
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(scene, 64, 48, 0));
    gl = lumtest::functions(scene);
    ASSERT_NE(gl, nullptr);
  }
  // Reads n floats of the named uniform straight back from the linked program, so a test checks
  // the value the GPU holds rather than what the scene meant to send.
  std::vector<float> floats(GlslProgram &p, const char *name, int n) {
    return lumtest::readUniformFloats(gl, static_cast<unsigned>(p.getHandle()), name, n);
  }
  int integer(GlslProgram &p, const char *name) {
    const std::vector<int> v = lumtest::readUniformInts(gl, static_cast<unsigned>(p.getHandle()), name, 1);
    // A failed or empty read yields -99, which no expected value equals, so a missing uniform
    // fails the comparison instead of indexing an empty vector.
    return v.empty() ? -99 : v[0];
  }
};

// Render modes: wireframe and hidden lines adapt faces and line colour to the background.
TEST_F(SceneUniforms, RenderModeDecidesFacesAndLineColour) {
  // The first three fields set the render options; the rest are the expected uniforms. For
  // example, RenMod 1 on black expects FaceOff 1, HideSurfOn 1, UsePhong 0 and white lines (1, 1,
  // 1, 1).
  struct Case {
    int renMod;
    bool lineOn, black;
    int faceOff, hideSurf, usePhong;
    float lineColour;
  } cases[] = {
      {1, false, true, 1, 1, 0, 1.0f},  // wireframe on black
      {1, true, false, 1, 0, 0, 0.0f},  // wireframe with lines on white
      {3, false, false, 0, 1, 3, 0.0f}, // hidden lines
      {5, false, true, 0, 0, 0, 0.0f},  // shaded: black lines even on black
  };
  GlslProgram &p = scene.program(17);
  for (const Case &c : cases) {
    LumRenderOption o;
    o.RenMod = c.renMod;
    o.LineOn = c.lineOn;
    o.BlackBackground = c.black;
    // The function table is fetched again and the program is bound before each upload, because the
    // uniform setters write to the bound program.
    gl = lumtest::functions(scene);
    p.use();
    scene.setSurfaceUniforms(o, p);
    EXPECT_EQ(integer(p, "FaceOff"), c.faceOff) << c.renMod;
    EXPECT_EQ(integer(p, "HideSurfOn"), c.hideSurf) << c.renMod;
    EXPECT_EQ(integer(p, "UsePhong"), c.usePhong) << c.renMod;
    // The line colour is a grey level with alpha 1, so a single expected float fills all three
    // colour channels.
    EXPECT_EQ(floats(p, "Line.Color", 4),
              (std::vector<float>{c.lineColour, c.lineColour, c.lineColour, 1.0f}))
        << c.renMod;
  }
}

// Both pixel ratios use the same 64 by 48 window. At ratio 2, Line.Width becomes 0.5 and THICKNESS
// becomes 1.5, while WIN_SCALE stays at half the window size (32, 24).
TEST_F(SceneUniforms, WidthsFollowThePixelRatio) {
  GlslProgram &face = scene.program(17);
  GlslProgram &edge = scene.program(5);
  for (double ratio : {1.0, 2.0}) {
    scene.forcedPixelRatio = ratio;
    gl = lumtest::functions(scene);
    face.use();
    scene.setSurfaceUniforms(scene.renderOptions, face);
    EXPECT_FLOAT_EQ(floats(face, "Line.Width", 1).at(0), static_cast<float>(0.25 * ratio));
    edge.use();
    scene.setEdgeUniforms(scene.renderOptions, edge, true, false);
    EXPECT_FLOAT_EQ(floats(edge, "THICKNESS", 1).at(0), static_cast<float>(0.75 * ratio));
    EXPECT_EQ(floats(edge, "WIN_SCALE", 2), (std::vector<float>{32.0f, 24.0f})) << ratio;
  }
}

// With the scene centre at (0.5, 0.5, 0.5) and scale 1, the second box, read as x, y, z min/max
// pairs, has its centre at (1.5, 0.25, 0.25). The expected translation is that centre minus the
// scene centre: (1, -0.25, -0.25).
TEST_F(SceneUniforms, ScalingOfAnObjectInTheSceneBox) {
  GlslProgram &p = scene.program(17);
  scene.boxCenter[0] = 0.5;
  scene.boxCenter[1] = 0.5;
  scene.boxCenter[2] = 0.5;
  scene.scale = 1.0;
  struct Case {
    double box[6];
    float scaling, trans[3];
  } cases[] = {{{0, 1, 0, 1, 0, 1}, 1.0f, {0, 0, 0}}, {{1, 2, 0, 0.5, 0, 0.5}, 1.0f, {1.0f, -0.25f, -0.25f}}};
  for (const Case &c : cases) {
    gl = lumtest::functions(scene);
    p.use();
    scene.setScalingUniforms(p, c.box);
    EXPECT_FLOAT_EQ(floats(p, "scaling", 1).at(0), c.scaling);
    EXPECT_EQ(floats(p, "trans", 3), (std::vector<float>{c.trans[0], c.trans[1], c.trans[2]}));
  }
}
} // namespace
