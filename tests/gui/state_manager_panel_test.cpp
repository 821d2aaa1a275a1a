// The state manager panel: its combos and sections, its slots in linked windows, typed numbers, and the
// refresh that shows the viewer's settings without running a slot, drawing a frame or moving the plane; a
// state file written and read through the panel's buttons.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <limits>
#include <string>

using guitest::console;
using guitest::control;
using guitest::differingShare;
using guitest::MeshRun;

namespace {

const char *const PlaneMesh =
    "MeshVersionFormatted 2\nDimension 2\nVertices 4\n-1 -1 0\n1 -1 0\n1 1 0\n-1 1 0\n"
    "Triangles 2\n1 2 3 7\n1 3 4 8\nEnd\n";
const char *const PlaneFields = "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n4\n2 1 2\n"
                                "0 0 0\n1 1 0\n2 0 1\n3 1 1\nEnd\n";
const char *const TetMesh =
    "MeshVersionFormatted 2\nDimension 3\nVertices 4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n"
    "Tetrahedra 1\n1 2 3 4 1\nEnd\n";

QStringList texts(const QComboBox *box) {
  QStringList out;
  for (int i = 0; i < box->count(); i++) out << box->itemText(i);
  return out;
}

class StatePanelRun : public MeshRun {
protected:
  // `count` linked windows showing the plane mesh, with its fields or without.
  void openPlane(int count, bool fields) {
    open(count, PlaneMesh);
    const QString sol = guitest::writeText(folder, "m.sol", PlaneFields);
    for (LumMeshViewerWidget *w : run) {
      if (fields) console([&] { w->openSolutionFile(sol); });
      w->viewer->solutionShown = fields;
    }
  }
  LumStateManagerPanel *panel(int i) { return run[i]->statePanel; }
  void refresh(int i) {
    console([&] { run[i]->updateWidgetState(); });
  }
  void showAll() {
    for (LumMeshViewerWidget *w : run) {
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
  }
};

TEST_F(StatePanelRun, OpeningRefillsTheCombosByDimensionAndNamesControlsByWindow) {
  openPlane(3, true);
  LumMeshViewerWidget *w = run[2];
  for (int twice = 0; twice < 2; twice++) console([&] { w->stateManagerAct->trigger(); });
  EXPECT_EQ(panel(2)->windowTitle(), "[3] Options State Manager");
  EXPECT_EQ(panel(2)->LineOnStateBox->objectName(), "state:LineOnStateBox:3");
  EXPECT_EQ(panel(2)->compVecStateBox->objectName(), "compVecStateBox:3");
  EXPECT_EQ(texts(panel(2)->compVecStateBox),
            QStringList({"Vector Component", "Norm", "X Component", "Y Component"}));
  EXPECT_EQ(texts(panel(2)->curSolStateBox), QStringList({"curSol", "SOLVER"}));
  EXPECT_EQ(texts(panel(2)->ithSolStateBox),
            QStringList({"ithSol", "1 Scalar at Vertices ", "2 Vector at Vertices "}));
  EXPECT_EQ(panel(2)->curSolStateBox->currentText(), "SOLVER");
  EXPECT_EQ(texts(panel(2)->colormapStateBox).size(), 17);
  panel(2)->grab().save(QString::fromStdString(lumtest::artifactPath("state_manager_panel.png")));

  const QString tet = guitest::writeText(folder, "tet.mesh", TetMesh);
  const std::string opened = console([&] { w->openMeshFile(tet); });
  ASSERT_EQ(w->viewer->mesh->dim, 3) << opened;
  console([&] { w->stateManagerAct->trigger(); });
  EXPECT_EQ(texts(panel(2)->compVecStateBox),
            QStringList({"Vector Component", "Norm", "X Component", "Y Component", "Z Component"}));
  // A vector component beyond the list shows no item.
  w->viewer->vecComp = 5;
  refresh(2);
  EXPECT_EQ(panel(2)->compVecStateBox->currentIndex(), -1);
}

TEST_F(StatePanelRun, WithoutSolutionOnlyTheSolutionSectionIsDisabled) {
  openPlane(1, false);
  console([&] { run[0]->stateManagerAct->trigger(); });
  LumStateManagerPanel *p = panel(0);
  for (QWidget *c : std::initializer_list<QWidget *>{p->SolOnStateBox, p->PalOnStateBox, p->palStateEdi[0],
                                                     p->IsoSizStateBox, p->compVecStateBox,
                                                     p->updCutOffStateBox, p->HideSolVolOnStateBox})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  for (const char *text : {"Pal Min", "Pal Max", "IsoSiz"}) {
    const auto labels = p->findChildren<QLabel *>();
    auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text; });
    ASSERT_NE(label, labels.end()) << text;
    EXPECT_FALSE((*label)->isEnabled()) << text;
  }
  for (QWidget *c :
       std::initializer_list<QWidget *>{p->planeStateEdi[0], p->UseCutPlaneBox, p->LineOnStateBox,
                                        p->RenModStateBox, p->TextOnBox, p->genFileStateBox})
    EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

