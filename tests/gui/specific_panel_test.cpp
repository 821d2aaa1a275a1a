// The specific-parameters panel: its controls, each slot's effect on the scene, the refresh from the scene,
// plane centres in linked windows, and the grey mode's colour on screen.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <utility>

using guitest::closeQuietly;
using guitest::console;
using guitest::GuiTest;
using guitest::openRun;

namespace {

// A triangle mesh file in `folder`.
QString writeTriangle(const QTemporaryDir &folder) {
  const QString path = folder.filePath("t.mesh");
  QFile file(path);
  // ASSERT_TRUE cannot be used here because gtest's fatal assertions only compile in functions
  // returning void, so a failed open is reported but the function still writes and returns the
  // path.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // The triangle spans (-1,-1), (1,-1) and (0,1) and so covers the origin; the grey-mode test
  // relies on its face lying under the window's centre pixel.
  file.write("MeshVersionFormatted 2\nDimension 3\nVertices 3\n-1 -1 0 0\n1 -1 0 0\n0 1 0 0\n"
             "Triangles 1\n1 2 3 7\nEnd\n");
  return path;
}

} // namespace

TEST_F(GuiTest, SpecificControlsAreNamedAndConnected) {
  // Two windows are opened and the second one is checked, so every object name ends in ":2" and
  // the panel title starts with "[2]"; the first window is kept to show that changes stay local.
  const auto run = openRun(2);
  LumMeshViewerWidget *w = run[1];
  EXPECT_EQ(w->specificPanel->windowTitle(), "[2] Specific Parameters");
  const struct {
    QLumDoubleSpinBox *box;
    const char *name;
    double lo, hi, step;
  } spins[] = {{guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox"), "lenMatrixBox:2", 0.1, 100, 0.1},
               {guitest::control<QLumDoubleSpinBox>(w, "RGBBox1"), "RGBBox1:2", 0, 1, 0.01},
               {guitest::control<QLumDoubleSpinBox>(w, "RGBBox2"), "RGBBox2:2", 0, 1, 0.01},
               {guitest::control<QLumDoubleSpinBox>(w, "RGBBox3"), "RGBBox3:2", 0, 1, 0.01}};
  // Each value box must carry the window suffix in its object name, the listed range and step, two
  // decimals, and must sit inside the specific panel rather than elsewhere in the window.
  for (const auto &s : spins) {
    ASSERT_NE(s.box, nullptr) << s.name;
    EXPECT_EQ(s.box->objectName(), s.name);
    EXPECT_DOUBLE_EQ(s.box->minimum(), s.lo) << s.name;
    EXPECT_DOUBLE_EQ(s.box->maximum(), s.hi) << s.name;
    EXPECT_DOUBLE_EQ(s.box->singleStep(), s.step) << s.name;
    EXPECT_EQ(s.box->decimals(), 2) << s.name;
    EXPECT_TRUE(w->specificPanel->isAncestorOf(s.box)) << s.name;
  }
  const struct {
    QAbstractButton *control;
    const char *name, *text;
  } buttons[] = {
      {guitest::control<QLumCheckBox>(w, "discardUnpickedBox"), "discardUnpickedBox:2", "Discard Unpicked"},
      {guitest::control<QLumCheckBox>(w, "ShowNumberBox"), "ShowNumberBox:2", "Show Vertices Numbers"},
      {guitest::control<QLumCheckBox>(w, "centerPlaneBox"), "centerPlaneBox:2", "Show Plane Centers"},
      {guitest::control<QLumCheckBox>(w, "polygonSmoothNorBox"), "polygonSmoothNorBox:2",
       "Polygon Smooth Normals"},
      {guitest::control<QLumPushButton>(w, "saveVisibleElementsBox"), "saveVisibleElementsBox:2",
       "Save visible elements mesh"},
      {guitest::control<QLumPushButton>(w, "saveVisibleElementsCleanBox"), "saveVisibleElementsCleanBox:2",
       "Save visible elements mesh (clean vertices)"}};
  for (const auto &b : buttons) {
    ASSERT_NE(b.control, nullptr) << b.name;
    EXPECT_EQ(b.control->objectName(), b.name);
    EXPECT_EQ(b.control->text(), b.text);
    EXPECT_TRUE(w->specificPanel->isAncestorOf(b.control)) << b.name;
  }
  // The two save buttons have fixed sizes; the clean-vertices button is wider because its text is
  // longer.
  EXPECT_EQ(guitest::control<QLumPushButton>(w, "saveVisibleElementsBox")->size(), QSize(200, 40));
  EXPECT_EQ(guitest::control<QLumPushButton>(w, "saveVisibleElementsCleanBox")->size(), QSize(300, 40));
  // Each flag latches once any label matches, and the loop never stops early, so the order of the
  // labels does not matter.
  bool labels[2] = {false, false};
  for (QLabel *l : w->specificPanel->findChildren<QLabel *>()) {
    labels[0] = labels[0] || l->text() == "Scaling Metrix / Matrix";
    labels[1] = labels[1] || l->text() == "Default RGB";
  }
  EXPECT_TRUE(labels[0] && labels[1]);

  // Ten rows: four check boxes, four value boxes and the two save buttons.
  int rows = 0;
  // Only connections whose control is a widget inside this panel are counted; a control that is
  // not a widget casts to null and adds nothing.
  for (const auto &row : w->specificPanel->connections())
    rows += w->specificPanel->isAncestorOf(qobject_cast<QWidget *>(row.control));
  EXPECT_EQ(rows, 10);
  // The boxes reach their slots once each.
  console([&] { guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox")->setValue(2.5); });
  // 2.5 is exact in single precision, so the float factor can be compared for equality.
  EXPECT_EQ(w->viewer->glyphSizeFactor, 2.5f);
  console([&] { guitest::control<QLumCheckBox>(w, "discardUnpickedBox")->setCheckState(Qt::Checked); });
  EXPECT_TRUE(w->viewer->renderOptions.DiscardUnPicked);
  // run[0] is the other window; the discard option belongs to each viewer and is not shared.
  EXPECT_FALSE(run[0]->viewer->renderOptions.DiscardUnPicked) << "this window only";
  closeQuietly(run);
}

TEST_F(GuiTest, FirstRefreshShowsTheSceneDefaults) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  // The window's first frame ran the refresh through the viewer; one more changes nothing.
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "ShowNumberBox")->checkState(), Qt::Checked);
  // The first frame already ran the refresh, so running it again must leave every control as it
  // was.
  console([&] { w->updateWidgetSol(); });
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "ShowNumberBox")->checkState(), Qt::Checked);
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "polygonSmoothNorBox")->checkState(), Qt::Checked);
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "discardUnpickedBox")->checkState(), Qt::Unchecked);
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "centerPlaneBox")->checkState(), Qt::Unchecked);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox")->value(), 1);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "RGBBox2")->value(), 0.85);

  // The scene changed elsewhere (the context menu): the next refresh follows without running a slot, so
  // it asks for no frame (the frames the window's exposes asked for are drawn first).
  EXPECT_TRUE(lumtest::waitFor([&] { return !w->viewer->updatePending; }));
  w->viewer->renderOptions.DiscardUnPicked = true;
  w->viewer->renderOptions.ShowNumber = false;
  w->viewer->renderOptions.RGBdefault[0] = 0.25;
  w->viewer->glyphSizeFactor = 4;
  console([&] { w->updateWidgetSol(); });
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "discardUnpickedBox")->checkState(), Qt::Checked);
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "ShowNumberBox")->checkState(), Qt::Unchecked);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "RGBBox1")->value(), 0.25);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox")->value(), 4);
  EXPECT_TRUE(w->viewer->renderOptions.DiscardUnPicked) << "the slot re-applied the scene's value";
  EXPECT_FALSE(w->viewer->updatePending);
  closeQuietly(run);
}

