// The view panel: the camera shown after a refresh, typed values, angles and preset views, linked windows.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/range_slider.h"
#include "gui_fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::openRun;

namespace {

// Compares the four components one by one with a tolerance of 1e-4, so a quaternion and its
// negation fail here even though they describe the same rotation; expected values must carry the
// sign the viewer produces.
void expectRotation(const QQuaternion &got, const QQuaternion &want, const std::string &what) {
  EXPECT_NEAR(got.scalar(), want.scalar(), 1e-4) << what;
  EXPECT_NEAR(got.x(), want.x(), 1e-4) << what;
  EXPECT_NEAR(got.y(), want.y(), 1e-4) << what;
  EXPECT_NEAR(got.z(), want.z(), 1e-4) << what;
}

} // namespace

// run[1] is the second window, which is why every title and object name checked below ends in 2.
TEST_F(GuiTest, ViewPanelControlsAreNamedByWindowAndConnected) {
  const auto run = openRun(2);
  LumMeshViewerWidget *w = run[1];
  EXPECT_EQ(w->viewPanel->windowTitle(), "[2] Modify View");
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "Rot3Edi")->objectName(), "cli:Rot3Edi:2");
  EXPECT_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang2Edi")->objectName(), "state:Ang2Edi:2");
  EXPECT_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->objectName(), "state:FovyBox:2");
  EXPECT_EQ(guitest::control<QLumPushButton>(w, "viewz2")->objectName(), "viewz2:2");
  EXPECT_EQ(guitest::control<QLumPushButton>(w, "viewz2")->text(), "Set View z -");
  // Sizes are checked as laid out by the panel, so changing a control's fixed size breaks this
  // line.
  EXPECT_EQ(guitest::control<QLumPushButton>(w, "viewz2")->size(), QSize(125, 30));
  EXPECT_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang1Edi")->size(), QSize(75, 20));
  // The window size fields are shown but cannot be edited.
  EXPECT_FALSE(guitest::control<QLumLineEdit>(w, "WindowSize1Edi")->isEnabled());
  EXPECT_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang1Edi")->minimum(), -360);
  EXPECT_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->decimals(), 10);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->minimum(), 1e-09);
  // Every control of the panel lives in the panel window.
  EXPECT_TRUE(w->viewPanel->isAncestorOf(guitest::control<QLumLineEdit>(w, "Trans1Edi")));
  EXPECT_TRUE(w->viewPanel->isAncestorOf(guitest::control<DoubleRangeSlider>(w, "nearFarSlider")));
  // The slider spans the square roots of 0.1 and 40.1 with its ends on the scene's planes 1 and 5.
  EXPECT_DOUBLE_EQ(guitest::control<DoubleRangeSlider>(w, "nearFarSlider")->minimum(), 0.31622776601683794);
  EXPECT_DOUBLE_EQ(guitest::control<DoubleRangeSlider>(w, "nearFarSlider")->maximum(), 6.332456079595025);
  EXPECT_DOUBLE_EQ(guitest::control<DoubleRangeSlider>(w, "nearFarSlider")->lowerValue(), 1);
  EXPECT_DOUBLE_EQ(guitest::control<DoubleRangeSlider>(w, "nearFarSlider")->upperValue(), 5);
  // connections() lists the rows of every panel of the window; the filter keeps those whose
  // control is a widget inside the view panel, and 29 of them are expected.
  const auto rows = w->viewPanel->connections();
  const auto viewRows = std::count_if(rows.begin(), rows.end(), [w](const auto &row) {
    const QWidget *control = qobject_cast<const QWidget *>(row.control);
    return control && w->viewPanel->isAncestorOf(control);
  });
  EXPECT_EQ(viewRows, 29) << "the view panel's rows among every panel's";
  // Connecting again after a disconnection leaves one connection per row.
  w->disconnectPanels();
  guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->setValue(50);
  EXPECT_EQ(w->viewer->fovy, 30) << "disconnected";
  w->connectPanels();
  // The spy counts valueChanged emissions from the box. One emission for one setValue shows the
  // reconnected slot did not write the box again. The fovy of 40 shows the row reaches the viewer.
  QSignalSpy rendered(guitest::control<QLumDoubleSpinBox>(w, "FovyBox"),
                      qOverload<double>(&QDoubleSpinBox::valueChanged));
  guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->setValue(40);
  EXPECT_EQ(w->viewer->fovy, 40);
  EXPECT_EQ(rendered.count(), 1);
  closeQuietly(run);
}

