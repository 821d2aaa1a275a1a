// The mesh panel: controls named and wired, each handler's effect here and in linked windows, the refresh
// from the viewer, and the reference selectors on small meshes written by the tests.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "render/draw_object.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QQuaternion>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::MeshRun;
using guitest::openRun;

namespace {

// Two triangles of references 3 and 5 and two edges of references 1 and 4.
const char *const TrianglesAndEdges = "MeshVersionFormatted 2\n"
                                      "Dimension 3\n"
                                      "Vertices\n4\n"
                                      "0 0 0 0\n"
                                      "3 0 0 0\n"
                                      "0 3 0 0\n"
                                      "3 3 6 0\n"
                                      "Triangles\n2\n"
                                      "1 2 3 3\n"
                                      "2 4 3 5\n"
                                      "Edges\n2\n"
                                      "1 2 1\n"
                                      "2 4 4\n"
                                      "End\n";

// The same triangles with a quadrilateral: two surface kinds.
const char *const TrianglesAndQuad = "MeshVersionFormatted 2\n"
                                     "Dimension 3\n"
                                     "Vertices\n5\n"
                                     "0 0 0 0\n"
                                     "3 0 0 0\n"
                                     "0 3 0 0\n"
                                     "3 3 6 0\n"
                                     "6 6 6 0\n"
                                     "Triangles\n2\n"
                                     "1 2 3 3\n"
                                     "2 4 3 5\n"
                                     "Quadrilaterals\n1\n"
                                     "2 5 4 3 7\n"
                                     "End\n";

// Fixture for tests that open several viewer windows on one written mesh; each test calls open()
// before touching run, which then holds one widget per window in opening order.
class MeshPanelRun : public MeshRun {
protected:
  // Defaults to the triangles-and-edges mesh, so a plain open(n) gives n windows whose surface
  // references are 3 and 5 and whose edge references are 1 and 4.
  void open(int count, const char *text = TrianglesAndEdges) { MeshRun::open(count, text); }
  // The drawables of a draw type and reference.
  std::vector<LumDrawObject *> drawables(LumMeshViewerWidget *w, int drawType, int ref) {
    std::vector<LumDrawObject *> out;
    for (LumDrawObject *obj : w->viewer->objects.value(drawType))
      if (obj->ref == ref) out.push_back(obj);
    return out;
  }
  // Returns every item text in order, title item included, so expected lists start with the
  // combo's title such as "Type" or "All Ref".
  QStringList items(QComboBox *box) {
    QStringList out;
    for (int i = 0; i < box->count(); i++) out << box->itemText(i);
    return out;
  }
};

} // namespace