  console([&] { run[0]->openSolutionFile(guitest::writeText(folder, "m.sol", PlaneFields)); });
  run[0]->viewer->solutionShown = true;
  refresh(0);
  EXPECT_TRUE(p->SolOnStateBox->isEnabled());
  EXPECT_TRUE(p->palStateEdi[4]->isEnabled());
}

// The check boxes of the panel in the middle one of three linked windows: under "Propagate Buttons" every
// window follows, without it only this one, except the cut plane's box, which always reaches every window.
TEST_F(StatePanelRun, CheckBoxesReachTheirSettingAndTheLinkedWindows) {
  openPlane(3, true);
  using P = LumStateManagerPanel;
  const struct {
    QLumCheckBox *P::*box;
    bool (*on)(LumMeshViewer *);
    bool always;
  } boxes[] = {
      {&P::LineOnStateBox, [](LumMeshViewer *v) { return v->renderOptions.LineOn; }, false},
      {&P::EdgeOnStateBox, [](LumMeshViewer *v) { return v->renderOptions.EdgeOn; }, false},
      {&P::TransOnStateBox, [](LumMeshViewer *v) { return v->renderOptions.TransOn; }, false},
      {&P::CutoffDiscardOnStateBox, [](LumMeshViewer *v) { return v->renderOptions.CutoffDiscardOn; }, false},
      {&P::HideSolVolOnStateBox, [](LumMeshViewer *v) { return v->renderOptions.HideSolVolOn; }, false},
      {&P::UsePalStateBox, [](LumMeshViewer *v) { return v->solutionPalette->userFixed; }, false},
      {&P::UseCutPlaneBox, [](LumMeshViewer *v) { return v->useCutPlane; }, true},
  };
  for (const auto &b : boxes)
    for (int propagate : {1, 0}) {
      for (LumMeshViewerWidget *w : run) {
        w->viewer->propKeys = propagate;
        refresh(w->index - 1); // every box shows its setting
      }
      const bool was = b.on(run[1]->viewer);
      console([&] { (panel(1)->*b.box)->setCheckState(was ? Qt::Unchecked : Qt::Checked); });
      const std::string name = (panel(1)->*b.box)->objectName().toStdString();
      EXPECT_EQ(b.on(run[1]->viewer), !was) << name;
      for (int i : {0, 2})
        EXPECT_EQ(b.on(run[i]->viewer), (propagate || b.always) ? !was : was) << name << " window " << i + 1;
      // Setting it back leaves every window as it began.
      for (LumMeshViewerWidget *w : run) w->viewer->propKeys = 1;
      console([&] { (panel(1)->*b.box)->setCheckState(was ? Qt::Checked : Qt::Unchecked); });
    }
  EXPECT_EQ(console([&] { panel(0)->setLineOnState(1); }),
            "%Warning: State Menu: unknown check box status: 1 \n");
  EXPECT_EQ(console([&] { panel(0)->setHideSolSurfStateOn(3); }),
            "%Warning:  Menu: unknown check box status: 3 \n");
  EXPECT_EQ(console([&] { panel(0)->setUseCutPlane(1); }),
            "%Warning: State Menu: unknown check box status: 1 \n");
}

