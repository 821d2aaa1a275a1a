// Frames on request in a linked run: changes made within one event-loop turn give one frame per window once
// the loop runs, the panel refresh that follows a change draws and asks for nothing, and a bare frame
// request refreshes no panel but those that show the camera or the plane.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <vector>

using guitest::MeshRun;

namespace {

const char *const kTwoTriangles = "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n"
                                  "0 0 0 0\n1 0 0 0\n0 1 0 0\n1 1 0 0\n"
                                  "Triangles\n2\n1 2 3 1\n2 4 3 2\nEnd\n";
const char *const kTetrahedron = "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n"
                                 "0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\nTetrahedra\n1\n1 2 3 4 1\nEnd\n";

class FrameRequests : public MeshRun {
protected:
  // Lets every asked-for frame be drawn, then the window system settle.
  void settle() {
    EXPECT_TRUE(lumtest::waitFor([this] {
      for (LumMeshViewerWidget *w : run)
        if (w->viewer->updatePending || w->pendingRefreshes) return false;
      return true;
    }));
    lumtest::processEvents(100);
  }
  // Every frame drawn, or only those drawn for requests (the window system's exposes draw too).
  std::vector<int> frames(bool requestedOnly = false) const {
    std::vector<int> out;
    for (LumMeshViewerWidget *w : run)
      out.push_back(requestedOnly ? w->viewer->requestedFramesDrawn : w->viewer->framesDrawn);
    return out;
  }
  std::vector<int> drawnSince(const std::vector<int> &before, bool requestedOnly = false) const {
    std::vector<int> out = frames(requestedOnly);
    for (size_t i = 0; i < out.size(); i++) out[i] -= before[i];
    return out;
  }
};

TEST_F(FrameRequests, TenCheckBoxesInOneTurnDrawOneFramePerWindow) {
  open(3, kTwoTriangles);
  settle();
  const char *const boxes[] = {"LineOnBox", "LineSurfOnBox", "EdgeOnBox",    "CornerOnBox", "AxisOnBox",
                               "BboxOnBox", "DisPntBox",     "SrfNumPntBox", "TessOnBox",   "TransOnBox"};
  const std::vector<int> before = frames(), requestedBefore = frames(true);
  const bool lineOn = run[1]->viewer->renderOptions.LineOn;
  guitest::console([&] {
    for (const char *name : boxes) {
      QLumCheckBox *box = guitest::control<QLumCheckBox>(run[1], name);
      ASSERT_NE(box, nullptr) << name;
      box->click();
    }
  });
  EXPECT_EQ(drawnSince(before), (std::vector<int>{0, 0, 0})) << "no frame is drawn inside the slots";
  for (LumMeshViewerWidget *w : run) EXPECT_TRUE(w->viewer->updatePending) << w->index;
  guitest::console([&] { settle(); });
  EXPECT_EQ(drawnSince(requestedBefore, true), (std::vector<int>{1, 1, 1}));
  // Each click flipped its flag here and, through the linked boxes, in the other windows.
  for (LumMeshViewerWidget *w : run) EXPECT_EQ(w->viewer->renderOptions.LineOn, !lineOn) << w->index;
}

TEST_F(FrameRequests, PanelRefreshDrawsNoFrame) {
  open(3, kTwoTriangles);
  settle();
  // Changes made outside the panels (a key's flag, the wheel's zoom) reach the boxes at the next turn.
  LumMeshViewer *v = run[1]->viewer;
  guitest::console([&] {
    QTest::keyClick(v, 'B', Qt::ShiftModifier);
    QWheelEvent wheel(QPointF(10, 10), v->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v, &wheel);
    settle();
  });
  EXPECT_TRUE(v->BboxOn);
  EXPECT_EQ(guitest::control<QLumCheckBox>(run[1], "disbBox")->checkState(), Qt::Checked);
  EXPECT_GT(v->fovy, 30);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(run[1], "FovyBox")->value(), v->fovy);