TEST_F(GuiTest, FieldsShowTheCameraAfterTheRefresh) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // The window size fields are read back from this viewer size, 640 by 480.
  v->resize(640, 480);
  const double centre[3] = {0.25, -1, 3};
  v->setRotationCenter(centre);
  v->trackball.setTranslation(QVector3D(0.5f, 0, -0.125f));
  // Pitch 30, yaw -45, roll 60 (away from the poles, where the angles are not unique).
  const std::array<double, 4> turn = quaternionFromEuler(-M_PI / 4, M_PI / 6, M_PI / 3);
  const QQuaternion q = QQuaternion(static_cast<float>(turn[0]), static_cast<float>(turn[1]),
                                    static_cast<float>(turn[2]), static_cast<float>(turn[3]));
  v->trackball.setRotation(q);
  v->fovy = 45;
  v->uAxis = 0.5f;
  v->lengthAxis = 0.25f;
  // The refresh copies the camera state set above into the panel's fields and boxes.
  w->updateWidgetState();

  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "WindowSize1Edi")->text(), "640");
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "WindowSize2Edi")->text(), "480");
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "Center1Edi")->text(), "0.25");
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "Center2Edi")->text(), "-1");
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "Center3Edi")->text(), "3");
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "Trans1Edi")->text(), "0.5");
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "Trans3Edi")->text(), "-0.125");
  // The rotation as its fields read it back, in single precision.
  EXPECT_EQ(static_cast<float>(guitest::control<QLumLineEdit>(w, "Rot1Edi")->text().toDouble()), q.scalar());
  EXPECT_EQ(static_cast<float>(guitest::control<QLumLineEdit>(w, "Rot4Edi")->text().toDouble()), q.z());
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang1Edi")->value(), 30);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang2Edi")->value(), -45);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang3Edi")->value(), 60);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->value(), 45);
  // The step is a tenth of the field of view: 45 gives 4.5, and the linked-window test expects 6
  // for 60.
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->singleStep(), 4.5)
      << "the step follows the field of view";
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "uAxisBox")->value(), 0.5);
  // The v axis is not set by this test; -0.85 is the value a freshly opened window holds, the same
  // value the linked-window test expects in untouched windows.
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "vAxisBox")->value(), -0.85);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "lenAxisBox")->value(), 0.25);
  // The refresh changed nothing in the scene.
  EXPECT_EQ(v->fovy, 45);
  EXPECT_EQ(v->uAxis, 0.5f);

  // A window whose panel pointers are gone (closed) skips the refresh.
  closeQuietly(run);
  w->updateWidgetState();
}