TEST_F(GuiTest, CheckBoxSlotsSetTheirOptionAndWarnOnOtherStates) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  // A reference, so each read after a slot sees the viewer's current options.
  LumRenderOption &o = w->viewer->renderOptions;
  const struct {
    const char *slot;
    void (LumSpecificPanel::*set)(int);
    bool LumRenderOption::*flag;
  } cases[] = {
      {"setDiscardUnpicked", &LumSpecificPanel::setDiscardUnpicked, &LumRenderOption::DiscardUnPicked},
      {"setShowNumber", &LumSpecificPanel::setShowNumber, &LumRenderOption::ShowNumber},
      {"setPolygonNormal", &LumSpecificPanel::setPolygonNormal, &LumRenderOption::PolygonNormalOn}};
  // 2 is Qt::Checked and 0 is Qt::Unchecked; 1 (Qt::PartiallyChecked) and 7 are unknown states.
  // Each unknown state follows a known one, so it is shown to keep both an on and an off value.
  for (const auto &c : cases) {
    EXPECT_EQ(console([&] { (w->specificPanel->*c.set)(2); }), "") << c.slot;
    EXPECT_TRUE(o.*c.flag) << c.slot;
    EXPECT_EQ(console([&] { (w->specificPanel->*c.set)(1); }),
              "%Warning: Menu: unknown check box status: 1 \n")
        << c.slot;
    EXPECT_TRUE(o.*c.flag) << c.slot << ": an unknown state keeps the option";
    console([&] { (w->specificPanel->*c.set)(0); });
    EXPECT_FALSE(o.*c.flag) << c.slot;
    EXPECT_EQ(console([&] { (w->specificPanel->*c.set)(7); }),
              "%Warning: Menu: unknown check box status: 7 \n")
        << c.slot;
    EXPECT_FALSE(o.*c.flag) << c.slot;
  }
  closeQuietly(run);
}