// Uses the second of two windows so the window number 2 shows both in the panel title and as the
// suffix of each object name; the prefix before the box name varies per control.
TEST_F(GuiTest, MeshPanelControlsAreNamedByWindowAndConnected) {
  const auto run = openRun(2);
  LumMeshViewerWidget *w = run[1];
  EXPECT_EQ(w->meshPanel->windowTitle(), "[2] Mesh Visualization");
  // The text is checked only for buttons and combos, which is why the spin boxes carry an empty
  // string.
  struct Named {
    QWidget *control;
    const char *name;
    QString text;
  } named[] = {
      {guitest::control<QLumCheckBox>(w, "LineOnBox"), "mesh:LineOnBox:2", "Display elements (lines)"},
      {guitest::control<QLumCheckBox>(w, "HideVolOnBox"), ":HideVolOnBox:2", "Hide volume elements"},
      {guitest::control<QLumCheckBox>(w, "AllNumPntBox"), "AllNumPntBox:2", "Display all vertices numbers"},
      {guitest::control<QLumCheckBox>(w, "TransDepthBox"), ":TransDepthBox:2", "Test depth"},
      {guitest::control<QLumCheckBox>(w, "drawVerNormalsBox"), "mesh:drawVerNormalsBox:2",
       "Draw normals at vertices from file"},
      {guitest::control<QLumCheckBox>(w, "meshHideEdgBox"), "mesh:meshHideEdgBox:2", "Hide"},
      {guitest::control<QLumPushButton>(w, "meshCenterSrfBox"), "mesh:meshCenterSrfBox:2", "Center to ref"},
      {guitest::control<QLumComboBox>(w, "ShaModBox"), "ShaModBox:2", "Shading"},
      {guitest::control<QLumComboBox>(w, "EdgRenModBox"), "EdgRenModBox:2", "Edge Rendering mode"},
      {guitest::control<QLumComboBox>(w, "RenModBox"), "RenModBox:2", "Surface / Volume Rendering mode"},
      {guitest::control<QLumComboBox>(w, "meshSrfTypBox"), "meshSrfTypBox:2", "Type"},
      {guitest::control<QLumComboBox>(w, "meshEdgRefBox"), "meshEdgRefBox:2", "Ref"},
      {guitest::control<QLumComboBox>(w, "modeAllNormalsBox"), "modeAllNormalsBox:2", "Normals Arrows"},
      {guitest::control<QLumDoubleSpinBox>(w, "WireSizBox"), "mesh:WireSizBox:2", ""},
      {guitest::control<QLumSpinBox>(w, "OpacityValueBox"), "mesh:OpacityValueBox:2", ""},
  };
  // ASSERT stops at a missing control before its null pointer is dereferenced; each control must
  // sit inside this window's panel and use a 12-pixel font.
  for (const Named &n : named) {
    ASSERT_NE(n.control, nullptr) << n.name;
    EXPECT_EQ(n.control->objectName(), n.name);
    EXPECT_TRUE(w->meshPanel->isAncestorOf(n.control)) << n.name;
    EXPECT_EQ(n.control->font().pixelSize(), 12) << n.name;
    // qobject_cast yields null for other kinds, so button text is compared only for check boxes
    // and push buttons, and the title item checks only for combos.
    if (auto *b = qobject_cast<QAbstractButton *>(n.control)) {
      EXPECT_EQ(b->text(), n.text) << n.name;
    }
    if (auto *c = qobject_cast<QComboBox *>(n.control)) {
      EXPECT_EQ(c->itemText(0), n.text) << n.name;
      // Each combo's first item is a title whose data is -1, which keeps it apart from the real
      // choices that follow.
      EXPECT_EQ(c->itemData(0).toInt(), -1) << n.name;
    }
  }
  // Fixed sizes, steps and ranges; the opacity spin box's minimum of 1 means the out-of-range
  // percentages tested later can only arrive through direct slot calls.
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "ShaModBox")->size(), QSize(175, 30));
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "ShrinkModBox")->size(), QSize(200, 30));
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "meshSrfRefBox")->size(), QSize(100, 20));
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "EdgRenModBox")->itemData(1).toInt(), 1);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "WireSizBox")->singleStep(), 0.025);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "ShrinkSizBox")->maximum(), 1.0);
  EXPECT_EQ(guitest::control<QLumSpinBox>(w, "TessLevelBox")->maximum(), 125);
  EXPECT_EQ(guitest::control<QLumSpinBox>(w, "OpacityValueBox")->minimum(), 1);
  EXPECT_EQ(guitest::control<QSlider>(w, "allNorArrowsSlider")->value(), 50);
  EXPECT_EQ(guitest::control<QSlider>(w, "allNorArrowsSlider")->size(), QSize(250, 30));
  QStringList groups;
  // The expected list also fixes the order in which findChildren returns the four group boxes.
  for (QGroupBox *g : w->meshPanel->findChildren<QGroupBox *>()) groups << g->title();
  EXPECT_EQ(groups, QStringList({"Mesh", "Edges", "Surfaces", "Normals Visualization"}));
  // Every row of the panel is connected once.
  int rows = 0;
  // A row counts only when its control is a widget inside this panel, so connections of other
  // panels or of non-widget objects are left out of the 36.
  for (const auto &row : w->meshPanel->connections())
    if (w->meshPanel->isAncestorOf(qobject_cast<QWidget *>(row.control))) rows++;
  EXPECT_EQ(rows, 36);
  closeQuietly(run);
}