TEST_F(GuiTest, TypedValuesReachTheScene) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // The view action is triggered before typing, as in the other tests that type into the panel.
  w->viewAct->trigger();
  // A quaternion that is not of unit length is applied as typed, a decimal comma read as a point.
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Rot1Edi"), "0,5");
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Rot2Edi"), "0.5");
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Rot3Edi"), "0");
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Rot4Edi"), "0");
  // Each field applies on return, and the components are stored exactly as typed, without
  // normalising: length here is about 0.707.
  EXPECT_EQ(v->trackball.rotation_, QQuaternion(0.5f, 0.5f, 0, 0));
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Trans2Edi"), "-0,25");
  EXPECT_EQ(v->trackball.translation().y(), -0.25f);
  // A text that is not one finite number in single precision is refused, naming the field and the text:
  // the camera keeps what the field gave it before.
  struct NotANumber {
    const char *field, *name, *text, *expected;
  } notNumbers[] = {{"Trans1Edi", "Translation x", "abc", "a number from -3.40282e+38 to 3.40282e+38"},
                    {"Trans1Edi", "Translation x", "nan", "a number from -3.40282e+38 to 3.40282e+38"},
                    {"Trans3Edi", "Translation z", "-inf", "a number from -3.40282e+38 to 3.40282e+38"},
                    {"Trans3Edi", "Translation z", "1e39", "a number from -3.40282e+38 to 3.40282e+38"},
                    {"Center2Edi", "Center y", "NaN", "a number from -3.40282e+38 to 3.40282e+38"},
                    {"Rot2Edi", "Rotation x", "0x10", "a number from -3.40282e+38 to 3.40282e+38"},
                    {"Center2Edi", "Center y", "2;3", "a number from -3.40282e+38 to 3.40282e+38"}};
  // Each case first applies 1 to its field, so a refused text can be told apart from one that was
  // applied. The rotation is captured after that, because the Rot2Edi case changes the rotation
  // with its 1. The field is reset to 0 at the end so the next case starts from a zero translation
  // and centre. The limit in the message is the largest finite float, which is why 1e39 is
  // refused.
  for (const NotANumber &c : notNumbers) {
    QLineEdit *field = guitest::control<QLumLineEdit>(w, c.field);
    guitest::typeAndReturn(field, "1");
    const QQuaternion rotation = v->trackball.rotation_;
    EXPECT_EQ(guitest::typeAndReturn(field, c.text), std::string("  %% WARNING: ") + c.name + ": \"" +
                                                         c.text + "\" is not " + c.expected +
                                                         ", nothing changed \n");
    // Worked case: for Trans1Edi, x must still be the 1 typed before the bad text, while z, from
    // Trans3Edi, is still 0.
    EXPECT_EQ(v->trackball.translation().x(), c.field == std::string("Trans1Edi") ? 1.0f : 0.0f) << c.text;
    EXPECT_EQ(v->trackball.translation().z(), c.field == std::string("Trans3Edi") ? 1.0f : 0.0f) << c.text;
    EXPECT_EQ(v->rotationCenter[1], c.field == std::string("Center2Edi") ? 1 : 0) << c.text;
    EXPECT_EQ(v->trackball.rotation_, rotation) << c.text;
    guitest::typeAndReturn(field, "0");
  }
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Center1Edi"), "2");
  EXPECT_EQ(v->rotationCenter[0], 2);
  guitest::control<QLumDoubleSpinBox>(w, "uAxisBox")->setValue(-0.3);
  EXPECT_EQ(v->uAxis, -0.3f);
  guitest::control<QLumDoubleSpinBox>(w, "lenAxisBox")->setValue(1.5);
  EXPECT_EQ(v->lengthAxis, 1.5f);
  closeQuietly(run);
}

TEST_F(GuiTest, AllZeroOrNonFiniteQuaternionIsRefused) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  const QQuaternion kept(0.5f, -0.5f, 0.5f, 0.5f);
  v->trackball.setRotation(kept);
  w->updateWidgetState();
  // setText alone applies nothing. The four zeros only take effect when the return in the next
  // line applies all four fields together.
  for (QLineEdit *field :
       {guitest::control<QLumLineEdit>(w, "Rot1Edi"), guitest::control<QLumLineEdit>(w, "Rot2Edi"),
        guitest::control<QLumLineEdit>(w, "Rot3Edi"), guitest::control<QLumLineEdit>(w, "Rot4Edi")})
    field->setText("0");
  const std::string out = guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Rot1Edi"), "0");
  EXPECT_EQ(out, "  %% Warning the rotation 0 0 0 0 is no rotation, the view keeps its rotation \n");
  EXPECT_EQ(v->trackball.rotation_, kept);
  // The refresh after the change shows the rotation kept.
  lumtest::processEvents(50);
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "Rot1Edi")->text(), "0.5");
  // A value too small for single precision is zero too.
  for (QLineEdit *field :
       {guitest::control<QLumLineEdit>(w, "Rot2Edi"), guitest::control<QLumLineEdit>(w, "Rot3Edi"),
        guitest::control<QLumLineEdit>(w, "Rot4Edi")})
    field->setText("0");
  // 1e-50 is below the smallest float, so it becomes 0 and the quaternion is all zero again.
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Rot1Edi"), "1e-50");
  EXPECT_EQ(v->trackball.rotation_, kept);

  // setSceneRotation reports a refusal on standard output, captured here to check the message. It
  // returns false when refusing and leaves the rotation untouched.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(v->setSceneRotation(QQuaternion(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1)));
  EXPECT_FALSE(v->setSceneRotation(QQuaternion(1, std::numeric_limits<float>::infinity(), 0, 0)));
  const std::string nonFinite = testing::internal::GetCapturedStdout();
  EXPECT_NE(nonFinite.find("is no rotation, the view keeps its rotation"), std::string::npos) << nonFinite;
  EXPECT_EQ(v->trackball.rotation_, kept);
  // Length 2 is finite and non-zero, so it is applied as given and true is returned.
  EXPECT_TRUE(v->setSceneRotation(QQuaternion(2, 0, 0, 0)));
  EXPECT_EQ(v->trackball.rotation_, QQuaternion(2, 0, 0, 0));
  closeQuietly(run);
}

