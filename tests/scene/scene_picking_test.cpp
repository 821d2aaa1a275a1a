// Picking: identifier decoding, the selection rules on a hand-made pick table, and real picks through the
// mouse on a window with two triangles.
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "scene/scene_window.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using DrawPtr = std::unique_ptr<LumDrawObject>;

// The objects a picking signal of the window carried, in order.
struct Recorder {
  std::vector<LumDrawObject *> objects;
  Recorder(LumSceneWindow &scene, void (LumSceneWindow::*signal)(LumDrawObject *)) {
    QObject::connect(&scene, signal, [this](LumDrawObject *o) { objects.push_back(o); });
  }
  int count() const { return static_cast<int>(objects.size()); }
};

TEST(ScenePicking, PixelBytesDecodeToIdentifiers) {
  struct Case {
    unsigned char rgba[4];
    unsigned id;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0u},
      {{0, 0, 7, 0}, 7u},
      {{1, 2, 3, 0}, 0x010203u},
      {{0, 0, 0, 1}, 0x01000000u}, // beyond 16,777,215 elements: the alpha byte
      {{255, 255, 255, 255}, 0xffffffffu},
  };
  for (const Case &c : cases) EXPECT_EQ(lumDecodePickPixel(c.rgba), c.id);
}

// Two drawables of 3 and 5 elements drawn from identifiers 1 and 4.
struct PickTable : testing::Test {
  LumSceneWindow scene;
  DrawPtr first{LumCreateDrawObject(7, 1)}, second{LumCreateDrawObject(11, 2)};
  void SetUp() override {
    first->nbrElements = 3;
    second->nbrElements = 5;
    scene.pickTable = {{1, first.get()}, {4, second.get()}};
  }
};

TEST_F(PickTable, IdentifiersSelectTheirElement) {
  struct Case {
    int id;
    int object; // 0 none, 1 first, 2 second
    int local;
  };
  const Case cases[] = {{0, 0, -1}, {1, 1, 0}, {3, 1, 2}, {4, 2, 0}, {6, 2, 2}, {8, 2, 4}, {9, 0, -1}};
  for (const Case &c : cases) {
    scene.pickedObjects.clear();
    first->highlighted.clear();
    second->highlighted.clear();
    LumDrawObject *hit = scene.pickElementSingle(5, 6, c.id);
    LumDrawObject *expected = c.object == 0 ? nullptr : (c.object == 1 ? first.get() : second.get());
    EXPECT_EQ(hit, expected) << c.id;
    if (!hit) {
      EXPECT_TRUE(first->highlighted.empty() && second->highlighted.empty()) << c.id;
      continue;
    }
    EXPECT_EQ(hit->highlighted, std::vector<int>{c.local}) << c.id;
    EXPECT_EQ(hit->pickedElement, c.local);
    EXPECT_EQ(hit->pickedElements, std::vector<int>{c.local});
    EXPECT_EQ(hit->pickX, 5);
    EXPECT_EQ(hit->pickY, 6);
    ASSERT_EQ(scene.pickedObjects.size(), 1);
    EXPECT_EQ(scene.pickedObjects[0], hit);
  }
}

TEST_F(PickTable, SingleAgainDropsToggleTwiceRestores) {
  ASSERT_EQ(scene.pickElementSingle(0, 0, 5), second.get());
  EXPECT_EQ(scene.pickElementSingle(0, 0, 5), nullptr); // the same element again: unselected
  EXPECT_TRUE(second->highlighted.empty());
  EXPECT_TRUE(scene.pickedObjects.isEmpty());

  EXPECT_EQ(scene.pickElementToggle(0, 0, 2), first.get());
  EXPECT_EQ(scene.pickElementToggle(0, 0, 3), first.get());
  EXPECT_EQ(first->highlighted, (std::vector<int>{1, 2}));
  EXPECT_EQ(scene.pickElementToggle(0, 0, 2), nullptr);
  EXPECT_EQ(first->highlighted, std::vector<int>{2});
  EXPECT_EQ(first->pickedElements, std::vector<int>{2});
  EXPECT_EQ(scene.pickedObjects.size(), 1);

  // The report leaves the selection to the caller and empties the picked list.
  EXPECT_EQ(scene.pickElementInfo(0, 0, 8), second.get());
  EXPECT_EQ(second->pickedElement, 4);
  EXPECT_TRUE(second->highlighted.empty());
  EXPECT_TRUE(scene.pickedObjects.isEmpty());
}

