// Keyboard commands of the scene window and their propagation along a chain of linked windows.
#include "child_process.h"
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "scene/scene_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Sends one key press (code and text) to the window, as Qt delivers it.
void press(LumSceneWindow &w, int key, const QString &text = QString()) {
  // sendEvent delivers synchronously, so the window's key handler has finished when press returns,
  // and no modifier is ever set.
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&w, &event);
}
void type(LumSceneWindow &w, char c) {
  // The key code is always the upper-case letter, so 't' and 'T' carry the same code and differ
  // only in the text; for '-', '+', '#' and similar, toUpper leaves the character unchanged.
  press(w, QChar(c).toUpper().unicode(), QString(QChar(c)));
}

TEST(SceneKeys, TessellationLevelStaysWithinBounds) {
  LumSceneWindow scene;
  // Two hundred presses are more than enough to reach either end, so the checks read the clamped
  // limits: 125 going up and 1 going down.
  for (int i = 0; i < 200; i++) type(scene, 't');
  EXPECT_EQ(scene.renderOptions.TessLevel, 125);
  for (int i = 0; i < 200; i++) type(scene, 'T');
  EXPECT_EQ(scene.renderOptions.TessLevel, 1);
}

TEST(SceneKeys, FaceAndEdgeModesCycle) {
  LumSceneWindow scene;
  // Starting from 7, each 'f' is expected to step through 1, 3, 5, 7, so 7 wraps round to 1.
  scene.renderOptions.RenMod = 7;
  for (int expected : {1, 3, 5, 7}) {
    type(scene, 'f');
    EXPECT_EQ(scene.renderOptions.RenMod, expected);
  }
  scene.renderOptions.RenEdgMod = 7;
  // The edge cycle 'F' is expected to wrap from 7 to 3 and never return to 1, and it leaves EdgeOn
  // set.
  for (int expected : {3, 5, 7, 3}) {
    type(scene, 'F');
    EXPECT_EQ(scene.renderOptions.RenEdgMod, expected);
  }
  EXPECT_TRUE(scene.renderOptions.EdgeOn);
}

TEST(SceneKeys, ShrinkAndWidthKeysClamp) {
  struct Case {
    int key;
    float before, after;
  };
  // Expected steps: F5 alternates between 1.0 and 0.95; F6 subtracts 0.05 but stops at 0.1 (0.12
  // gives 0.1, 0.5 gives 0.45); F7 adds to at most 1.0 (0.98 gives 1.0).
  const Case cases[] = {{Qt::Key_F5, 1.0f, 0.95f},
                        {Qt::Key_F5, 0.95f, 1.0f},
                        {Qt::Key_F6, 0.12f, 0.1f},
                        {Qt::Key_F6, 0.5f, 0.45f},
                        {Qt::Key_F7, 0.98f, 1.0f}};
  for (const Case &c : cases) {
    // Each case uses a fresh window so one key's result cannot become the next case's starting
    // value.
    LumSceneWindow scene;
    scene.renderOptions.ShrinkSiz = c.before;
    press(scene, c.key);
    EXPECT_FLOAT_EQ(scene.renderOptions.ShrinkSiz, c.after) << c.key << " from " << c.before;
  }
  LumSceneWindow scene;
  scene.renderOptions.WireSiz = 0.01f;
  scene.renderOptions.PointSize = 0.1f;
  // '-' is expected to clamp both sizes at zero, from 0.01 and 0.1; '+' then raises WireSiz from 0
  // to 0.025.
  type(scene, '-');
  EXPECT_EQ(scene.renderOptions.WireSiz, 0.0f);
  EXPECT_EQ(scene.renderOptions.PointSize, 0.0f);
  type(scene, '+');
  EXPECT_FLOAT_EQ(scene.renderOptions.WireSiz, 0.025f);
}

TEST(SceneKeys, ToggleAndStepCommands) {
  LumSceneWindow scene;
  type(scene, 'k');
  // The default dimension is 3, so the first 'k' gives 2 and the second gives 3 again.
  EXPECT_EQ(scene.navigationDimension, 2);
  type(scene, 'k');
  EXPECT_EQ(scene.navigationDimension, 3);
  scene.renderOptions.TessOn = true;
  type(scene, 'l');
  EXPECT_TRUE(scene.renderOptions.LineOn);
  // With curSol at 0, 'n' is expected to leave the index at 0 and print nothing.
  scene.curSol = 0;
  type(scene, 'n');
  EXPECT_EQ(scene.curSol, 0);
  scene.curSol = 1;
  testing::internal::CaptureStdout();
  type(scene, 'n');
  type(scene, '>');
  // Both 'n' and '>' reach the base updateSolution, which prints one line each, and curSol ends at
  // 2.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "virtual function updateSolution is called !!! \n"
                                                    "virtual function updateSolution is called !!! \n");
  EXPECT_EQ(scene.curSol, 2);
  scene.fovy = 10;
  type(scene, 'z');
  // 'z' scales fovy by 0.9 (10 becomes 9) and 'Z' by 1.1 (9 becomes 9.9).
  EXPECT_DOUBLE_EQ(scene.fovy, 9);
  type(scene, 'Z');
  EXPECT_DOUBLE_EQ(scene.fovy, 9 * 1.1);
  press(scene, Qt::Key_Left);
  // The left arrow moves the view by 0.001 times the current fovy, here 0.0099.
  EXPECT_FLOAT_EQ(scene.trackball.translation().x(), float(0.001 * 9 * 1.1));
  // An unknown key changes nothing.
  const LumRenderOption before = scene.renderOptions;
  type(scene, '#');
  EXPECT_EQ(scene.renderOptions.RenMod, before.RenMod);
}