TEST_F(GuiTest, PresetViewsAndAnglesGiveTheirQuaternions) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // h is the square root of one half, the component of a quarter turn about one axis.
  const float h = 0.70710678f;
  struct Case {
    QPushButton *button;
    double pitch, yaw, roll;
    QQuaternion q;
  } cases[] = {
      {guitest::control<QLumPushButton>(w, "viewx1"), 90, 90, 0, {0.5f, -0.5f, 0.5f, 0.5f}},
      {guitest::control<QLumPushButton>(w, "viewx2"), -90, -90, 0, {0.5f, -0.5f, -0.5f, -0.5f}},
      {guitest::control<QLumPushButton>(w, "viewy1"), 0, 0, -90, {h, -h, 0, 0}},
      {guitest::control<QLumPushButton>(w, "viewy2"), 0, -180, 90, {0, 0, -h, -h}},
      {guitest::control<QLumPushButton>(w, "viewz1"), 0, -180, 180, {0, 0, -1, 0}},
      {guitest::control<QLumPushButton>(w, "viewz2"), 0, 0, 0, {1, 0, 0, 0}},
  };
  // Each preset button sets the three angle boxes and the rotation. The rotation is then reset to
  // the identity, and "Update from angles" rebuilds it from the boxes still holding the button's
  // angles. That rebuild must match the button's quaternion within tolerance.
  for (const Case &c : cases) {
    const std::string name = c.button->text().toStdString();
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang1Edi")->value(), c.pitch) << name;
    EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang2Edi")->value(), c.yaw) << name;
    EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "Ang3Edi")->value(), c.roll) << name;
    expectRotation(v->trackball.rotation_, c.q, name);
    // The same angles typed and applied with "Update from angles" give the same rotation.
    v->trackball.setRotation(QQuaternion(1, 0, 0, 0));
    QTest::mouseClick(guitest::control<QLumPushButton>(w, "updAnglesViewBox"), Qt::LeftButton);
    expectRotation(v->trackball.rotation_, c.q, name + " from the angle boxes");
  }
  // viewz2 is the last case, so after its rebuild the rotation is the identity exactly.
  EXPECT_EQ(v->trackball.rotation_, QQuaternion(1, 0, 0, 0)) << "Set View z - is the identity";

  // Angles typed in a box change nothing until "Update from angles".
  guitest::control<QLumDoubleSpinBox>(w, "Ang1Edi")->setValue(30);
  guitest::control<QLumDoubleSpinBox>(w, "Ang2Edi")->setValue(-45);
  guitest::control<QLumDoubleSpinBox>(w, "Ang3Edi")->setValue(60);
  EXPECT_EQ(v->trackball.rotation_, QQuaternion(1, 0, 0, 0));
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "updAnglesViewBox"), Qt::LeftButton);
  const QQuaternion turned = v->trackball.rotation_;
  // A rotation built from angles has unit length, unlike a typed quaternion.
  EXPECT_NEAR(turned.length(), 1, 1e-6);
  // The way back gives the angles again.
  guitest::control<QLumDoubleSpinBox>(w, "Ang1Edi")->setValue(0);
  w->updateWidgetState();
  EXPECT_NEAR(guitest::control<QLumDoubleSpinBox>(w, "Ang1Edi")->value(), 30, 0.01);
  EXPECT_NEAR(guitest::control<QLumDoubleSpinBox>(w, "Ang2Edi")->value(), -45, 0.01);
  EXPECT_NEAR(guitest::control<QLumDoubleSpinBox>(w, "Ang3Edi")->value(), 60, 0.01);
  closeQuietly(run);
}

