// The scene window as a whole: defaults, dimension, banner, the OpenGL version check, hooks, empty frames.
#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "scene/scene_window.h"

#include <QMetaMethod>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
TEST(SceneWindow, DefaultsOfConstruction) {
  // The named constructor keeps the name pointer and leaves exitIfNoOpenGL4 false. The values
  // below are the state before any OpenGL context exists.
  LumSceneWindow window("first", false);
  EXPECT_STREQ(window.name, "first");
  EXPECT_FALSE(window.exitIfNoOpenGL4);
  EXPECT_TRUE(window.timingOn);
  EXPECT_EQ(window.lastFrameTime, -1.0);
  EXPECT_EQ(window.framesPerSecond, 60.0);
  EXPECT_EQ(window.refreshInterval, 0.5);
  EXPECT_EQ(window.nbrVertexFields, 1);
  EXPECT_EQ(window.elementFieldIndex, 1);
  EXPECT_EQ(window.pickMode, 1);
  EXPECT_EQ(window.jacobianDegree, 2);
  EXPECT_EQ(window.fovy, 30.0);
  EXPECT_FLOAT_EQ(window.uAxis, 0.9f);
  EXPECT_FLOAT_EQ(window.vAxis, -0.85f);
  EXPECT_EQ(window.zNear, 1.0);
  EXPECT_EQ(window.zFar, 5.0);
  // A minimum above its maximum marks the bounding box as empty until something is added to the
  // scene.
  EXPECT_GT(window.boundingBox[0], window.boundingBox[1]); // empty box
  EXPECT_TRUE(window.showStartupInfo);
  // No function table exists until the window is opened and initialised.
  EXPECT_EQ(window.gl, nullptr);
  EXPECT_TRUE(window.buffers.isEmpty());
  // The bool-only constructor leaves the name null and stores the flag as exitIfNoOpenGL4.
  LumSceneWindow unnamed(true);
  EXPECT_EQ(unnamed.name, nullptr);
  EXPECT_TRUE(unnamed.exitIfNoOpenGL4);
  // A window built from a surface format keeps that format as its requested one, here version 4.
  LumSceneWindow withFormat(lumtest::surfaceFormat(0));
  EXPECT_EQ(withFormat.requestedFormat().majorVersion(), 4);
  EXPECT_STREQ(LumSceneWindow::staticMetaObject.className(), "LumSceneWindow");
}

TEST(SceneWindow, DimensionSequence) {
  // The dimension starts at -1, meaning unset. Setting 2 and then 3 leaves 3 as the dimension and
  // 2 as the navigation dimension, and a later 2 does not lower it. Only resetDimension returns it
  // to -1, after which 2 is taken again.
  LumSceneWindow window;
  EXPECT_EQ(window.getDimension(), -1);
  window.setDimension(2);
  window.setDimension(3);
  EXPECT_EQ(window.getDimension(), 3);
  EXPECT_EQ(window.navigationDimension, 2);
  window.setDimension(2);
  EXPECT_EQ(window.getDimension(), 3);
  window.resetDimension();
  EXPECT_EQ(window.getDimension(), -1);
  window.setDimension(2);
  EXPECT_EQ(window.getDimension(), 2);
  EXPECT_EQ(window.navigationDimension, 2);
}

TEST(SceneWindow, SignalsAndSlotsInMetaObjectOrder) {
  // Only the methods the class adds itself are counted, from methodOffset on. They must be exactly
  // these ten signals and slots, in this order, because meta-method indices follow that order.
  const QMetaObject *meta = &LumSceneWindow::staticMetaObject;
  const char *expected[] = {"pickingDone(LumDrawObject*)",
                            "eltpickingDone(LumDrawObject*)",
                            "edgpickingDone(LumDrawObject*)",
                            "doCenterScene(LumDrawObject*)",
                            "showSceneCenter()",
                            "computeMeshJacobian()",
                            "computeMeshJacobianMinimal()",
                            "clickNumPnt()",
                            "animate()",
                            "animateSolPlayAll()"};
  // The count is asserted first so the loop's indices stay inside the class's own methods.
  ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 10);
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(meta->method(meta->methodOffset() + i).methodSignature(), QByteArray(expected[i]));
}