// Three windows: the middle one is changed and the outer two show whether the change spread.
TEST_F(MeshPanelRun, CheckBoxesSetTheirFlagAndFollowInLinkedWindows) {
  open(3);
  struct Case {
    const char *box;
    std::function<bool(LumMeshViewer *)> flag;
    bool propagates;
  } cases[] = {
      {"LineOnBox", [](LumMeshViewer *v) { return v->renderOptions.LineOn; }, true},
      {"CornerOnBox", [](LumMeshViewer *v) { return v->renderOptions.CornerOn; }, true},
      {"HideVolOnBox", [](LumMeshViewer *v) { return v->renderOptions.HideVolOn; }, true},
      {"BboxOnBox", [](LumMeshViewer *v) { return v->BboxOn; }, true},
      {"AllNumPntBox", [](LumMeshViewer *v) { return v->AllNumPntOn; }, true},
      {"TransDepthBox", [](LumMeshViewer *v) { return v->renderOptions.TransDepthOn; }, true},
      {"drawAllNormalsBox", [](LumMeshViewer *v) { return v->renderOptions.DrawAllNormals; }, false},
  };
  for (const Case &c : cases) {
    // Each flag is driven both on and off, so a handler that only ever sets or only ever clears
    // fails one pass.
    for (int on : {1, 0}) {
      // Start from the opposite state everywhere, then check or uncheck the middle window's box.
      for (LumMeshViewerWidget *w : run)
        guitest::control<QLumCheckBox>(w, c.box)->setCheckState(on ? Qt::Unchecked : Qt::Checked);
      // A check box emits its change signal only when the state really changes, which is why every
      // window was first set to the opposite state.
      guitest::control<QLumCheckBox>(run[1], c.box)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      EXPECT_EQ(c.flag(run[1]->viewer), on == 1)
          << guitest::control<QLumCheckBox>(run[1], c.box)->objectName().toStdString();
      // Outer windows 0 and 2: when the flag spreads they match the middle window, otherwise they
      // still hold the preset state, which is on == 0.
      for (int i : {0, 2})
        EXPECT_EQ(c.flag(run[i]->viewer), c.propagates ? on == 1 : on == 0)
            << guitest::control<QLumCheckBox>(run[i], c.box)->objectName().toStdString() << " on " << on;
    }
  }
  // Without propKeys only the originating window changes.
  for (LumMeshViewerWidget *w : run)
    guitest::control<QLumCheckBox>(w, "LineOnBox")->setCheckState(Qt::Unchecked);
  // With propKeys at 0 on the window that changes, the outer windows keep LineOn false.
  run[1]->viewer->propKeys = 0;
  guitest::control<QLumCheckBox>(run[1], "LineOnBox")->setCheckState(Qt::Checked);
  EXPECT_TRUE(run[1]->viewer->renderOptions.LineOn);
  EXPECT_FALSE(run[0]->viewer->renderOptions.LineOn);
  EXPECT_FALSE(run[2]->viewer->renderOptions.LineOn);
}

// Transparency checked then unchecked, from this panel or its twin in the state panel, gives back the picture
// it started from: the depth test of opaque faces is back (a Gmsh ball, turned so that back faces lie behind
// front ones).
TEST_F(MeshPanelRun, TransparencyOnThenOffGivesBackThePicture) {
  // ASSERT on opening so a missing data file fails here instead of feeding an empty string to the
  // mesh reader.
  QFile ball(QString(LUM_TEST_DATA) + "/gmsh/ball_p1.mesh");
  ASSERT_TRUE(ball.open(QIODevice::ReadOnly));
  open(1, ball.readAll().constData());
  LumMeshViewer *v = run[0]->viewer;
  v->setSceneRotation(QQuaternion::fromAxisAndAngle(1, 1, 0, 30));
  QImage before;
  // Wrapped in console so anything the render prints is captured and dropped; this frame is the
  // reference both boxes are compared against.
  guitest::console([&] { before = lumtest::grabFrame(*v); });
  // Both boxes are tried in turn against the same reference frame; each pass ends unchecked, so
  // the second starts from the state the first began with.
  for (const char *box : {"TransOnBox", "TransOnStateBox"}) {
    QLumCheckBox *transparency = guitest::control<QLumCheckBox>(run[0], box);
    ASSERT_NE(transparency, nullptr) << box;
    QImage after;
    guitest::console([&] {
      transparency->setCheckState(Qt::Checked);
      // This frame is drawn and discarded so the scene is really rendered with transparency on
      // before it is turned off again.
      lumtest::grabFrame(*v);
      transparency->setCheckState(Qt::Unchecked);
      after = lumtest::grabFrame(*v);
    });
    // A share of zero means every pixel of the final frame equals the reference frame.
    EXPECT_EQ(guitest::differingShare(before, after), 0) << box;
  }
}

