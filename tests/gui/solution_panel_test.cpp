// The solution panel and the solution-modifications panel: the field-selection combos, the steps of a field
// choice in linked windows, the palette buttons and typed levels, the colour map (and a state file's colour
// map on screen), the vector-arrow controls and the panels' connections.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>

using guitest::console;
using guitest::MeshRun;

namespace {

const char *const PlaneMesh = "MeshVersionFormatted 2\nDimension 2\nVertices 3\n-1 -1 0\n1 -1 0\n0 1 0\n"
                              "Triangles 1\n1 2 3 7\nEnd\n";
// Four fields at the vertices (scalar, vector, scalar, scalar) and one on the triangle.
const char *const PlaneFields = "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n3\n4 1 2 1 1\n"
                                "0 0 0 1 5\n1 1 0 2 6\n2 0 1 3 7\nSolAtTriangles\n1\n1 1\n5\nEnd\n";

QStringList texts(const QComboBox *box) {
  QStringList out;
  for (int i = 0; i < box->count(); i++) out << box->itemText(i);
  return out;
}

class SolutionPanelRun : public MeshRun {
protected:
  // `count` linked windows showing the plane mesh with its fields (or without).
  void openFields(int count, bool fields = true) {
    open(count, PlaneMesh);
    const QString sol = guitest::writeText(folder, "m.sol", PlaneFields);
    for (LumMeshViewerWidget *w : run) {
      if (fields) console([&] { w->openSolutionFile(sol); });
      w->viewer->curSol = 1;
      w->viewer->solutionShown = fields;
    }
  }
  LumSolutionPanel *panel(int i) { return run[i]->solutionPanel; }
  std::array<float, 5> levels(int i) {
    std::array<float, 5> out;
    std::copy(run[i]->viewer->solutionPalette->levels, run[i]->viewer->solutionPalette->levels + 5,
              out.begin());
    return out;
  }
  void typeLevels(int i, std::initializer_list<const char *> typed) {
    int k = 0;
    for (const char *t : typed) panel(i)->palEdi[k++]->setText(t);
  }
};

TEST_F(SolutionPanelRun, OpeningFillsTheKindFieldAndComponentCombos) {
  openFields(1);
  LumMeshViewerWidget *w = run[0];
  console([&] { w->solAct->trigger(); });
  EXPECT_EQ(panel(0)->windowTitle(), "[1] Solution Visualization");
  EXPECT_EQ(texts(panel(0)->curSolBox), QStringList({"curSol", "SOLVER", "SOLELT"}));
  EXPECT_EQ(texts(panel(0)->ithSolBox),
            QStringList({"ithSol", "1 Scalar at Vertices ", "2 Vector at Vertices ", "3 Scalar at Vertices ",
                         "4 Scalar at Vertices "}));
  EXPECT_EQ(panel(0)->ithSolBox->itemData(2).toInt(), 1);
  // A 2-D mesh has no z component.
  EXPECT_EQ(texts(panel(0)->compVecBox),
            QStringList({"Vector Component", "Norm", "X Component", "Y Component"}));
  console([&] { w->updateWidgetSol(); });
  EXPECT_EQ(panel(0)->curSolBox->currentText(), "SOLVER");
  EXPECT_EQ(panel(0)->ithSolBox->currentIndex(), 1);
  EXPECT_TRUE(panel(0)->colormapBox->isEnabled());
  EXPECT_EQ(panel(0)->colormapBox->count(), 17);
  EXPECT_EQ(panel(0)->colormapBox->itemText(16), "cmocean_thermal");

  // The kind per element lists the fields per element.
  panel(0)->curSolBox->setCurrentIndex(2);
  console([&] { panel(0)->setcurSol(); });
  EXPECT_EQ(w->viewer->curSol, 2);
  console([&] { w->modifSolAct->trigger(); });
  EXPECT_EQ(w->solModifPanel->windowTitle(), "[1] Solution Modifications");
  EXPECT_EQ(texts(w->solModifPanel->ithSolModifSolBox), QStringList({"ithSol", "1 Solution at Elements"}));
  EXPECT_EQ(texts(w->solModifPanel->curSolModifSolBox), QStringList({"curSol", "SOLVER", "SOLELT"}));
}

TEST_F(SolutionPanelRun, WithoutSolutionTheCombosHoldTheirTitlesAndEverythingIsDisabled) {
  openFields(1, false);
  LumMeshViewerWidget *w = run[0];
  w->viewer->nbrVertexFields = w->viewer->nbrElementFields = 0;
  console([&] { w->solAct->trigger(); });
  console([&] { w->modifSolAct->trigger(); });
  console([&] { w->updateWidgetSol(); });
  EXPECT_EQ(texts(panel(0)->curSolBox), QStringList({"curSol"}));
  EXPECT_EQ(texts(w->solModifPanel->curSolModifSolBox), QStringList({"curSol"}));
  for (QWidget *c :
       std::initializer_list<QWidget *>{panel(0)->curSolBox, panel(0)->PalOnBox, panel(0)->palEdi[0],
                                        panel(0)->vecArrowsSlider, w->solModifPanel->ithSolModifSolBox})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(SolutionPanelRun, ChoosingAFieldStepsThisWindowAndTheLinkedOnesBySameStep) {
  openFields(2);
  run[1]->viewer->vertexFieldIndex = 2;
  for (LumMeshViewerWidget *w : run) w->viewer->propSol = 1;
  run[0]->viewer->renderOptions.SolOn = 0;
  console([&] { panel(0)->setithSol(3); });
  EXPECT_EQ(run[0]->viewer->vertexFieldIndex, 3);
  EXPECT_EQ(run[1]->viewer->vertexFieldIndex, 4) << "moved by the same step, 2";
  EXPECT_EQ(run[0]->viewer->renderOptions.SolOn, 1) << "a field is shown as \"SolOn 1: Exact\"";
  // A step beyond the fields leaves the linked window where it is; the title leaves both.
  console([&] { panel(0)->setithSol(4); });
  EXPECT_EQ(run[0]->viewer->vertexFieldIndex, 4);
  EXPECT_EQ(run[1]->viewer->vertexFieldIndex, 4);
  console([&] { panel(0)->setithSol(0); });
  EXPECT_EQ(run[0]->viewer->vertexFieldIndex, 4);

  // The modifications panel's combo reaches the same slot, once per choice; both panels follow.
  console([&] { run[0]->solAct->trigger(); });
  console([&] { run[0]->modifSolAct->trigger(); });
  for (LumMeshViewerWidget *w : run) w->viewer->propSol = 0;
  QComboBox *modif = run[0]->solModifPanel->ithSolModifSolBox;
  console([&] { QMetaObject::invokeMethod(modif, "activated", Q_ARG(int, 1)); });
  EXPECT_EQ(run[0]->viewer->vertexFieldIndex, 1);
  EXPECT_EQ(run[1]->viewer->vertexFieldIndex, 4);
  console([&] { run[0]->updateWidgetSol(); });
  EXPECT_EQ(panel(0)->ithSolBox->currentIndex(), 1);
  EXPECT_EQ(modif->currentIndex(), 1);
}

TEST_F(SolutionPanelRun, ComponentAndModeCombosMapTheirItems) {
  openFields(1);
  console([&] { run[0]->solAct->trigger(); });
  const struct { int item, component; } components[] = {{2, 1}, {3, 2}, {1, 0}, {0, 0}};
  for (const auto &c : components) {
    panel(0)->compVecBox->setCurrentIndex(c.item);
    console([&] { panel(0)->setcompVec(); });
    EXPECT_EQ(run[0]->viewer->vecComp, c.component) << c.item;
  }
  for (int item : {0, 1, 2, 3}) {
    console([&] { panel(0)->setSolOn(item); });
    EXPECT_EQ(run[0]->viewer->renderOptions.SolOn, std::max(0, item - 1));
    console([&] { panel(0)->setModeVec(item); });
    EXPECT_EQ(run[0]->viewer->ModeVecArrow, std::max(0, item - 1));
  }
}

TEST_F(SolutionPanelRun, InterpolatedAndLogarithmicPalettes) {
  openFields(1);
  console([&] { run[0]->solAct->trigger(); });
  typeLevels(0, {"0", "7", "7", "7", "1"});
  std::string out = console([&] { panel(0)->setInterpolatePal(); });
  EXPECT_EQ(levels(0), (std::array<float, 5>{0, 0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(panel(0)->palEdi[1]->text(), "0.25");
  run[0]->viewer->drawNow();
  console([&] { run[0]->updateWidgetSol(); });
  EXPECT_EQ(panel(0)->UsePalBox->checkState(), Qt::Checked);

  typeLevels(0, {"1", "0", "0", "0", "10000"});
  console([&] { panel(0)->setlogPal(); });
  const std::array<float, 5> log = levels(0);
  const float expected[5] = {1, 10, 100, 1000, 10000};
  for (int i = 0; i < 5; i++) EXPECT_NEAR(log[i], expected[i], expected[i] * 1e-6) << i;

  typeLevels(0, {"0", "0", "0", "0", "1"});
  out = console([&] { panel(0)->setlogPal(); });
  EXPECT_EQ(out, "  %% WARNING: negative values for log. To avoid disaster, minimal set to 1.e-15\n");
  EXPECT_FLOAT_EQ(levels(0)[0], 1e-15f);

  typeLevels(0, {"-2", "-1", "-1", "-1", "0"});
  out = console([&] { panel(0)->setlogPal(); });
  EXPECT_EQ(out,
            "  %% WARNING: negative values found in the max of the palette. Palette not set as log to avoid "
            "disaster\n");
  EXPECT_EQ(levels(0), (std::array<float, 5>{-2, -1, -1, -1, 0})) << "the typed levels stay";
}

TEST_F(SolutionPanelRun, TypedLevelsAreReadWithCommasAndNeverApplyDecreasing) {
  openFields(2);
  console([&] { run[0]->solAct->trigger(); });
  for (LumMeshViewerWidget *w : run) w->viewer->propSol = 1;
  typeLevels(0, {"0,5", "1", "2", "3", "4"});
  console([&] { panel(0)->setUpdatePal(); });
  EXPECT_EQ(levels(0), (std::array<float, 5>{0.5f, 1, 2, 3, 4}));
  EXPECT_EQ(levels(1), levels(0)) << "propagated";
  EXPECT_TRUE(run[1]->viewer->solutionPalette->userFixed);

  // Decreasing levels are refused: the palette keeps its levels, which the edits show again.
  typeLevels(0, {"5", "1", "2", "3", "4"});
  const std::string out = console([&] { panel(0)->setUpdatePal(); });
  EXPECT_EQ(out, "  % Warning: the palette levels 5 1 2 3 4 decrease: the palette is kept\n");
  EXPECT_EQ(levels(0), (std::array<float, 5>{0.5f, 1, 2, 3, 4}));
  QStringList shown;
  for (QLumLineEdit *edit : panel(0)->palEdi) shown << edit->text();
  EXPECT_EQ(shown, QStringList({"0.5", "1", "2", "3", "4"}));

  // A level that is not one number in single precision is refused, naming the field and the text: the
  // palette keeps its levels, the refused edit shows its level again, and the logarithmic levels do not run;
  // nor does the interpolation when the minimum or the maximum is refused (it reads those two only).
  const std::string range = "a number from -3.40282e+38 to 3.40282e+38";
  const struct {
    std::array<const char *, 5> typed;
    std::string printed;
    bool endLevel;
    int edit; // the refused one
  } refused[] = {{{"x", "1", "2", "3", "4"}, "Pal Min: \"x\" is not " + range, true, 0},
                 {{"1", "2", "abc", "4", "5"}, "Pal 3: \"abc\" is not " + range, false, 2},
                 {{"0", "1", "2", "3", "1e39"}, "Pal Max: \"1e39\" is not " + range, true, 4},
                 {{"0", "1", "nan", "3", "4"}, "Pal 3: \"nan\" is not " + range, false, 2},
                 {{"0", "", "2", "3", "4"}, "Pal 2: empty is not " + range, false, 1},
                 {{"0", "1", "2", "3", " "}, "Pal Max: empty is not " + range, true, 4}};
  const char *const inForce[5] = {"0.5", "1", "2", "3", "4"};
  for (const auto &r : refused)
    for (auto slot : {&LumSolutionPanel::setUpdatePal, &LumSolutionPanel::setInterpolatePal,
                      &LumSolutionPanel::setlogPal})
      if (slot != &LumSolutionPanel::setInterpolatePal || r.endLevel) {
        typeLevels(0, {r.typed[0], r.typed[1], r.typed[2], r.typed[3], r.typed[4]});
        EXPECT_EQ(console([&] { (panel(0)->*slot)(); }),
                  "  %% WARNING: " + r.printed + ", nothing changed \n");
        EXPECT_EQ(panel(0)->palEdi[r.edit]->text(), inForce[r.edit]) << r.printed;
        EXPECT_EQ(levels(0), (std::array<float, 5>{0.5f, 1, 2, 3, 4}));
        EXPECT_EQ(levels(1), levels(0));
      }
}

// "Update Palette", in the solution panel or the state panel, fixes the levels the edits hold, those the
// refresh wrote included: the palette keeps them for the next solution, here and in the linked windows.
TEST_F(SolutionPanelRun, UpdatePaletteFixesTheLevelsShown) {
  openFields(2);
  for (LumMeshViewerWidget *w : run) w->viewer->propSol = 1;
  const struct {
    const char *button;
    std::function<void()> press;
  } buttons[] = {{"solution panel", [&] { panel(0)->setUpdatePal(); }},
                 {"state panel", [&] { run[0]->statePanel->setUpdateStatePal(); }}};
  for (const auto &b : buttons) {
    SCOPED_TRACE(b.button);
    console([&] {
      run[0]->solAct->trigger();
      panel(0)->resetPal();
      for (LumMeshViewerWidget *w : run) {
        w->updateWidgetState();
        w->updateWidgetSol();
      }
    });
    ASSERT_FALSE(run[0]->viewer->solutionPalette->userFixed);
    const std::array<float, 5> shown = levels(0);
    console(b.press);
    EXPECT_EQ(levels(0), shown);
    EXPECT_EQ(levels(1), shown);
    for (LumMeshViewerWidget *w : run) EXPECT_TRUE(w->viewer->solutionPalette->userFixed);
    EXPECT_EQ(panel(0)->UsePalBox->checkState(), Qt::Checked);
  }
}

// "Interpolate Pal from Min/Max" reads the minimum and the maximum only: whatever the middle edits hold,
// empty included, they are filled with the levels between, which are applied.
TEST_F(SolutionPanelRun, InterpolationFillsTheMiddleEditsWhateverTheyHold) {
  openFields(1);
  console([&] { run[0]->solAct->trigger(); });
  const std::array<const char *, 3> middles[] = {
      {"", "", ""}, {" ", "abc", "nan"}, {"1e39", "0x10", "7"}, {"9", "8", "7"}, {"0,3", "", "0.9"}};
  for (const auto &m : middles) {
    typeLevels(0, {"0", m[0], m[1], m[2], "1"});
    EXPECT_EQ(console([&] { panel(0)->setInterpolatePal(); }), "") << m[0] << m[1] << m[2];
    EXPECT_EQ(levels(0), (std::array<float, 5>{0, 0.25f, 0.5f, 0.75f, 1})) << m[0] << m[1] << m[2];
    QStringList shown;
    for (QLumLineEdit *edit : panel(0)->palEdi) shown << edit->text();
    EXPECT_EQ(shown, QStringList({"0", "0.25", "0.5", "0.75", "1"})) << m[0] << m[1] << m[2];
    typeLevels(0, {"0", "1", "2", "3", "4"});
    console([&] { panel(0)->setUpdatePal(); });
  }
}

TEST_F(SolutionPanelRun, PalettesReachLinkedWindowsWithoutAPaletteSafely) {
  openFields(1);
  // A second window that never showed a mesh has no palette.
  std::vector<LumMeshViewerWidget *> extra = guitest::openRun(1);
  linkViewerWidgets(run[0], extra[0]);
  run.push_back(extra[0]);
  ASSERT_EQ(run[1]->viewer->solutionPalette, nullptr);
  for (LumMeshViewerWidget *w : run) w->viewer->propSol = w->viewer->propKeys = 1;
  typeLevels(0, {"0", "1", "2", "3", "4"});
  console([&] { panel(0)->setUpdatePal(); });
  console([&] { panel(0)->setNbrIso(7); });
  console([&] { panel(0)->setcolormap(16); });
  console([&] { panel(0)->resetPal(); });
  EXPECT_EQ(run[0]->viewer->solutionPalette->nbrIso, 7);
  EXPECT_EQ(run[1]->viewer->colormap, 15) << "the id reaches the linked window";
}

TEST_F(SolutionPanelRun, ColourMapItemsGiveIdsInEveryLinkedWindow) {
  openFields(2);
  for (LumMeshViewerWidget *w : run) w->viewer->propKeys = 1;
  // The second window's colour bar sits elsewhere: it keeps its own corners.
  run[1]->viewer->paletteCorners[0][0] = -0.5f;
  console([&] { panel(0)->setcolormap(16); });
  for (LumMeshViewerWidget *w : run) {
    EXPECT_EQ(w->viewer->colormap, 15);
    EXPECT_EQ(w->viewer->solutionPalette->colormap, 15);
  }
  console([&] { panel(0)->setcolormap(0); });
  EXPECT_EQ(run[1]->viewer->colormap, 0) << "the title gives rainbow";
  for (LumMeshViewerWidget *w : run) w->viewer->propKeys = 0;
  console([&] { panel(0)->setcolormap(2); });
  EXPECT_EQ(run[0]->viewer->colormap, 1);
  EXPECT_EQ(run[1]->viewer->colormap, 0);
  console([&] { run[0]->updateWidgetSol(); });
  EXPECT_EQ(panel(0)->colormapBox->currentText(), "grayscale");
}

TEST_F(SolutionPanelRun, VectorArrowBoxesReachEveryWindowAndTheSliderScalesOnlyThisOne) {
  openFields(3);
  for (LumMeshViewerWidget *w : run) w->viewer->propKeys = w->viewer->propSol = 0;
  console([&] { panel(1)->disVecArrowsBox->setCheckState(Qt::Checked); });
  for (LumMeshViewerWidget *w : run) EXPECT_TRUE(w->viewer->displayVectorArrows) << w->index;
  console([&] { panel(2)->colorVecArrowsBox->setCheckState(Qt::Checked); });
  for (LumMeshViewerWidget *w : run) EXPECT_TRUE(w->viewer->colorVectorArrows) << w->index;

  for (LumMeshViewerWidget *w : run) w->viewer->vectorArrowsBuilt = true;
  console([&] { panel(0)->vecArrowsSlider->setValue(20); });
  EXPECT_EQ(run[0]->viewer->vecArrowSize, 20);
  for (int i : {1, 2}) {
    EXPECT_EQ(run[i]->viewer->vecArrowSize, 50) << i;
    EXPECT_FALSE(run[i]->viewer->vectorArrowsBuilt) << i;
  }
  EXPECT_EQ(console([&] { panel(0)->setDisplayVectorArrows(1); }),
            "%Warning: Cut Plane Menu: unknown check box status: 1 \n");
  EXPECT_EQ(panel(1)->disVecArrowsBox->checkState(), Qt::Unchecked) << "the linked boxes are unchecked";
}

// "Set Uniform Arrows" shows the arrows of this window, all of one length.
TEST_F(SolutionPanelRun, UniformArrowsButtonShowsArrowsOfOneLength) {
  openFields(2);
  for (LumMeshViewerWidget *w : run) w->viewer->ModeVecArrow = 2;
  run[0]->viewer->vectorArrowsBuilt = true;
  console([&] { panel(0)->unifVecBox->click(); });
  EXPECT_TRUE(run[0]->viewer->displayVectorArrows);
  EXPECT_EQ(run[0]->viewer->ModeVecArrow, 0);
  EXPECT_EQ(run[1]->viewer->ModeVecArrow, 2) << "this window only";
}

// The refresh shows the viewer's normal-arrow settings in the mesh panel without running its slots (which
// would mark the arrows for rebuilding and render inside the frame).
TEST_F(SolutionPanelRun, RefreshShowsTheNormalArrowSettingsInTheMeshPanelQuietly) {
  openFields(1);
  LumMeshViewer *v = run[0]->viewer;
  auto *modeAll = guitest::control<QLumComboBox>(run[0], "modeAllNormalsBox");
  auto *modeVer = guitest::control<QLumComboBox>(run[0], "modeVerNormalsBox");
  auto *sizeAll = guitest::control<QSlider>(run[0], "allNorArrowsSlider");
  auto *sizeVer = guitest::control<QSlider>(run[0], "verNorArrowsSlider");
  ASSERT_TRUE(modeAll && modeVer && sizeAll && sizeVer);
  v->ModeAllNorArrow = 0;
  v->ModeVerNorArrow = 1;
  v->allNorArrowSize = 80;
  v->verNorArrowSize = 20;
  v->normalArrowsBuilt = v->vertexNormalArrowsBuilt = true;
  QSignalSpy moved(sizeAll, &QSlider::valueChanged);
  panel(0)->updateWidgetSol();
  EXPECT_EQ(modeAll->currentIndex(), 1);
  EXPECT_EQ(modeVer->currentIndex(), 2);
  EXPECT_EQ(sizeAll->value(), 80);
  EXPECT_EQ(sizeVer->value(), 20);
  EXPECT_EQ(moved.count(), 0);
  EXPECT_TRUE(v->normalArrowsBuilt && v->vertexNormalArrowsBuilt);
}

TEST_F(SolutionPanelRun, HideBoxesFollowInLinkedWindowsUnderPropagateButtons) {
  openFields(3);
  for (LumMeshViewerWidget *w : run) w->viewer->propKeys = 1;
  console([&] { panel(0)->HideSolVolOnBox->setCheckState(Qt::Checked); });
  for (LumMeshViewerWidget *w : run) EXPECT_TRUE(w->viewer->renderOptions.HideSolVolOn) << w->index;
  console([&] { panel(2)->HideSolVolOnBox->setCheckState(Qt::Unchecked); });
  for (LumMeshViewerWidget *w : run) EXPECT_FALSE(w->viewer->renderOptions.HideSolVolOn) << w->index;
  // Cut-offs under "Propagate Solution".
  for (LumMeshViewerWidget *w : run) w->viewer->propSol = 1;
  panel(0)->CutoffBelowEdi->setText("-1");
  panel(0)->CutoffAboveEdi->setText("1");
  console([&] { panel(0)->setUpdateCutOff(); });
  for (LumMeshViewerWidget *w : run) {
    EXPECT_EQ(w->viewer->renderOptions.CutoffBelowVal, -1);
    EXPECT_EQ(w->viewer->renderOptions.CutoffAboveVal, 1);
  }
}

TEST_F(SolutionPanelRun, EveryConnectionRowNamesABuiltControlOfItsPanel) {
  openFields(2);
  for (LumMeshViewerWidget *w : run)
    for (LumPanel *p : std::initializer_list<LumPanel *>{w->solutionPanel, w->solModifPanel})
      for (const LumPanel::Connection &row : p->connections()) {
        ASSERT_NE(row.control, nullptr) << row.describe();
        EXPECT_TRUE(p->isAncestorOf(qobject_cast<QWidget *>(row.control))) << row.describe();
        EXPECT_TRUE(row.control->objectName().isEmpty() ||
                    row.control->objectName().endsWith(QString(":%1").arg(w->index)))
            << row.control->objectName().toStdString();
      }
  // The preferences' ellipsoid box and this panel's store the same preference.
  console([&] { run[0]->solutionPanel->ellipsMetBox->setCheckState(Qt::Checked); });
  EXPECT_TRUE(run[0]->viewer->renderOptions.EllipsMetOn);
  EXPECT_EQ(run[0]->settings.value("EllipsMet Pref").toInt(), 1);
}

// The colour map of a state file reaches the picture: the same state without it gives colours.
TEST_F(SolutionPanelRun, AStateFileColourMapGreysThePicture) {
  openFields(1);
  LumMeshViewerWidget *w = run[0];
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const QString coloured = guitest::writeText(folder, "c.state", "SolOn\n1\nCurSol\n1\n");
  const QString grey = guitest::writeText(folder, "g.state", "SolOn\n1\nCurSol\n1\nColormap\nGrayscale\n");
  // Pixels of the picture whose channels differ by more than 40 (coloured), and the grey ones (field
  // values and their greys, not the white background).
  auto chroma = [&](const QString &state, const char *png) {
    console([&] { w->viewer->readStateFile(state.toLocal8Bit().constData(), false); });
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = lumRenderFrameRGBA(*w->viewer, &width, &height);
    QImage(rgba.data(), width, height, QImage::Format_RGBA8888).save(folder.filePath(png));
    std::pair<int, int> counts{0, 0};
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      const int hi = std::max({rgba[i], rgba[i + 1], rgba[i + 2]}),
                lo = std::min({rgba[i], rgba[i + 1], rgba[i + 2]});
      if (hi - lo > 40)
        counts.first++;
      else if (hi < 200 && hi > 40)
        counts.second++;
    }
    return counts;
  };
  const auto colours = chroma(coloured, "coloured.png");
  EXPECT_GT(colours.first, 1000) << "rainbow";
  const auto greys = chroma(grey, "grey.png");
  EXPECT_EQ(greys.first, 0) << "grayscale";
  EXPECT_GT(greys.second, 1000);
  EXPECT_EQ(w->viewer->colormap, 1);

  // The parameter file's colour map, read when the mesh is opened again.
  console([&] { w->solutionPanel->applycolormap(1); });
  EXPECT_GT(chroma(coloured, "rainbow.png").first, 1000);
  guitest::writeText(folder, "m.lumoq", "colormap\ngrayscale\n");
  console([&] {
    w->openMeshFile(folder.filePath("m.mesh"));
    w->openSolutionFile(folder.filePath("m.sol"));
  });
  EXPECT_EQ(chroma(coloured, "parameter.png").first, 0) << "grayscale from the parameter file";
  if (qEnvironmentVariableIsSet("LUM_KEEP_PICTURES"))
    for (const char *png : {"coloured.png", "grey.png", "parameter.png"})
      QFile::copy(folder.filePath(png), QString(qgetenv("LUM_KEEP_PICTURES")) + "/" + png);
}

} // namespace

namespace {

// A colour-map change carried to a linked window draws that window's colour bar where that window keeps it.
TEST_F(SolutionPanelRun, LinkedWindowsKeepTheirOwnColourBarOnAColourMapChange) {
  openFields(2);
  for (LumMeshViewerWidget *w : run) {
    w->viewer->propKeys = 1;
    w->viewer->renderOptions.SolOn = 1;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  // The second window's bar ends at the middle of the window.
  run[1]->viewer->paletteCorners[2][0] = run[1]->viewer->paletteCorners[3][0] = 0.0f;
  console([&] { panel(0)->setcolormap(2); });
  int width = 0, height = 0;
  const std::vector<unsigned char> rgba = lumRenderFrameRGBA(*run[1]->viewer, &width, &height);
  ASSERT_FALSE(rgba.empty());
  // Pixels of the bar's row: at a quarter of the width (in both bars) and at three quarters (only in a bar
  // spanning the whole window).
  const int y = height / 20;
  auto pixel = [&](int x) {
    const unsigned char *p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
    return std::min({p[0], p[1], p[2]});
  };
  EXPECT_LT(pixel(width / 4), 250) << "the bar is drawn";
  EXPECT_GE(pixel(3 * width / 4), 250) << "past the second window's own bar: background";
}

} // namespace