  const std::vector<int> before = frames(), requestedBefore = frames(true);
  guitest::console([&] {
    for (LumMeshViewerWidget *w : run) {
      w->updateWidgetClip();
      w->updateWidgetState();
      w->updateWidgetSol();
      w->meshPanel->updateWidgetMesh();
    }
  });
  EXPECT_EQ(drawnSince(before), (std::vector<int>{0, 0, 0}));
  for (LumMeshViewerWidget *w : run) EXPECT_FALSE(w->viewer->updatePending) << w->index;
  guitest::console([&] { settle(); });
  EXPECT_EQ(drawnSince(requestedBefore, true), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(run[0]->viewer->fovy, 30) << "the refresh ran no slot that reaches the linked windows";
}

// A frame request is no change of state: a trackball step, the wheel and an expose ask for frames and
// announce no state change, so the panels do not all refresh; the view panel follows the camera and the
// cut-plane edits follow the plane; the press and the release of a drag ask for nothing. A key is a change
// of state: announced once, every panel follows.
TEST_F(FrameRequests, TrackballStepAnnouncesNoStateChange) {
  open(1, kTetrahedron);
  settle();
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  QSignalSpy states(v, &LumMeshViewer::stateChanged), views(v, &LumMeshViewer::viewChanged),
      clips(v, &LumMeshViewer::clipChanged);
  // Set without announcing: only a full refresh would show it in the mesh panel's box.
  const bool lineOn = v->renderOptions.LineOn;
  v->renderOptions.LineOn = !lineOn;
  QLumCheckBox *lineBox = guitest::control<QLumCheckBox>(w, "LineOnBox");
  ASSERT_NE(lineBox, nullptr);
  const QQuaternion rotation = v->trackball.rotation();
  const int requested = v->requestedFramesDrawn;
  guitest::console([&] {
    ASSERT_TRUE(lumtest::waitFor([&] { return !v->updatePending; }));
    // Asked for by the program: the windows of other tests on the display may expose this one meanwhile.
    int asked = v->frameRequests;
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(v->frameRequests, asked) << "a press asks for no frame";
    for (int step = 1; step <= 5; step++) QTest::mouseMove(v, QPoint(200 + 20 * step, 200 + 5 * step), 40);
    ASSERT_TRUE(lumtest::waitFor([&] { return !v->updatePending; }));
    asked = v->frameRequests;
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(300, 225));
    EXPECT_EQ(v->frameRequests, asked) << "nor does a release";
    settle();
  });
  EXPECT_NE(v->trackball.rotation(), rotation) << "the drag turned the view";
  EXPECT_GT(views.count(), 0);
  EXPECT_EQ(states.count(), 0);
  EXPECT_GT(v->requestedFramesDrawn, requested);
  const QQuaternion q = v->trackball.rotation();
  EXPECT_EQ(static_cast<float>(guitest::control<QLumLineEdit>(w, "Rot1Edi")->text().toDouble()), q.scalar())
      << "the view panel follows the camera";
  EXPECT_EQ(lineBox->isChecked(), lineOn) << "no full panel refresh ran";

  // The wheel and an expose: frames, no state change.
  views.clear();
  guitest::console([&] {
    QWheelEvent wheel(QPointF(10, 10), v->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v, &wheel);
    w->hide();
    lumtest::waitFor([&] { return !v->isExposed(); });
    w->show();
    lumtest::waitFor([&] { return v->isExposed(); });
    settle();
  });
  EXPECT_EQ(views.count(), 1);
  EXPECT_EQ(states.count(), 0);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->value(), v->fovy);
  EXPECT_EQ(lineBox->isChecked(), lineOn);

  // The cut plane moved with the trackball (plane mode): the plane edits follow, nothing else refreshes.
  guitest::console([&] {
    QTest::keyClick(v, Qt::Key_F1);
    QTest::keyClick(v, Qt::Key_F2);
    settle();
  });
  EXPECT_EQ(states.count(), 2);
  EXPECT_EQ(lineBox->isChecked(), !lineOn) << "a key refreshes every panel";
  v->renderOptions.LineOn = lineOn;
  states.clear();
  double plane[4];
  v->getCutPlaneEquation(plane);
  guitest::console([&] {
    QTest::mousePress(v, Qt::MiddleButton, Qt::NoModifier, QPoint(200, 200));
    for (int step = 1; step <= 5; step++) QTest::mouseMove(v, QPoint(200, 200 - 20 * step), 40);
    QTest::mouseRelease(v, Qt::MiddleButton, Qt::NoModifier, QPoint(200, 100), 40);
    settle();
  });
  double moved[4];
  v->getCutPlaneEquation(moved);
  EXPECT_NE(moved[3], plane[3]) << "the drag moved the plane";
  EXPECT_GT(clips.count(), 0);
  EXPECT_EQ(states.count(), 0);
  for (const char *name : {"aEdi", "dEdi", "aStateEdi", "dStateEdi"}) {
    const int c = name[0] - 'a';
    EXPECT_NEAR(guitest::control<QLumLineEdit>(w, name)->text().toDouble(), moved[c], 1e-6) << name;
  }
  EXPECT_EQ(lineBox->isChecked(), !lineOn);
}

} // namespace