// States 1, 5 and 7 are neither Qt::Unchecked (0) nor Qt::Checked (2), so each handler must warn
// and leave its setting alone.
TEST_F(MeshPanelRun, UnknownCheckStatesWarnAndKeepTheSetting) {
  open(2);
  LumMeshViewerWidget *w = run[0];
  w->viewer->renderOptions.EdgeOn = true;
  run[1]->viewer->propKeys = 0; // the linked window does not send its change back
  // Window 1's box starts checked, so the reset that follows is visible.
  guitest::control<QLumCheckBox>(run[1], "EdgeOnBox")->setCheckState(Qt::Checked);
  // The warning is matched exactly; this handler's text has one space after "%Warning:", the two
  // below have two.
  std::string out = guitest::console([&] { w->meshPanel->setEdgeOn(1); });
  EXPECT_EQ(out, "%Warning: Menu: unknown check box status: 1 \n");
  EXPECT_TRUE(w->viewer->renderOptions.EdgeOn);
  EXPECT_EQ(guitest::control<QLumCheckBox>(run[1], "EdgeOnBox")->checkState(),
            Qt::Unchecked); // the linked boxes are set unchecked
  out = guitest::console([&] { w->meshPanel->setLineSurfOn(7); });
  EXPECT_EQ(out, "%Warning:  Menu: unknown check box status: 7 \n");
  out = guitest::console([&] { w->meshPanel->setmeshHideSrfOn(5); });
  EXPECT_EQ(out, "%Warning:  Menu: unknown check box status: 5 \n");
}

// Each case names a slot, the combo index passed to it, the field read back and the value the
// calling window must hold afterwards, starting from default options.
TEST_F(MeshPanelRun, ModeCombosReplaceTheirBits) {
  open(3);
  LumMeshViewerWidget *w = run[1];
  struct Case {
    void (LumMeshPanel::*slot)(int);
    int index;
    std::function<int(LumMeshViewer *)> field;
    int want;
    // When false, the case spreads under propSol rather than propKeys.
    bool followsPropKeys; // else propSol
  } cases[] = {
      {&LumMeshPanel::setShaMod, 0, [](LumMeshViewer *v) { return int(v->renderOptions.ShaMod); }, 0, true},
      {&LumMeshPanel::setShaMod, 3, [](LumMeshViewer *v) { return int(v->renderOptions.ShaMod); }, 2, true},
      {&LumMeshPanel::setRenMod, 3, [](LumMeshViewer *v) { return v->renderOptions.RenMod; }, 5, true},
      {&LumMeshPanel::setRenMod, 0, [](LumMeshViewer *v) { return v->renderOptions.RenMod; }, 7, true},
      {&LumMeshPanel::setRenMod, 1, [](LumMeshViewer *v) { return v->renderOptions.RenMod; }, 1, true},
      {&LumMeshPanel::setRenEdgMod, 1, [](LumMeshViewer *v) { return v->renderOptions.RenEdgMod; }, 3, true},
      {&LumMeshPanel::setRenEdgMod, 0, [](LumMeshViewer *v) { return v->renderOptions.RenEdgMod; }, 7, true},
      {&LumMeshPanel::setModeAllNor, 1, [](LumMeshViewer *v) { return v->ModeAllNorArrow; }, 0, false},
      {&LumMeshPanel::setModeVerNor, 0, [](LumMeshViewer *v) { return v->ModeVerNorArrow; }, 0, false},
  };
  for (const Case &c : cases) {
    for (int keys : {1, 0}) {
      // Every pass starts from default render options, both arrow modes at 1 and exactly one of
      // propKeys and propSol set, so the two passes test each flag alone.
      for (LumMeshViewerWidget *x : run) {
        x->viewer->renderOptions = LumRenderOption();
        x->viewer->ModeAllNorArrow = x->viewer->ModeVerNorArrow = 1;
        x->viewer->propKeys = keys;
        x->viewer->propSol = 1 - keys;
      }
      // Taken from a window after the reset, so it is the value an outer window keeps when it does
      // not follow.
      const int before = c.field(run[0]->viewer);
      (w->meshPanel->*c.slot)(c.index);
      EXPECT_EQ(c.field(w->viewer), c.want) << c.index;
      // For example, setModeAllNor has followsPropKeys false, so the outer windows follow only in
      // the pass where keys is 0 and propSol is 1.
      const bool linked = c.followsPropKeys ? keys == 1 : keys == 0;
      for (int i : {0, 2})
        EXPECT_EQ(c.field(run[i]->viewer), linked ? c.want : before) << c.index << " " << keys;
    }
  }
  // Choosing an edge mode turns the edges on; the box shows it from the next refresh.
  w->viewer->renderOptions.EdgeOn = false;
  // The box is unchecked first so that only the refresh can check it.
  guitest::control<QLumCheckBox>(w, "EdgeOnBox")->setCheckState(Qt::Unchecked);
  w->meshPanel->setRenEdgMod(2);
  EXPECT_TRUE(w->viewer->renderOptions.EdgeOn);
  // The slot sets the flag at once; the check box changes only when updateWidgetState runs.
  w->updateWidgetState();
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "EdgeOnBox")->checkState(), Qt::Checked);
}