TEST_F(GuiTest, TranslationFovyAndPresetsReachTheLinkedWindows) {
  // Three windows are opened. The middle one is the source of the changes below, and the other two
  // must follow only where the view is shared.
  const auto run = openRun(3);
  LumMeshViewerWidget *middle = run[1];
  for (LumMeshViewerWidget *w : run) w->updateWidgetState();

  guitest::typeAndReturn(guitest::control<QLumLineEdit>(middle, "Trans1Edi"), "0,5");
  for (LumMeshViewerWidget *w : run)
    EXPECT_EQ(w->viewer->trackball.translation(), QVector3D(0.5f, 0, 0)) << w->index;

  guitest::control<QLumDoubleSpinBox>(middle, "FovyBox")->setValue(60);
  for (LumMeshViewerWidget *w : run) {
    EXPECT_EQ(w->viewer->fovy, 60) << w->index;
    EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->value(), 60) << w->index;
    // Each window's box shows the new value and its step, a tenth of 60.
    EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "FovyBox")->singleStep(), 6) << w->index;
  }

  // A preset clicked in the last window rotates all three windows alike.
  QTest::mouseClick(guitest::control<QLumPushButton>(run[2], "viewy1"), Qt::LeftButton);
  for (LumMeshViewerWidget *w : run)
    expectRotation(w->viewer->trackball.rotation_, QQuaternion(0.70710678f, -0.70710678f, 0, 0),
                   "window " + std::to_string(w->index));

  // Centre, typed quaternion and axis stay in their window.
  const QQuaternion before = run[0]->viewer->trackball.rotation_;
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(middle, "Center2Edi"), "7");
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(middle, "Rot1Edi"), "3");
  guitest::control<QLumDoubleSpinBox>(middle, "vAxisBox")->setValue(0.4);
  EXPECT_EQ(middle->viewer->rotationCenter[1], 7);
  // A typed scalar of 3 is applied as is, since typed quaternions are not normalised.
  EXPECT_EQ(middle->viewer->trackball.rotation_.scalar(), 3);
  EXPECT_EQ(middle->viewer->vAxis, 0.4f);
  for (LumMeshViewerWidget *w : {run[0], run[2]}) {
    EXPECT_EQ(w->viewer->rotationCenter[1], 0) << w->index;
    EXPECT_EQ(w->viewer->trackball.rotation_, before) << w->index;
    EXPECT_EQ(w->viewer->vAxis, -0.85f) << w->index;
  }

  // "Reset translation" zeroes the translation everywhere, keeping the typed centre.
  QTest::mouseClick(guitest::control<QLumPushButton>(middle, "resetTransBox"), Qt::LeftButton);
  // The fields are rewritten only by the frame after the reset, hence the event processing before
  // reading them.
  lumtest::processEvents(50);
  for (QLineEdit *field : {guitest::control<QLumLineEdit>(middle, "Trans1Edi"),
                           guitest::control<QLumLineEdit>(middle, "Trans2Edi"),
                           guitest::control<QLumLineEdit>(middle, "Trans3Edi")})
    EXPECT_EQ(field->text(), "0") << "the frame after the reset shows the translation";
  // The translation is reset in every linked window, while the centre typed into the middle one
  // survives.
  for (LumMeshViewerWidget *w : run) EXPECT_TRUE(w->viewer->trackball.translation().isNull()) << w->index;
  EXPECT_EQ(middle->viewer->rotationCenter[1], 7);
  closeQuietly(run);
}

TEST_F(GuiTest, RefreshWritesTheBoxesWithoutRunningTheirSlots) {
  const auto run = openRun(2);
  for (LumMeshViewerWidget *w : run) w->updateWidgetState();
  // The frames the windows' exposes asked for are drawn first.
  EXPECT_TRUE(
      lumtest::waitFor([&] { return !run[0]->viewer->updatePending && !run[1]->viewer->updatePending; }));
  // The field of view changed without the box (the wheel): the refresh shows it in this window's box only,
  // runs no slot and asks for no frame.
  const double linked = run[1]->viewer->fovy;
  // Writing fovy directly bypasses the box and its slot, as a wheel change would. Had the refresh
  // run the box's slot, the value would have spread to run[1], as the linked-window test shows it
  // does for a box change, and a frame would be pending.
  run[0]->viewer->fovy = 50;
  run[0]->updateWidgetState();
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(run[0], "FovyBox")->value(), 50);
  EXPECT_EQ(run[1]->viewer->fovy, linked);
  EXPECT_FALSE(run[0]->viewer->updatePending);
  EXPECT_FALSE(run[1]->viewer->updatePending);
  closeQuietly(run);
}