TEST_F(StatePanelRun, TurningTheCutPlaneOnBuildsTheClippedObjectsOnce) {
  openPlane(1, true);
  LumMeshViewer *v = run[0]->viewer;
  EXPECT_FALSE(v->clipOn);
  console([&] { panel(0)->setUseCutPlane(2); });
  EXPECT_TRUE(v->useCutPlane);
  EXPECT_TRUE(v->clipOn);
  console([&] { panel(0)->setUseCutPlane(0); });
  v->cutRefreshPending = true; // the field changed while the plane was off
  console([&] { panel(0)->setUseCutPlane(2); });
  EXPECT_FALSE(v->cutRefreshPending);
}

TEST_F(StatePanelRun, SpinBoxesReachTheLinkedWindows) {
  openPlane(2, true);
  for (LumMeshViewerWidget *w : run) w->viewer->propKeys = 1;
  console([&] { panel(0)->TessLevelStateBox->setValue(9); });
  console([&] { panel(0)->WireSizStateBox->setValue(0.5); });
  console([&] { panel(0)->IsoSizStateBox->setValue(1.25); });
  for (LumMeshViewerWidget *w : run) {
    EXPECT_EQ(w->viewer->renderOptions.TessLevel, 9) << w->index;
    EXPECT_FLOAT_EQ(w->viewer->renderOptions.WireSiz, 0.5f) << w->index;
    EXPECT_FLOAT_EQ(w->viewer->renderOptions.IsoSiz, 1.25f) << w->index;
  }
}

// Controls shared with other panels reach those panels' slots: capping through the cut-plane panel, the
// modes through the mesh and solution panels.
TEST_F(StatePanelRun, SharedControlsReachTheOtherPanelsSlots) {
  openPlane(1, true);
  LumMeshViewerWidget *w = run[0];
  LumStateManagerPanel *p = panel(0);
  console([&] { w->stateManagerAct->trigger(); });
  console([&] { p->CappingStateBox->click(); });
  EXPECT_TRUE(w->viewer->capping);
  EXPECT_TRUE(w->viewer->useCutPlane) << "the cut-plane panel's update ran";
  console([&] { QMetaObject::invokeMethod(p->ShaModStateBox, "activated", Q_ARG(int, 2)); });
  EXPECT_EQ(w->viewer->renderOptions.ShaMod, 1);
  console([&] { QMetaObject::invokeMethod(p->SolOnStateBox, "activated", Q_ARG(int, 3)); });
  EXPECT_EQ(w->viewer->renderOptions.SolOn, 2);
  console([&] { QMetaObject::invokeMethod(p->colormapStateBox, "activated", Q_ARG(int, 2)); });
  EXPECT_EQ(w->viewer->colormap, 1);
}

// Typed plane coefficients accept a decimal comma; a text that is not one number in single precision (the
// plane's) is refused, naming the field and the text, the plane stays as it was and the refused edit shows
// the plane's value again.
TEST_F(StatePanelRun, TypedCoefficientsReadCommasAndRefuseOtherText) {
  openPlane(1, false);
  LumMeshViewer *v = run[0]->viewer;
  v->setCutPlaneEquation(1, 2, 3, 4);
  double plane[4];
  for (const char *bad : {"abc", "", "nan", "0x10", "1e300"}) {
    const char *typed[4] = {"0,5", bad, "3", "-1.5"};
    const std::string refusal =
        "  %% WARNING: Cut plane b: " + (*bad ? "\"" + std::string(bad) + "\"" : "empty") +
        " is not a number from -3.40282e+38 to 3.40282e+38, nothing changed \n";
    for (auto slot : {&LumStateManagerPanel::setStateParameters, &LumStateManagerPanel::setStateUpdateClip}) {
      for (int i = 0; i < 4; i++) panel(0)->planeStateEdi[i]->setText(typed[i]);
      EXPECT_EQ(console([&] { (panel(0)->*slot)(); }), refusal);
      EXPECT_EQ(panel(0)->planeStateEdi[1]->text(), "2") << bad;
    }
    v->getCutPlaneEquation(plane);
    EXPECT_EQ(std::vector<double>(plane, plane + 4), (std::vector<double>{1, 2, 3, 4})) << bad;
    EXPECT_FALSE(v->useCutPlane) << bad;
  }
  panel(0)->planeStateEdi[1]->setText("2");
  console([&] { panel(0)->setStateParameters(); });
  v->getCutPlaneEquation(plane);
  EXPECT_EQ(plane[0], 0.5);
  EXPECT_EQ(plane[3], -1.5);

  // "Update Cut" applies the typed plane and turns the cut plane on.
  panel(0)->planeStateEdi[0]->setText("1");
  console([&] { panel(0)->setStateUpdateClip(); });
  EXPECT_TRUE(v->useCutPlane);
  v->getCutPlaneEquation(plane);
  EXPECT_EQ(plane[0], 1);
}