TEST_F(MeshPanelRun, SizesOpacityShrinkAndSliders) {
  open(3);
  LumMeshViewerWidget *w = run[1];
  // A percentage of 100 becomes an opacity of 1.0 in every window, and each linked box shows 100
  // as well.
  guitest::control<QLumSpinBox>(w, "OpacityValueBox")->setValue(100);
  for (LumMeshViewerWidget *x : run) {
    EXPECT_FLOAT_EQ(x->viewer->renderOptions.OpacityValue, 1.0f);
    EXPECT_EQ(guitest::control<QLumSpinBox>(x, "OpacityValueBox")->value(), 100);
  }
  // Out-of-range percentages are clamped (this window only: the linked boxes start at 1).
  w->viewer->propKeys = 0;
  // Percentages are divided by 100 and clamped to 0..1: -4 gives 0.0 and 250 gives 1.0.
  w->meshPanel->setOpacityValueOn(-4);
  EXPECT_FLOAT_EQ(w->viewer->renderOptions.OpacityValue, 0.0f);
  w->meshPanel->setOpacityValueOn(250);
  EXPECT_FLOAT_EQ(w->viewer->renderOptions.OpacityValue, 1.0f);

  // propKeys back on so the wire size and tessellation level reach all three windows.
  w->viewer->propKeys = 1;
  guitest::control<QLumDoubleSpinBox>(w, "WireSizBox")->setValue(1.5);
  guitest::control<QLumSpinBox>(w, "TessLevelBox")->setValue(9);
  for (LumMeshViewerWidget *x : run) {
    EXPECT_FLOAT_EQ(x->viewer->renderOptions.WireSiz, 1.5f);
    EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(x, "WireSizBox")->value(), 1.5);
    EXPECT_EQ(x->viewer->renderOptions.TessLevel, 9);
  }
  guitest::control<QLumDoubleSpinBox>(w, "ShrinkSizBox")->setValue(0.5);
  for (LumMeshViewerWidget *x : run) EXPECT_FLOAT_EQ(x->viewer->renderOptions.ShrinkSiz, 0.5f);
  // Combo index 2 stores mode 1, matching the refresh test where mode 2 shows at index 3.
  w->meshPanel->setShrinkMod(2);
  for (LumMeshViewerWidget *x : run) EXPECT_EQ(x->viewer->renderOptions.ShrinkMod, 1);
  w->meshPanel->setShrinkMod(0); // the title item keeps the mode
  w->meshPanel->setShrinkMod(7); // outside the combo: ignored
  // Neither the title index nor the out-of-range index moved the mode from 1.
  EXPECT_EQ(w->viewer->renderOptions.ShrinkMod, 1);
  // The rebuild kept the triangles' drawables.
  EXPECT_FALSE(w->viewer->objects.value(7).isEmpty());

  // The vertex-normals slider marks every window's arrows but scales only this one.
  for (LumMeshViewerWidget *x : run) x->viewer->vertexNormalArrowsBuilt = true;
  // The slider scales only this window's vertex-normal arrows; window 0 keeps its starting size of
  // 50.
  guitest::control<QSlider>(w, "verNorArrowsSlider")->setValue(80);
  EXPECT_EQ(w->viewer->verNorArrowSize, 80);
  EXPECT_EQ(run[0]->viewer->verNorArrowSize, 50);
  // The built flag is cleared in every window, so each rebuilds its arrows before the next draw.
  for (LumMeshViewerWidget *x : run) EXPECT_FALSE(x->viewer->vertexNormalArrowsBuilt);
}