TEST_F(PickTable, HiddenAndHighlightedListsEmpty) {
  scene.hiddenObjects = {first.get()};
  first->visible = false;
  second->highlightRef = true;
  scene.highlightedObjects = {second.get()};
  scene.showHiddenObjects();
  scene.clearHighlights();
  EXPECT_TRUE(first->visible);
  EXPECT_FALSE(second->highlightRef);
  EXPECT_TRUE(scene.hiddenObjects.isEmpty() && scene.highlightedObjects.isEmpty());
  // Markers of an earlier edge pick (references 0 and -1) are hidden before a pick.
  DrawPtr marker(LumCreateDrawObject(77, 0)), other(LumCreateDrawObject(77, 3));
  scene.customEdgeObjects.insert(4, marker.get());
  scene.customEdgeObjects.insert(52, other.get());
  scene.hidePickedEdgeMarkers();
  EXPECT_FALSE(marker->visible);
  EXPECT_TRUE(other->visible);
}

// A window filled by two straight triangles: the lower-left one (element 0) below the diagonal from the
// top-left to the bottom-right corner, the upper-right one (element 1) above it.
struct TriangleScene {
  LumSceneWindow scene{false};
  DrawPtr faces{LumCreateDrawObject(7, 1)};
  std::vector<LumDrawObject *> owned; // further objects the test added
  const double box[6] = {-1, 1, -1, 1, 0, 0};
  void open() {
    ASSERT_TRUE(lumtest::openWindow(scene, 200, 200, 0));
    scene.setBoundingBox(box);
    scene.fovy = 10; // the square overflows the window on every side
    // A plane that keeps every point: llvmpipe clips against the written clip distance even while the
    // frame leaves GL_CLIP_DISTANCE0 disabled.
    scene.trackball.setPlaneEquation(QVector4D(0, 0, 0, -1));
    scene.addObject(faces.get());
    scene.addToDrawList(faces.get());
    const double xyz[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const int nodes[6] = {1, 2, 4, 2, 3, 4};
    scene.attachData(faces.get(), 4, xyz, 2, nodes, nullptr, box);
  }
  ~TriangleScene() {
    for (LumDrawObject *o : owned) scene.removeObject(o);
    scene.removeObject(faces.get());
  }
};

struct PickWindow : testing::Test, TriangleScene {
  void SetUp() override { open(); }
};

TEST_F(PickWindow, ShiftClickSelectsBackgroundClears) {
  Recorder picked(scene, &LumSceneWindow::pickingDone);
  QTest::mouseClick(&scene, Qt::LeftButton, Qt::ShiftModifier, QPoint(140, 60));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.objects[0], faces.get());
  EXPECT_EQ(faces->highlighted, std::vector<int>{1});
  EXPECT_EQ(scene.pickMode, 1);
  QTest::mouseClick(&scene, Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 160));
  ASSERT_EQ(picked.count(), 2);
  EXPECT_EQ(faces->highlighted, std::vector<int>{0});

  // Without the faces the pixel is background: the selection clears and nothing is reported.
  faces->visible = false;
  QTest::mouseClick(&scene, Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 160));
  EXPECT_EQ(picked.count(), 2);
  EXPECT_TRUE(faces->highlighted.empty());
}

TEST_F(PickWindow, TopAndBottomRowsPickWhatIsDrawnThere) {
  int id = -1;
  scene.performPicking(100, 0, &id, 1);
  EXPECT_EQ(scene.pickElementSingle(100, 0, id), faces.get());
  EXPECT_EQ(faces->pickedElement, 1);
  scene.performPicking(100, 199, &id, 1);
  EXPECT_EQ(scene.pickElementSingle(100, 199, id), faces.get());
  EXPECT_EQ(faces->pickedElement, 0);
  // The pick leaves the window's framebuffer bound and blending on.
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(scene);
  GLint bound = -1;
  gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), scene.context->defaultFramebufferObject());
  EXPECT_TRUE(gl->glIsEnabled(GL_BLEND));
  EXPECT_EQ(scene.pickWidth, 200);
}

TEST_F(PickWindow, ControlClickTwiceTogglesBack) {
  Recorder picked(scene, &LumSceneWindow::pickingDone);
  QTest::mouseClick(&scene, Qt::LeftButton, Qt::ControlModifier, QPoint(150, 50));
  QTest::mouseClick(&scene, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 150));
  EXPECT_EQ(faces->highlighted, (std::vector<int>{1, 0}));
  EXPECT_EQ(picked.count(), 2);
  QTest::mouseClick(&scene, Qt::LeftButton, Qt::ControlModifier, QPoint(150, 50));
  EXPECT_EQ(faces->highlighted, std::vector<int>{0});
  EXPECT_EQ(faces->pickedElements, std::vector<int>{0});
  EXPECT_EQ(picked.count(), 2);
}

TEST_F(PickWindow, ElementReportSignalsWithoutSelecting) {
  Recorder reported(scene, &LumSceneWindow::eltpickingDone);
  QTest::mouseClick(&scene, Qt::MiddleButton, Qt::ShiftModifier, QPoint(150, 50));
  ASSERT_EQ(reported.count(), 1);
  EXPECT_EQ(faces->pickedElement, 1);
  EXPECT_TRUE(faces->highlighted.empty());
}