// The refresh shows the plane as the viewer holds it and never feeds rounded text back into it.
TEST_F(StatePanelRun, RefreshShowsThePlaneWithoutMovingIt) {
  openPlane(1, false);
  LumMeshViewer *v = run[0]->viewer;
  v->setCutPlaneEquation(0.123456789, 1, 0, -0.000123456789);
  double before[4], after[4];
  v->getCutPlaneEquation(before);
  for (int frame = 0; frame < 3; frame++) refresh(0);
  v->getCutPlaneEquation(after);
  for (int i = 0; i < 4; i++) EXPECT_EQ(after[i], before[i]) << i;
  EXPECT_EQ(panel(0)->planeStateEdi[1]->text(), "1");
  // The text reads back as the same plane.
  console([&] { panel(0)->setStateParameters(); });
  v->getCutPlaneEquation(after);
  for (int i = 0; i < 4; i++) EXPECT_EQ(after[i], before[i]) << i;
}

TEST_F(StatePanelRun, PaletteCutoffAndComponentButtonsUseThePanelsEdits) {
  openPlane(2, true);
  for (LumMeshViewerWidget *w : run) w->viewer->propSol = 1;
  LumStateManagerPanel *p = panel(0);
  const char *typed[5] = {"0", "0", "0", "0", "100"};
  for (int i = 0; i < 5; i++) p->palStateEdi[i]->setText(typed[i]);
  console([&] { p->setInterpolateStatePal(); });
  const float expected[5] = {0, 25, 50, 75, 100};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(p->palStateEdi[i]->text(), QString::number(expected[i])) << i;
    EXPECT_EQ(run[0]->viewer->solutionPalette->levels[i], expected[i]) << i;
    EXPECT_EQ(run[1]->viewer->solutionPalette->levels[i], expected[i]) << "linked " << i;
  }
  EXPECT_TRUE(run[0]->viewer->solutionPalette->userFixed);

  // A cut-off that is no number is refused and changes nothing; "-inf" and "inf" are no cut-off.
  const double below = run[0]->viewer->renderOptions.CutoffBelowVal;
  p->CutoffBelowStateEdi->setText("abc");
  p->CutoffAboveStateEdi->setText("2,5");
  EXPECT_EQ(
      console([&] { p->setUpdateStateCutOff(); }),
      "  %% WARNING: Cutoff below: \"abc\" is not a number from -3.40282e+38 to 3.40282e+38, -inf or inf, "
      "nothing changed \n");
  for (LumMeshViewerWidget *w : run) EXPECT_EQ(w->viewer->renderOptions.CutoffBelowVal, below) << w->index;
  p->CutoffBelowStateEdi->setText("-inf");
  console([&] { p->setUpdateStateCutOff(); });
  EXPECT_EQ(run[0]->viewer->renderOptions.CutoffBelowVal, -std::numeric_limits<double>::infinity());
  p->CutoffBelowStateEdi->setText(" 0 ");
  console([&] { p->setUpdateStateCutOff(); });
  for (LumMeshViewerWidget *w : run) {
    EXPECT_EQ(w->viewer->renderOptions.CutoffBelowVal, 0) << w->index;
    EXPECT_EQ(w->viewer->renderOptions.CutoffAboveVal, 2.5) << w->index;
  }

  console([&] { run[0]->stateManagerAct->trigger(); });
  p->compVecStateBox->setCurrentIndex(p->compVecStateBox->findText("X Component"));
  console([&] { p->setcompStateVec(); });
  for (LumMeshViewerWidget *w : run) EXPECT_EQ(w->viewer->vecComp, 1) << w->index;
  p->compVecStateBox->setCurrentIndex(0);
  console([&] { p->setcompStateVec(); });
  for (LumMeshViewerWidget *w : run) EXPECT_EQ(w->viewer->vecComp, 0) << w->index;
}