// Sets the viewer's fields directly, then checks that one refresh copies each of them into its
// control.
TEST_F(MeshPanelRun, RefreshWritesTheViewerIntoTheControls) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumRenderOption &o = w->viewer->renderOptions;
  o.EdgeOn = true;
  o.ShaMod = 2;
  o.RenMod = 5;    // mode 2
  o.RenEdgMod = 3; // mode 1
  o.ShrinkMod = 2;
  o.TessLevel = 12;
  o.WireSiz = 0.75f;
  o.OpacityValue = 0.3f;
  w->viewer->ModeVerNorArrow = 0;
  w->viewer->allNorArrowSize = 20;
  w->viewer->DisPntOn = true;
  // The expected indexes mirror the setter cases: ShaMod 2 shows at index 3, RenMod 5 at 3,
  // RenEdgMod 3 at 1 and ShrinkMod 2 at 3.
  w->meshPanel->updateWidgetMesh();
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "EdgeOnBox")->checkState(), Qt::Checked);
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "DisPntBox")->checkState(), Qt::Checked);
  // AxisOnBox was not set, so it must stay unchecked, which shows the refresh does not check every
  // box.
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "AxisOnBox")->checkState(), Qt::Unchecked);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "ShaModBox")->currentIndex(), 3);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "RenModBox")->currentIndex(), 3);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "EdgRenModBox")->currentIndex(), 1);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "ShrinkModBox")->currentIndex(), 3);
  EXPECT_EQ(guitest::control<QLumSpinBox>(w, "TessLevelBox")->value(), 12);
  EXPECT_DOUBLE_EQ(guitest::control<QLumDoubleSpinBox>(w, "WireSizBox")->value(), 0.75);
  // The opacity is shown as a percentage: 0.3 gives 30.
  EXPECT_EQ(guitest::control<QLumSpinBox>(w, "OpacityValueBox")->value(), 30);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "modeVerNormalsBox")->currentIndex(), 1);
  EXPECT_EQ(guitest::control<QSlider>(w, "allNorArrowsSlider")->value(), 20);
  // The refresh re-applied the same values.
  EXPECT_EQ(o.RenMod, 5);
  EXPECT_FLOAT_EQ(o.OpacityValue, 0.3f);
}

// With a single surface kind and a single edge kind, opening the panel picks each kind and fills
// its reference list without printing anything.
TEST_F(MeshPanelRun, OpeningListsTheKindsAndASingleKindsReferences) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  const std::string out = guitest::console([&] { w->meshAct->trigger(); });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(w->meshPanel->isVisible());
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfTypBox")), QStringList({"Type", "Triangle"}));
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "meshSrfTypBox")->currentIndex(), 1);
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfRefBox")), QStringList({"All Ref", "3", "5"}));
  // Each reference item carries its reference number as data: item 2 holds 5.
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "meshSrfRefBox")->itemData(2).toInt(), 5);
  EXPECT_FALSE(guitest::control<QLumComboBox>(w, "meshSrfRefBox")->itemIcon(1).isNull());
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshEdgTypBox")), QStringList({"Type", "Edge"}));
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshEdgRefBox")), QStringList({"All Ref", "1", "4"}));
  // The mini-mesh view leaves the references as they are.
  w->viewer->miniMeshOn = true;
  // Cleared first, so any refill by the handler would show as a non-zero count.
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->clear();
  w->meshPanel->changemeshSrfTyp(1);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "meshSrfRefBox")->count(), 0);
  w->viewer->miniMeshOn = false;
  // No mesh: only the title.
  w->meshPanel->setmeshSrfTypBox(nullptr);
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfTypBox")), QStringList({"Type"}));
}