// Q and Escape quit the application, which ends every later event loop of the process: they run in a
// child process.
TEST(SceneKeys, QuitKeysSayGoodbye) {
  // The variable marks the child run; without this skip the child would start a child of its own.
  if (qEnvironmentVariableIsSet("LUM_QUIT_CHILD")) GTEST_SKIP() << "the child itself";
  // Only the SceneKeysQuit instances run in the child, so quitting cannot end the event loop of
  // this process.
  const lumtest::ChildRun run = lumtest::runChildTests("*SceneKeysQuit.*", "LUM_QUIT_CHILD", "1");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  // The count of two matches the two keys in the instantiation below.
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 2 tests")) << run.output.toStdString();
}

struct SceneKeysQuit : testing::TestWithParam<int> {};

TEST_P(SceneKeysQuit, PrintsFarewellAndCloses) {
  if (!qEnvironmentVariableIsSet("LUM_QUIT_CHILD")) GTEST_SKIP() << "runs in a child process";
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 64, 64, 0));
  testing::internal::CaptureStdout();
  // keyClick sends both press and release; the window must print the farewell and hide.
  QTest::keyClick(&scene, static_cast<Qt::Key>(GetParam()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  Thank you for using Lumoq 4\n");
  EXPECT_FALSE(scene.isVisible());
}
INSTANTIATE_TEST_SUITE_P(Keys, SceneKeysQuit, testing::Values(int(Qt::Key_Q), int(Qt::Key_Escape)));

// Selection keys: "s" hides the last picked object, "S" shows it again; nothing to do changes nothing.
TEST(SceneKeys, HideAndShowPicked) {
  LumSceneWindow scene;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(7, 1));
  // With nothing picked, 's' and 'S' must leave the hidden list empty.
  type(scene, 's');
  type(scene, 'S');
  EXPECT_TRUE(scene.hiddenObjects.isEmpty());
  // A highlight is set beforehand so the test can check that hiding also clears it.
  obj->highlighted = {2};
  scene.pickedObjects = {obj.get()};
  type(scene, 's');
  EXPECT_FALSE(obj->visible);
  EXPECT_TRUE(obj->highlighted.empty());
  EXPECT_EQ(scene.hiddenObjects.size(), 1);
  type(scene, 'S');
  EXPECT_TRUE(obj->visible);
  EXPECT_TRUE(scene.hiddenObjects.isEmpty());
}

// Faces of volume elements hide and show together with the other faces of their volume element.
TEST(SceneKeys, HideAndShowFacesOfOneVolumeElement) {
  LumSceneWindow scene;
  std::unique_ptr<LumDrawObject> tri(LumCreateDrawObject(40, 1)), quad(LumCreateDrawObject(44, 1));
  tri->nbrElements = quad->nbrElements = 2;
  // Three entries per face, for nbrElements 2. The test relies on tri's face 1 and quad's face 1
  // belonging to one volume element, so hiding tri's face is expected to hide quad and set its
  // pickedElement to 1.
  const int triVolumes[6] = {8, 5, 0, 8, 6, 1}, quadVolumes[6] = {10, 7, 0, 8, 6, 2};
  tri->setSurface2Volume(triVolumes);
  quad->setSurface2Volume(quadVolumes);
  // Identifiers 1 and 3 are where the two objects start in the pick table.
  scene.pickTable = {{1, tri.get()}, {3, quad.get()}};
  tri->pickedElement = 1;
  scene.pickedObjects = {tri.get()};
  type(scene, 's');
  EXPECT_FALSE(tri->visible);
  EXPECT_FALSE(quad->visible);
  EXPECT_EQ(quad->pickedElement, 1);
  EXPECT_EQ(scene.hiddenObjects, (QVector<LumDrawObject *>{tri.get(), quad.get()}));
  type(scene, 'S');
  EXPECT_TRUE(tri->visible && quad->visible);
  EXPECT_TRUE(scene.hiddenObjects.isEmpty());
  // A face without its volume element: the message, and the object stays hidden.
  std::unique_ptr<LumDrawObject> lost(LumCreateDrawObject(40, 2));
  lost->nbrElements = 1;
  // -1 entries give the face no volume element; 's' prints the error but still hides the picked
  // object.
  const int none[3] = {-1, -1, 0};
  lost->setSurface2Volume(none);
  lost->pickedElement = 0;
  scene.pickedObjects = {lost.get()};
  testing::internal::CaptureStdout();
  type(scene, 's');
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error with a surface element deduced from volume\n");
  EXPECT_FALSE(lost->visible);
}