// The refresh writes the viewer's settings into the controls with their signals blocked: no slot runs, no
// window draws a frame, and the edge-edit boxes each show their own mode, never clearing the one just chosen.
TEST_F(StatePanelRun, RefreshShowsTheSettingsWithoutRunningSlotsOrDrawing) {
  openPlane(2, true);
  LumMeshViewer *v = run[0]->viewer;
  QCheckBox *edgeBoxes[3] = {control<QCheckBox>(run[0], "modeSwapEdgeBox"),
                             control<QCheckBox>(run[0], "modeSplitEdgeBox"),
                             control<QCheckBox>(run[0], "modeCollapseEdgeBox")};
  for (QCheckBox *b : edgeBoxes) ASSERT_NE(b, nullptr);
  showAll();
  for (LumMeshViewerWidget *w : run) w->viewer->propKeys = w->viewer->propSol = 1;
  refresh(0);

  // The user checks swap, then split: split is the mode (the modes exclude one another, and clearing the swap
  // box would switch every mode off).
  console([&] { edgeBoxes[0]->setCheckState(Qt::Checked); });
  console([&] { edgeBoxes[1]->setCheckState(Qt::Checked); });
  ASSERT_TRUE(v->splitEdgeOn);
  ASSERT_FALSE(v->swapEdgeOn);

  LumRenderOption &o = v->renderOptions;
  o.LineOn = !o.LineOn;
  o.EdgeOn = !o.EdgeOn;
  o.TessLevel = 7;
  o.WireSiz = 1.5f;
  o.ShaMod = 2;
  o.RenMod = 7;
  o.RenEdgMod = 7;
  o.SolOn = 2;
  v->capping = true;
  v->solutionPalette->userFixed = true;
  const LumRenderOption linked = run[1]->viewer->renderOptions;
  const unsigned long long frames[2] = {run[0]->viewer->framesDrawn, run[1]->viewer->framesDrawn};
  const std::string out = console([&] { run[0]->updateWidgetState(); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(run[0]->viewer->framesDrawn, frames[0]) << "no frame here";
  EXPECT_EQ(run[1]->viewer->framesDrawn, frames[1]) << "nor in the linked window";
  EXPECT_EQ(run[1]->viewer->renderOptions.LineOn, linked.LineOn) << "no slot propagated anything";
  EXPECT_EQ(run[1]->viewer->renderOptions.WireSiz, linked.WireSiz);

  LumStateManagerPanel *p = panel(0);
  EXPECT_EQ(p->LineOnStateBox->isChecked(), o.LineOn);
  EXPECT_EQ(control<QCheckBox>(run[0], "LineOnBox")->isChecked(), o.LineOn) << "the mesh panel follows";
  EXPECT_EQ(p->EdgeOnStateBox->isChecked(), o.EdgeOn);
  EXPECT_TRUE(p->CappingStateBox->isChecked());
  EXPECT_TRUE(p->UsePalStateBox->isChecked());
  EXPECT_EQ(p->TessLevelStateBox->value(), 7);
  EXPECT_DOUBLE_EQ(p->WireSizStateBox->value(), 1.5);
  EXPECT_EQ(p->ShaModStateBox->currentText(), "2: Toon Shading");
  EXPECT_EQ(p->RenModStateBox->currentText(), "3: grey color");
  EXPECT_EQ(control<QComboBox>(run[0], "RenModBox")->currentIndex(), 4) << "the mesh panel's grey mode";
  EXPECT_EQ(p->RenEdgModStateBox->currentText(), "Edge: grey");
  EXPECT_EQ(p->SolOnStateBox->currentText(), "SolOn 2: Filled");

  EXPECT_TRUE(v->splitEdgeOn) << "the mode chosen last stays";
  EXPECT_EQ(edgeBoxes[0]->checkState(), Qt::Unchecked);
  EXPECT_EQ(edgeBoxes[1]->checkState(), Qt::Checked);
  EXPECT_EQ(edgeBoxes[2]->checkState(), Qt::Unchecked);
}

// The shader programs take the solution defines once, at the first refresh that finds a solution display on.
TEST_F(StatePanelRun, ProgramsAreRebuiltOnceAtTheFirstSolutionDisplay) {
  openPlane(1, true);
  LumMeshViewer *v = run[0]->viewer;
  v->solutionShown = true;
  auto built = [v] { return std::count(std::begin(v->programBuilt), std::end(v->programBuilt), true); };
  v->renderOptions.SolOn = 0;
  console([&] { lumtest::grabFrame(*v); });
  refresh(0);
  EXPECT_GT(built(), 0) << "no solution display: the programs stay";
  v->renderOptions.SolOn = 1;
  refresh(0);
  EXPECT_EQ(built(), 0) << "released, to be built with the solution defines";
  console([&] { lumtest::grabFrame(*v); });
  ASSERT_GT(built(), 0);
  refresh(0);
  EXPECT_GT(built(), 0) << "the next refresh rebuilds nothing";
}

// A view changed through the panel, written with "Generate State File" and read into a fresh window with
// "Load State File", gives the same picture there.
TEST_F(StatePanelRun, AStateWrittenFromThePanelGivesTheSamePictureInAFreshWindow) {
  openPlane(1, false);
  LumMeshViewerWidget *w = run[0];
  LumStateManagerPanel *p = panel(0);
  const QImage original = lumtest::grabFrame(*w->viewer);
  console([&] {
    w->stateManagerAct->trigger();
    p->RenModStateBox->setCurrentIndex(3);
    QMetaObject::invokeMethod(p->RenModStateBox, "activated", Q_ARG(int, 3)); // "2: ref color"
    p->LineOnStateBox->click();
    p->WireSizStateBox->setValue(1);
  });
  EXPECT_EQ((w->viewer->renderOptions.RenMod >> 1) & 7, 2);
  EXPECT_FALSE(w->viewer->renderOptions.LineOn);
  const QImage changed = lumtest::grabFrame(*w->viewer);
  EXPECT_GT(differingShare(changed, original), 0.05) << "the changes show";

  guitest::DialogSeen seen;
  guitest::answerFileDialog(&seen, folder.filePath("view"), true);
  console([&] { p->genFileStateBox->click(); });
  EXPECT_EQ(seen.title, "Choose an output state name");
  ASSERT_TRUE(QFile::exists(folder.filePath("view.state")));

  std::vector<LumMeshViewerWidget *> fresh = guitest::openRun(1);
  run.push_back(fresh[0]);
  console([&] { fresh[0]->openMeshFile(folder.filePath("m.mesh")); });
  EXPECT_GT(differingShare(lumtest::grabFrame(*fresh[0]->viewer), changed), 0.05);
  guitest::answerFileDialog(&seen, folder.filePath("view.state"), true);
  console([&] { fresh[0]->statePanel->loadFileStateBox->click(); });
  EXPECT_EQ(seen.title, "Select one state file to open");
  const QImage loaded = lumtest::grabFrame(*fresh[0]->viewer);
  lumtest::saveFrame(changed, "state_panel_written.png");
  lumtest::saveFrame(loaded, "state_panel_loaded.png");
  EXPECT_LT(differingShare(loaded, changed), 0.001);
}

} // namespace