// The mesh has triangles and one quadrilateral of reference 7, and no edges.
TEST_F(MeshPanelRun, TwoSurfaceKindsWaitForAChoice) {
  open(1, TrianglesAndQuad);
  LumMeshViewerWidget *w = run[0];
  guitest::console([&] { w->meshAct->trigger(); });
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfTypBox")),
            QStringList({"Type", "Triangle", "Quadrilateral"}));
  // With two kinds, no kind is preselected, so the reference box holds only its "Ref" title and
  // the empty edge type box holds only "Type".
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "meshSrfTypBox")->currentIndex(), 0);
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfRefBox")), QStringList({"Ref"}));
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshEdgTypBox")), QStringList({"Type"}));
  guitest::control<QLumComboBox>(w, "meshSrfTypBox")->setCurrentIndex(2);
  // Choosing index 2, the quadrilaterals, lists their single reference 7 after "All Ref".
  w->meshPanel->changemeshSrfTyp(2);
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfRefBox")), QStringList({"All Ref", "7"}));
  // A draw type of the other section is not listed.
  guitest::control<QLumComboBox>(w, "meshSrfTypBox")->setItemData(2, 3);
  const std::string out = guitest::console([&] { w->meshPanel->changemeshSrfTyp(2); });
  // rfind at position 0 checks that the output starts with the handler's message; the reference
  // list is then left with "All Ref" only.
  EXPECT_EQ(out.rfind("changemeshSrfTyp Typ ", 0), 0u) << out;
  EXPECT_NE(out.find(" not taken into account... \n"), std::string::npos) << out;
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfRefBox")), QStringList({"All Ref"}));
}

TEST_F(MeshPanelRun, HideFollowAndCentreAReference) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  guitest::console([&] { w->meshAct->trigger(); });
  // Exactly one drawable of reference 5 must exist before the checks below index [0].
  ASSERT_EQ(drawables(w, 7, 5).size(), 1u);
  // Hide reference 5, then choosing it again shows the box checked.
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->setCurrentIndex(2);
  guitest::control<QLumCheckBox>(w, "meshHideSrfBox")->setCheckState(Qt::Checked);
  EXPECT_FALSE(drawables(w, 7, 5)[0]->visible);
  EXPECT_TRUE(drawables(w, 7, 3)[0]->visible);
  guitest::control<QLumCheckBox>(w, "meshHideSrfBox")->setCheckState(Qt::Unchecked);
  // Hidden directly rather than through the box, so the box state read below can only come from
  // the drawable.
  drawables(w, 7, 5)[0]->visible = false;
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->setCurrentIndex(1);
  // Choosing a reference sets the hide box from that reference's visibility: reference 3 is
  // visible, so the box is unchecked.
  w->meshPanel->changemeshSrfRef();
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "meshHideSrfBox")->checkState(), Qt::Unchecked);
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->setCurrentIndex(2);
  w->meshPanel->changemeshSrfRef();
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "meshHideSrfBox")->checkState(), Qt::Checked);
  // "All Ref" hides and shows every reference of the kind.
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->setCurrentIndex(0);
  // With "All Ref" selected, state 2 (Qt::Checked) hides both references and state 0 shows them
  // again.
  w->meshPanel->setmeshHideSrfOn(2);
  EXPECT_FALSE(drawables(w, 7, 3)[0]->visible);
  EXPECT_FALSE(drawables(w, 7, 5)[0]->visible);
  w->meshPanel->setmeshHideSrfOn(0);
  EXPECT_TRUE(drawables(w, 7, 3)[0]->visible);
  EXPECT_TRUE(drawables(w, 7, 5)[0]->visible);

  // Centre on triangle 2 (vertices 2, 4, 3): the mean of its three vertices.
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->setCurrentIndex(2);
  w->meshPanel->setmeshCenterSrf();
  EXPECT_NEAR(w->viewer->rotationCenter[0], 2.0, 1e-9);
  EXPECT_NEAR(w->viewer->rotationCenter[1], 2.0, 1e-9);
  EXPECT_NEAR(w->viewer->rotationCenter[2], 2.0, 1e-9);
  // "All Ref" does nothing.
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->setCurrentIndex(0);
  w->meshPanel->setmeshCenterSrf();
  EXPECT_NEAR(w->viewer->rotationCenter[0], 2.0, 1e-9);
}