// The cut-plane keys, counted through the viewer's hooks.
struct CutScene : LumSceneWindow {
  // The counters replace the viewer's hooks, so the test counts calls instead of recomputing
  // planes.
  int clippings = 0, cappings = 0;
  void updateClipping() override { clippings++; }
  void updateCapping() override { cappings++; }
};

TEST(SceneKeys, CutPlaneKeys) {
  CutScene scene;
  // In planar navigation F1 is expected to do nothing.
  scene.navigationDimension = 2;
  press(scene, Qt::Key_F1);
  EXPECT_FALSE(scene.useCutPlane) << "planar navigation has no cut plane";
  scene.navigationDimension = 3;
  // A nonzero velocity shows that F1 stops the trackball's spin as it turns the cut plane on.
  scene.trackball.setVelocity(2);
  press(scene, Qt::Key_F1);
  EXPECT_TRUE(scene.useCutPlane && scene.clipOn);
  EXPECT_EQ(scene.trackball.velocity, 0);
  EXPECT_EQ(scene.clippings, 1);
  press(scene, Qt::Key_F2);
  EXPECT_EQ(scene.trackball.mode, 2);
  // F4 is expected to move trackball mode from 2 back to 1 and to call the capping hook once.
  press(scene, Qt::Key_F4); // leaves plane mode with capping
  EXPECT_EQ(scene.trackball.mode, 1);
  EXPECT_TRUE(scene.capping);
  EXPECT_EQ(scene.cappings, 1);
  // Turning capping off with 'C' calls the clipping hook, not the capping hook, which brings
  // clippings to 2.
  type(scene, 'C'); // capping off again
  EXPECT_FALSE(scene.capping);
  EXPECT_EQ(scene.clippings, 2);
  const double box[6] = {2, 4, 0, 1, 0, 1};
  scene.setBoundingBox(box);
  scene.trackball.setPlaneEquation(QVector4D(0, 1, 0, 3));
  scene.trackball.setPlaneTranslation(QVector3D(1, 1, 1));
  press(scene, Qt::Key_F3);
  // F3 resets the plane to x = 3, the midpoint of the box's first pair (2 and 4), and clears the
  // translation.
  EXPECT_EQ(scene.trackball.planeEquation(), QVector4D(1, 0, 0, -3));
  EXPECT_TRUE(scene.trackball.planeTranslation().isNull());
  EXPECT_EQ(scene.clippings, 3);
}

// a <-> b <-> c; keys, views and picks are sent to b.
struct Chain : testing::Test {
  LumSceneWindow a, b, c;
  std::unique_ptr<LumDrawObject> picked[3];
  void SetUp() override {
    // Linking a to b, then b to c, forms the chain that the walk tests rely on.
    LumWindowGroup::link(&a, &b);
    LumWindowGroup::link(&b, &c);
  }
  // propagate writes the switches into all three windows, because which window's switch counts is
  // decided by where a walk starts.
  void propagate(int keys, int views, int pick) {
    for (LumSceneWindow *w : {&a, &b, &c}) {
      w->propKeys = keys;
      w->propViews = views;
      w->propPick = pick;
    }
  }
  LumSceneWindow *all[3] = {&a, &b, &c};
};

using Walk = std::vector<LumSceneWindow *>;
Walk walkFrom(const LumSceneWindow &w) {
  Walk walk;
  // The visit order of forEachOther is recorded so the tests can compare sequences, not just sets.
  w.forEachOther([&walk](LumSceneWindow *other) { walk.push_back(other); });
  return walk;
}

TEST_F(Chain, LinkedWalkVisitsLaterThenEarlier) {
  // The expected walk visits windows linked after the start, then those before it, moving outward
  // from the start.
  EXPECT_EQ(walkFrom(b), (Walk{&c, &a}));
  EXPECT_EQ(walkFrom(a), (Walk{&b, &c}));
  EXPECT_EQ(walkFrom(c), (Walk{&b, &a}));
}