// A viewer-like subclass: hooks are found by name through virtual dispatch.
struct CountingScene : LumSceneWindow {
  // Counters that show whether an override, rather than the base hook, was reached.
  int normals = 0, plays = 0;
  void updateNormals() override { normals++; }
  void animateSolPlayAll() override { plays++; }
};

TEST(SceneWindow, HookDefaultsAndOverrides) {
  // On the base class, updateSolution and resizeWindow print the virtual-function notice.
  // increaseLayer and updateNormals print nothing, saveState returns 0, and clearEdgeOperations
  // returns 0.
  LumSceneWindow bare;
  testing::internal::CaptureStdout();
  bare.updateSolution(1);
  bare.resizeWindow(10, 20);
  bare.increaseLayer();
  bare.updateNormals();
  EXPECT_EQ(bare.saveState("lumoq.state", true), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "virtual function updateSolution is called !!! \nvirtual function resizeWindow is called !!! \n");
  EXPECT_EQ(bare.clearEdgeOperations(), 0);

  CountingScene scene;
  LumSceneWindow &base = scene;
  // A call through the base reference and a by-name meta-object call both land in the subclass
  // overrides, each exactly once.
  base.updateNormals();
  QMetaObject::invokeMethod(&scene, "animateSolPlayAll");
  EXPECT_EQ(scene.normals, 1);
  EXPECT_EQ(scene.plays, 1);
}