// The edges are first turned off and their visibility applied.
TEST_F(MeshPanelRun, ShowingAnEdgeReferenceWithEdgesOffShowsEveryEdge) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  guitest::console([&] { w->meshAct->trigger(); });
  w->viewer->renderOptions.EdgeOn = false;
  w->viewer->updateEdgeVisibility();
  guitest::control<QLumComboBox>(w, "meshEdgRefBox")->setCurrentIndex(1); // reference 1
  // Showing reference 1 turns EdgeOn back on, and every edge drawable carrying a reference is then
  // visible, reference 4 included.
  w->meshPanel->setmeshHideEdgOn(0);
  EXPECT_TRUE(w->viewer->renderOptions.EdgeOn);
  for (LumDrawObject *obj : w->viewer->objects.value(3))
    if (obj->ref != -1) {
      EXPECT_TRUE(obj->visible) << obj->ref;
    }
}

TEST_F(MeshPanelRun, MissingPanelWarnsOnce) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  auto *panel = w->meshPanel;
  // With the panel pointer null the action only prints the warning; the pointer is restored
  // afterwards.
  w->meshPanel = nullptr;
  EXPECT_EQ(guitest::console([&] { w->meshAct->trigger(); }), "%Warning Widget Mesh does not exist \n");
  w->meshPanel = panel;
}

TEST_F(MeshPanelRun, MeshPanelScreenshot) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  // The panel is refreshed and opened before grabbing, so the picture shows filled controls.
  w->meshPanel->updateWidgetMesh();
  guitest::console([&] { w->meshAct->trigger(); });
  const QImage image = w->meshPanel->grab().toImage();
  EXPECT_GE(image.width(), 300);
  EXPECT_GE(image.height(), 300);
  // mkpath creates the artifacts folder if it is absent; the test passes on the image size alone,
  // and the saved file is for looking at.
  QDir().mkpath(LUM_TEST_ARTIFACTS);
  image.save(QString(LUM_TEST_ARTIFACTS) + "/mesh_panel.png");
}

// The centre of a six-node triangle averages all six nodes: x = (0+6+0+3+3+0)/6 = 2, y =
// (0+0+6+0+3+3)/6 = 2, z = (0+0+0+1+2+3)/6 = 1.
TEST_F(MeshPanelRun, CentreOfADegreeTwoTriangleIsTheMeanOfItsSixNodes) {
  open(1, "MeshVersionFormatted 2\nDimension 3\nVertices\n6\n"
          "0 0 0 0\n6 0 0 0\n0 6 0 0\n3 0 1 0\n3 3 2 0\n0 3 3 0\n"
          "TrianglesP2\n1\n1 2 3 4 5 6 9\nEnd\n");
  LumMeshViewerWidget *w = run[0];
  guitest::console([&] { w->meshAct->trigger(); });
  EXPECT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfTypBox")), QStringList({"Type", "Triangle P2"}));
  ASSERT_EQ(items(guitest::control<QLumComboBox>(w, "meshSrfRefBox")), QStringList({"All Ref", "9"}));
  guitest::control<QLumComboBox>(w, "meshSrfRefBox")->setCurrentIndex(1);
  w->meshPanel->setmeshCenterSrf();
  EXPECT_NEAR(w->viewer->rotationCenter[0], 2.0, 1e-9);
  EXPECT_NEAR(w->viewer->rotationCenter[1], 2.0, 1e-9);
  // The three corners alone would give z = 0, so z = 1 shows that the three mid-edge nodes are
  // counted.
  EXPECT_NEAR(w->viewer->rotationCenter[2], 1.0, 1e-9);
}