TEST_F(GuiTest, ValueBoxesSetTheScaleAndTheGreyColourWithinTheirRanges) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  const struct {
    QLumDoubleSpinBox *box;
    double typed, kept;
    std::function<double()> scene;
  } cases[] = {
      {guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox"), 3.14159, 3.14,
       [v] { return v->glyphSizeFactor; }},
      {guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox"), 0, 0.1, [v] { return v->glyphSizeFactor; }},
      {guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox"), 1000, 100, [v] { return v->glyphSizeFactor; }},
      {guitest::control<QLumDoubleSpinBox>(w, "RGBBox1"), 0.5, 0.5,
       [v] { return v->renderOptions.RGBdefault[0]; }},
      {guitest::control<QLumDoubleSpinBox>(w, "RGBBox2"), -1, 0,
       [v] { return v->renderOptions.RGBdefault[1]; }},
      {guitest::control<QLumDoubleSpinBox>(w, "RGBBox3"), 2, 1,
       [v] { return v->renderOptions.RGBdefault[2]; }}};
  // Worked cases: 3.14159 is rounded to 3.14 by the two decimals, 0 is clamped up to the minimum
  // 0.1, 1000 down to 100, -1 to 0 and 2 to 1. The scene stores floats, hence the tolerance.
  for (const auto &c : cases) {
    console([&] { c.box->setValue(c.typed); });
    EXPECT_DOUBLE_EQ(c.box->value(), c.kept) << c.box->objectName().toStdString() << " " << c.typed;
    EXPECT_NEAR(c.scene(), c.kept, 1e-6) << c.box->objectName().toStdString() << " " << c.typed;
  }
  // The flag is forced on so that the scale slot can be seen clearing it.
  v->metricGlyphsBuilt = true;
  console([&] { guitest::control<QLumDoubleSpinBox>(w, "lenMatrixBox")->setValue(2); });
  EXPECT_FALSE(v->metricGlyphsBuilt) << "the glyphs are rebuilt at the next frame";
  closeQuietly(run);
}

TEST_F(GuiTest, PlaneCentresToggleInLinkedWindowsWithKeyPropagation) {
  QTemporaryDir folder;
  const QString mesh = writeTriangle(folder);
  const auto run = openRun(2);
  // Both windows open the same mesh, so each one gets its own plane-centre object.
  for (LumMeshViewerWidget *w : run) console([&] { w->openMeshFile(mesh); });
  for (LumMeshViewerWidget *w : run) ASSERT_NE(w->viewer->planeCenterObj, nullptr);
  auto markers = [&run] {
    return std::make_pair(run[0]->viewer->planeCenterObj->visible, run[1]->viewer->planeCenterObj->visible);
  };
  const auto start = markers();
  // Both windows start alike, so any difference afterwards shows which window toggled.
  ASSERT_EQ(start.first, start.second);

  // A zero propKeys turns off key propagation in every window.
  for (LumMeshViewerWidget *w : run) w->viewer->propKeys = 0;
  console([&] { guitest::control<QLumCheckBox>(run[0], "centerPlaneBox")->setCheckState(Qt::Checked); });
  // The box toggles the marker rather than setting it, so the expectation is the negation of the
  // start state and not "checked means visible".
  EXPECT_EQ(markers(), std::make_pair(!start.first, start.second)) << "without propagation, this window only";

  // A nonzero value on the source window alone is enough to propagate.
  run[0]->viewer->propKeys = 2;
  console([&] { guitest::control<QLumCheckBox>(run[0], "centerPlaneBox")->setCheckState(Qt::Unchecked); });
  // Unchecking toggles both markers: window 1 returns to the start state while window 2 leaves it,
  // so the linked window flips whatever the box shows.
  EXPECT_EQ(markers(), std::make_pair(start.first, !start.second))
      << "both windows toggle, whatever the state";
  EXPECT_EQ(guitest::control<QLumCheckBox>(run[1], "centerPlaneBox")->checkState(), Qt::Unchecked)
      << "the linked box is not touched";
  closeQuietly(run);
}

TEST_F(GuiTest, GreyModeColourAndDiscardingReachTheScreen) {
  QTemporaryDir folder;
  const QString mesh = writeTriangle(folder);
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  console([&] { w->openMeshFile(mesh); });
  LumMeshViewer *v = w->viewer;
  // The refresh runs before the mode is changed, so it cannot overwrite the grey mode and colours
  // set below.
  console([&] { w->updateWidgetSol(); });
  const int grey = 7; // mode 3, shaded in the default colour
  v->renderOptions.RenMod = grey;
  // Lines are switched off so that wireframe edges cannot cover the sampled centre pixel.
  v->renderOptions.LineOn = v->renderOptions.LineSurfOn = false;
  console([&] {
    // The default colour becomes pure red, which the grey mode must paint on the face.
    guitest::control<QLumDoubleSpinBox>(w, "RGBBox1")->setValue(1);
    guitest::control<QLumDoubleSpinBox>(w, "RGBBox2")->setValue(0);
    guitest::control<QLumDoubleSpinBox>(w, "RGBBox3")->setValue(0);
  });
  QImage frame;
  console([&] { frame = lumtest::grabFrame(*v); });
  ASSERT_FALSE(frame.isNull());
  const QColor c = lumtest::pixelAt(frame, *v, v->width() / 2, v->height() / 2);
  // The margins allow for shading: red must clearly dominate, while green and blue stay near zero.
  EXPECT_GT(c.red(), 60);
  EXPECT_LT(c.green(), 20);
  EXPECT_LT(c.blue(), 20);
  lumtest::saveFrame(frame, "specific_panel_grey_red.png");

  // Nothing is picked: with "Discard Unpicked" no face is drawn, and the background shows.
  console([&] { guitest::control<QLumCheckBox>(w, "discardUnpickedBox")->setCheckState(Qt::Checked); });
  console([&] { frame = lumtest::grabFrame(*v); });
  const QColor discarded = lumtest::pixelAt(frame, *v, v->width() / 2, v->height() / 2);
  // With every face discarded, the centre pixel must match the white background within a tolerance
  // of 8.
  EXPECT_TRUE(lumtest::colorNear(discarded, 1, 1, 1, 8)) << discarded.name().toStdString();
  closeQuietly(run);
}

TEST_F(GuiTest, SpecificPanelScreenshot) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  console([&] {
    // The refresh fills the controls with the scene's values before the action shows the panel, so
    // the screenshot shows real settings.
    w->updateWidgetSol();
    w->specialAct->trigger();
  });
  EXPECT_TRUE(w->specificPanel->isVisible());
  const QImage image = w->specificPanel->grab().toImage();
  // The width check catches a panel that is shown but laid out collapsed.
  EXPECT_GT(image.width(), 500);
  QDir().mkpath(LUM_TEST_ARTIFACTS);
  image.save(QString(LUM_TEST_ARTIFACTS) + "/specific_panel.png");

  auto *panel = w->specificPanel;
  // With the panel pointer cleared, the same action must only warn; the pointer is restored so
  // that closing the window can still reach the panel.
  w->specificPanel = nullptr;
  EXPECT_EQ(console([&] { w->specialAct->trigger(); }), "%Warning Widget Specific does not exist \n");
  w->specificPanel = panel;
  closeQuietly(run);
  // This is checked after the windows are closed: closing a window hides the panels it owns.
  EXPECT_FALSE(w->specificPanel->isVisible()) << "a closed window closes its panels";
}