// Leaving, relinking and destroying keep the others linked in order; the share switch of the window the
// walk starts from decides.
TEST_F(Chain, GroupKeepsItsOrderAsWindowsLeaveAndJoin) {
  // Once b leaves, a and c stay linked to each other and b's walk is empty.
  LumWindowGroup::leave(&b);
  EXPECT_EQ(walkFrom(a), (Walk{&c}));
  EXPECT_EQ(walkFrom(b), Walk{});
  LumWindowGroup::link(&a, &b);
  EXPECT_EQ(walkFrom(c), (Walk{&b, &a}));
  {
    // d lives only inside this block; it is linked after c, so from b the walk is c, d, a.
    LumSceneWindow d;
    LumWindowGroup::link(&c, &d);
    EXPECT_EQ(walkFrom(b), (Walk{&c, &d, &a}));
  }
  EXPECT_EQ(walkFrom(a), (Walk{&b, &c})) << "a destroyed window is no longer walked";
  for (int flag : {0, 1}) {
    a.propCent = flag;
    Walk walk;
    a.forEachOther(LumShare::Centres, [&walk](LumSceneWindow *w) { walk.push_back(w); });
    // With propCent at 0, a walk restricted to centres visits no other window; at 1 it visits
    // both.
    EXPECT_EQ(walk.size(), flag ? 2u : 0u);
  }
}

TEST_F(Chain, SharedKeysAndOptionsFollowPropKeys) {
  propagate(0, 0, 0);
  type(b, 'L');
  type(b, 'a');
  EXPECT_TRUE(b.renderOptions.TessOn && b.renderOptions.AxisOn);
  EXPECT_FALSE(a.renderOptions.TessOn || c.renderOptions.TessOn);
  EXPECT_FALSE(a.renderOptions.AxisOn || c.renderOptions.AxisOn);
  propagate(1, 0, 0);
  // 't' does not run in the other windows; it reaches them through copied options, and the copy
  // also carries the TessOn that 'L' set earlier.
  type(b, 't'); // a local key: reaches the others through the copied options
  for (LumSceneWindow *w : all) EXPECT_EQ(w->renderOptions.TessLevel, 5);
  EXPECT_TRUE(a.renderOptions.TessOn && c.renderOptions.TessOn);
  type(b, 'k'); // shared: runs in every window
  for (LumSceneWindow *w : all) EXPECT_EQ(w->navigationDimension, 2);
  // F8 toggles the play-all timer everywhere, whatever the switches.
  propagate(0, 0, 0);
  press(b, Qt::Key_F8);
  for (LumSceneWindow *w : all) EXPECT_TRUE(w->playAllOn && w->playAllTimer.isActive());
  press(b, Qt::Key_F8);
  for (LumSceneWindow *w : all) EXPECT_FALSE(w->playAllOn || w->playAllTimer.isActive());
}

TEST_F(Chain, ViewsFollowPropViews) {
  for (bool on : {false, true}) {
    propagate(0, on, 0);
    // Translations are reset so that a negative x shows which windows received the move.
    for (LumSceneWindow *w : all) w->trackball.setTranslation(QVector3D());
    press(b, Qt::Key_Right);
    EXPECT_LT(b.trackball.translation().x(), 0);
    EXPECT_EQ(a.trackball.translation().x() < 0, on);
    EXPECT_EQ(c.trackball.translation().x() < 0, on);
  }
  // A rotation in the middle window reaches both others in the same move.
  propagate(0, 1, 0);
  b.trackball.setWindowSize(200, 200);
  b.trackball.push(QPointF(100, 100), false);
  // lastTime is set 50 ms in the past so the move has elapsed time behind it.
  b.trackball.lastTime = QTime::currentTime().addMSecs(-50);
  // The left button is held while the pointer moves 50 px right of the pushed centre; this move
  // must rotate b, and a and c must copy that same rotation.
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&b, &move);
  ASSERT_FALSE(b.trackball.rotation().isIdentity());
  EXPECT_EQ(a.trackball.rotation(), b.trackball.rotation());
  EXPECT_EQ(c.trackball.rotation(), b.trackball.rotation());
}

TEST_F(Chain, SelectionKeysFollowPropPick) {
  for (bool on : {false, true}) {
    propagate(1, 0, on);
    for (int i = 0; i < 3; i++) {
      // Each pass gets fresh objects and empty hidden lists, so the first pass's hiding does not
      // carry into the second.
      picked[i].reset(LumCreateDrawObject(7, i + 1));
      all[i]->pickedObjects = {picked[i].get()};
      all[i]->hiddenObjects.clear();
    }
    type(b, 's');
    EXPECT_FALSE(picked[1]->visible);
    EXPECT_EQ(picked[0]->visible, !on);
    EXPECT_EQ(picked[2]->visible, !on);
  }
}
} // namespace