TEST_F(GuiTest, ViewPanelScreenshot) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  w->updateWidgetState();
  w->viewAct->trigger();
  // The grabbed panel must be larger than 300 by 200. The image is saved to the artifacts
  // directory, created if absent, for inspection.
  const QImage image = w->viewPanel->grab().toImage();
  EXPECT_GT(image.width(), 300);
  EXPECT_GT(image.height(), 200);
  QDir().mkpath(LUM_TEST_ARTIFACTS);
  image.save(QString(LUM_TEST_ARTIFACTS) + "/view_panel.png");
  // The notes end the panel, under the group's controls.
  const QList<QLabel *> labels = w->viewPanel->findChildren<QLabel *>();
  bool notes = false;
  // The loop only checks that some label of the panel starts with the notes text; it does not
  // check where that label sits.
  for (QLabel *l : labels) notes = notes || l->text().startsWith("Notes: Center are the scene coordinates");
  EXPECT_TRUE(notes);
  closeQuietly(run);
}

namespace {

// One window showing a triangle.
class ViewPanelMeshRun : public guitest::MeshRun {};

} // namespace

// A typed quaternion whose rotation matrix overflows single precision (3e38 once left the view blank) is no
// rotation, as the all-zero one: the view keeps its rotation and its picture.
TEST_F(ViewPanelMeshRun, RotationsThatOverflowAreRefused) {
  open(1, "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
          "Triangles 1\n1 2 3 1\nEnd\n");
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // The viewer is sized to 320 by 240 so that every frame grabbed below has the same size for the
  // pixel comparison.
  w->resizeViewer(320, 240);
  w->viewAct->trigger();
  const QQuaternion kept = v->trackball.rotation_;
  QImage before;
  guitest::console([&] { before = lumtest::grabFrame(*v); });
  const struct {
    std::array<const char *, 4> typed;
    const char *shown;
  } cases[] = {{{"1", "3e38", "0", "0"}, "1 3e+38 0 0"},
               {{"0", "0", "0", "-3e38"}, "0 0 0 -3e+38"},
               {{"1e19", "1e19", "0", "0"}, "1e+19 1e+19 0 0"},
               {{"0", "1e19", "1e19", "1e19"}, "0 1e+19 1e+19 1e+19"}};
  const char *const fields[4] = {"Rot1Edi", "Rot2Edi", "Rot3Edi", "Rot4Edi"};
  for (const auto &c : cases) {
    // The first three components are only set; the return in the fourth field applies all four at
    // once and returns the console output. The warning prints each component in short exponent
    // form, for example 3e38 as 3e+38.
    for (int i = 0; i < 3; i++) guitest::control<QLumLineEdit>(w, fields[i])->setText(c.typed[i]);
    const std::string out = guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, fields[3]), c.typed[3]);
    EXPECT_EQ(out, std::string("  %% Warning the rotation ") + c.shown +
                       " is no rotation, the view keeps its rotation \n");
    EXPECT_EQ(v->trackball.rotation_, kept) << c.shown;
    QImage after;
    guitest::console([&] { after = lumtest::grabFrame(*v); });
    // A share of 0 means no pixel differs from the frame grabbed before any refused input.
    EXPECT_EQ(guitest::differingShare(before, after), 0) << c.shown;
  }
  // A quaternion of large but bounded length is applied as typed.
  guitest::control<QLumLineEdit>(w, "Rot1Edi")->setText("1e9");
  guitest::control<QLumLineEdit>(w, "Rot2Edi")->setText("0");
  guitest::control<QLumLineEdit>(w, "Rot3Edi")->setText("0");
  // An empty console output means no warning was printed.
  EXPECT_EQ(guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "Rot4Edi"), "0"), "");
  EXPECT_EQ(v->trackball.rotation_, QQuaternion(1e9f, 0, 0, 0));
}