TEST_F(PickWindow, DoubleClickSelectsLikeShiftClick) {
  Recorder picked(scene, &LumSceneWindow::pickingDone);
  scene.pickMode = 3;
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(150, 50), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&scene, &twice);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(faces->highlighted, std::vector<int>{1});
  EXPECT_EQ(scene.pickMode, 1);
}

// A framebuffer that cannot be completed (no pixels) reports its status, picks nothing and leaves the
// window's own framebuffer bound.
TEST_F(PickWindow, IncompleteFramebufferPicksNothing) {
  scene.forcedPickSize = QSize(0, 0);
  testing::internal::CaptureStderr();
  int id = -1;
  scene.performPicking(0, 0, &id, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(id, 0);
  EXPECT_EQ(err.rfind("ERROR: incomplete framebuffer\nGL_FRAMEBUFFER_", 0), 0u) << err;
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(scene);
  GLint bound = -1;
  gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), scene.context->defaultFramebufferObject());
  scene.forcedPickSize = QSize();
  scene.performPicking(150, 50, &id, 1);
  EXPECT_EQ(id, 2);
}

// Alt+left on a face: the viewer answers edgpickingDone with edge markers of the face, drawn at once; the
// markers are selected (element 0) and the last one is reported.
TEST_F(PickWindow, EdgePickOnAFaceSelectsTheMarkers) {
  DrawPtr marker(LumCreateDrawObject(77, 0));
  QObject::connect(&scene, &LumSceneWindow::edgpickingDone, [&](LumDrawObject *face) {
    EXPECT_EQ(face, faces.get());
    scene.insertCustomEdgeObject(1, 0, 0, marker.get());
    scene.addObject(marker.get());
    scene.addToDrawList(marker.get());
    owned.push_back(marker.get());
    const double xyz[6] = {-1, 1, 0, 1, -1, 0};
    const int nodes[2] = {1, 2};
    scene.attachData(marker.get(), 2, xyz, 1, nodes, nullptr, box);
    scene.drawNow();
  });
  Recorder edges(scene, &LumSceneWindow::edgpickingDone);
  Recorder picked(scene, &LumSceneWindow::pickingDone);
  QTest::mouseClick(&scene, Qt::LeftButton, Qt::AltModifier, QPoint(150, 50));
  ASSERT_EQ(edges.count(), 1);
  EXPECT_EQ(scene.pickMode, 3);
  EXPECT_EQ(faces->pickedElement, 1);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.objects[0], marker.get());
  EXPECT_EQ(marker->highlighted, std::vector<int>{0});
  EXPECT_TRUE(marker->hasPickedPoint);
  ASSERT_FALSE(scene.pickedObjects.isEmpty());
  EXPECT_EQ(scene.pickedObjects.last(), marker.get());
}
// A press without modifier: the right button opens the context menu and also starts a drag.
struct MenuScene : LumSceneWindow {
  int opened = 0, closed = 0;
  void showContextMenu() override { opened++; }
  void closeContextMenu() override { closed++; }
};

TEST(SceneMouse, RightPressOpensMenuAndStartsDrag) {
  MenuScene scene;
  scene.resize(100, 100);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(50, 50), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&scene, &right);
  EXPECT_EQ(scene.opened, 1);
  EXPECT_TRUE(scene.trackball.isPressed());
  QMouseEvent left(QEvent::MouseButtonPress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&scene, &left);
  EXPECT_EQ(scene.closed, 1);
  QMouseEvent meta(QEvent::MouseButtonPress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton,
                   Qt::MetaModifier);
  QCoreApplication::sendEvent(&scene, &meta);
  EXPECT_EQ(scene.opened, 2);
}

// Three linked windows: with propPick a Control-click in the middle one toggles the element under the same
// pixel in every window, without it only in the middle one.
TEST(SceneMouse, PicksFollowPropPick) {
  TriangleScene windows[3];
  for (TriangleScene &w : windows) {
    w.open();
    if (testing::Test::HasFatalFailure()) return;
  }
  LumSceneWindow &a = windows[0].scene, &b = windows[1].scene, &c = windows[2].scene;
  LumWindowGroup::link(&a, &b);
  LumWindowGroup::link(&b, &c);
  QTest::mouseClick(&b, Qt::LeftButton, Qt::ControlModifier, QPoint(150, 50));
  EXPECT_EQ(windows[1].faces->highlighted, std::vector<int>{1});
  EXPECT_TRUE(windows[0].faces->highlighted.empty() && windows[2].faces->highlighted.empty());
  b.propPick = 1;
  QTest::mouseClick(&b, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 150));
  EXPECT_EQ(windows[1].faces->highlighted, (std::vector<int>{1, 0}));
  EXPECT_EQ(windows[0].faces->highlighted, std::vector<int>{0});
  EXPECT_EQ(windows[2].faces->highlighted, std::vector<int>{0});
}
} // namespace