TEST(SceneWindow, TooOldOpenGLPrintsTheBoxAndStaysOpen) {
  // The context version is forced to 3.3, below the required 4. The window must print the framed
  // error, skip the banner and stay visible without drawing anything.
  LumSceneWindow window(false);
  window.forcedMajorVersion = 3;
  window.forcedMinorVersion = 3;
  window.windowNumber = 1;
  testing::internal::CaptureStdout();
  const bool opened = lumtest::openWindow(window, 64, 64, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(opened);
  // The frame of the error box is a space, 71 dashes and a space. The message lines are wrapped in
  // ANSI red escape codes.
  EXPECT_NE(out.find(" " + std::string(71, '-') + " \n"), std::string::npos);
  EXPECT_NE(
      out.find("|  \033[31mYou cannot use lumoq 4 on your host as openGL 4 is required, sorry !\033[0m |\n"),
      std::string::npos);
  EXPECT_NE(out.find("|  \033[31mThe openGL context is 3.3\033[0m"), std::string::npos);
  EXPECT_NE(out.find("  for more information. \n"), std::string::npos);
  EXPECT_NE(out.find("  The window won't display anything !\n\n"), std::string::npos);
  EXPECT_EQ(out.find("Version compiled"), std::string::npos); // no banner after the error box
  EXPECT_FALSE(window.showStartupInfo);
  EXPECT_TRUE(window.isVisible());
}

// A window made to refuse an old context reports it to the application (which maps it to its exit status)
// instead of ending the process; it draws nothing.
TEST(SceneWindow, TooOldOpenGLIsReportedToTheApplication) {
  // With exitIfNoOpenGL4 set, the rejection goes to the openGLRejected callback exactly once, and
  // the "won't display anything" notice is not printed.
  LumSceneWindow window(true);
  window.forcedMajorVersion = 3;
  window.forcedMinorVersion = 3;
  int rejected = 0;
  window.openGLRejected = [&] { rejected++; };
  testing::internal::CaptureStdout();
  const bool opened = lumtest::openWindow(window, 64, 64, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(opened);
  EXPECT_EQ(rejected, 1);
  EXPECT_EQ(out.find("  The window won't display anything !"), std::string::npos);
  EXPECT_FALSE(window.showStartupInfo);
}

TEST(SceneWindow, FirstFrameOfWindowOnePrintsTheBanner) {
  // The banner hook is static and shared by every window, so it is set to nullptr at the end to
  // keep later tests from printing it.
  LumSceneWindow::startupBanner = [] { lum_Printf("Version compiled\n"); };
  LumSceneWindow window(false);
  window.windowNumber = 1;
  // Window number 1 is the window whose first frame prints the banner. After it, showStartupInfo
  // is false, so the banner appears once.
  testing::internal::CaptureStdout();
  const bool opened = lumtest::openWindow(window, 64, 64, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(opened);
  EXPECT_NE(out.find("Version compiled"), std::string::npos);
  EXPECT_EQ(out.find("won't display"), std::string::npos);
  EXPECT_FALSE(window.showStartupInfo);
  EXPECT_NE(window.gl, nullptr);
  LumSceneWindow::startupBanner = nullptr;
}

// An empty scene is all background: white, or black with BlackBackground.
TEST(SceneWindow, EmptySceneIsAllBackground) {
  // Each case checks every pixel of an empty frame: white (1.0) by default, black (0.0) with
  // BlackBackground.
  struct Case {
    bool black;
    double level;
  } cases[] = {{false, 1.0}, {true, 0.0}};
  for (const Case &c : cases) {
    LumSceneWindow window(false);
    window.renderOptions.BlackBackground = c.black;
    ASSERT_TRUE(lumtest::openWindow(window, 96, 64, 0));
    const QImage frame = lumtest::grabFrame(window);
    ASSERT_FALSE(frame.isNull());
    int off = 0;
    for (int y = 0; y < frame.height(); y++)
      for (int x = 0; x < frame.width(); x++)
        if (!lumtest::colorNear(frame.pixelColor(x, y), c.level, c.level, c.level)) off++;
    EXPECT_EQ(off, 0) << "black " << c.black;
    // One frame drawn leaves the pick counter at 1 with no pick entries, since nothing was drawn
    // that could be picked.
    EXPECT_EQ(window.pickCounter, 1u);
    EXPECT_TRUE(window.pickTable.empty());
  }
}

TEST(SceneWindow, DepthTestRuleOfRefreshRefTextures) {
  LumSceneWindow window(false);
  ASSERT_TRUE(lumtest::openWindow(window, 32, 32, 0));
  // With transparency on, RenMod 2 turns the depth test off unless TransDepthOn is set. RenMod 1
  // with transparency, and RenMod 7 without it, keep the depth test on. Releasing the textures
  // leaves that state as refresh set it.
  struct Case {
    bool trans, transDepth;
    int renMod;
    bool depthTest;
  } cases[] = {
      {true, false, 1, true}, {true, false, 2, false}, {true, true, 2, true}, {false, false, 7, true}};
  for (const Case &c : cases) {
    window.renderOptions.TransOn = c.trans;
    window.renderOptions.TransDepthOn = c.transDepth;
    window.renderOptions.RenMod = c.renMod;
    window.refreshRefTextures();
    EXPECT_EQ(window.gl->glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthTest) << c.renMod << " " << c.trans;
    window.releaseRefTextures();
    EXPECT_EQ(window.gl->glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthTest);
  }
}
} // namespace

namespace {
TEST(SceneOverlays, PlaneEquationTexts) {
  // Zero coefficients are left out, signs are written as " - " or " + ", and the constant is
  // always written, even when it is 0.00. A leading negative coefficient gets its own " -  "
  // prefix.
  struct Case {
    float plane[4];
    const char *text;
  } cases[] = {
      {{1, 0, 0, -0.5f}, "Eqn:  1.00x  - 0.50  = 0"},
      {{0, -1, 0, 2}, "Eqn:  - 1.00y  + 2.00  = 0"},
      {{0, 0, 0, -3}, "Eqn: 3.00  = 0"},
      {{0, 0, 0, 0}, "Eqn: 0.00  = 0"},
      {{-2, 0.5f, -1, 0}, "Eqn:  -  2.00x  + 0.50y  - 1.00z  = 0"},
      {{0, 0, 1, 0.25f}, "Eqn: 1.00z  + 0.25  = 0"},
  };
  // planeEquationText is static, so these cases need no window or context.
  for (const Case &c : cases) EXPECT_EQ(LumSceneWindow::planeEquationText(c.plane), c.text);
}
} // namespace
