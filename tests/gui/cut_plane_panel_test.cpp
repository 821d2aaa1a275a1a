// The cut-plane panel: its controls, the plane typed, chosen or built from points, the boxes and their
// linked windows, the refresh from the viewer.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "render/draw_object.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cmath>
#include <string>
#include <vector>

using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::MeshRun;
using guitest::openRun;

namespace {

// A box of tetrahedra from x = 2 to 6 (y and z from 0 to 1): six tetrahedra around the diagonal 1-8.
const char *const TetBox = "MeshVersionFormatted 2\nDimension 3\nVertices 8\n"
                           "2 0 0 1\n6 0 0 1\n2 1 0 1\n6 1 0 1\n2 0 1 1\n6 0 1 1\n2 1 1 1\n6 1 1 1\n"
                           "Tetrahedra 6\n1 2 4 8 1\n1 4 3 8 1\n1 3 7 8 1\n1 7 5 8 2\n1 5 6 8 2\n1 6 2 8 2\n"
                           "End\n";

// Reads the viewer's plane into four doubles in the order a, b, c, d, so a whole plane can be
// compared with EXPECT_EQ against a vector such as {1, 0, 0, -4} for the plane x = 4.
std::vector<double> equation(LumSceneWindow *v) {
  double e[4];
  v->getCutPlaneEquation(e);
  return {e[0], e[1], e[2], e[3]};
}

// Compares the four coefficients within 1e-5 and streams the index, so a failure names which of a,
// b, c or d differs; used where the plane is read back after negation rather than as typed.
void expectPlane(const std::vector<double> &got, const std::vector<double> &want) {
  for (int i = 0; i < 4; i++) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
}

// The elements of the all-references cut triangles: what clipping or capping left on screen.
int cutFaces(LumMeshViewer *v) {
  // A viewer with no entry under this key counts as zero faces, so nothing cut and nothing drawn
  // read the same here.
  const LumDrawObject *all = v->cutTriangleObjects.value(-12, nullptr);
  return all ? all->nbrElements : 0;
}

// Keeps the edits' order, so texts(coefficients(w)) lines up index by index with a vector of
// expected a, b, c, d strings.
std::vector<QString> texts(const std::vector<QLineEdit *> &edits) {
  std::vector<QString> out;
  for (QLineEdit *e : edits) out.push_back(e->text());
  return out;
}

// Windows showing the box of tetrahedra, linked in order.
class CutPanelRun : public MeshRun {
protected:
  // Loads TetBox under the name box.mesh into count windows; its x range 2 to 6 and y, z range 0
  // to 1 give the centre (4, 0.5, 0.5) that the default planes below pass through.
  void open(int count) { MeshRun::open(count, TetBox, "box.mesh"); }
  // Returns the a, b, c, d edits in the same order as equation(), looked up by the names the panel
  // gives them.
  std::vector<QLineEdit *> coefficients(LumMeshViewerWidget *w) {
    return {guitest::control<QLumLineEdit>(w, "aEdi"), guitest::control<QLumLineEdit>(w, "bEdi"),
            guitest::control<QLumLineEdit>(w, "cEdi"), guitest::control<QLumLineEdit>(w, "dEdi")};
  }
};

} // namespace

// A second window is opened so that the names and title carrying the window number show 2 rather
// than the first window's 1.
TEST_F(GuiTest, CutPlanePanelControlsAreNamedByWindowAndConnected) {
  const auto run = openRun(2);
  LumMeshViewerWidget *w = run[1];
  // The title and most control names end in the window's number, 2 for run[1]; the point fields
  // join it with an underscore instead of a colon.
  EXPECT_EQ(w->cutPlanePanel->windowTitle(), "[2] Cut Plane Visualization");
  // Each control with the object name and the fixed size it must carry.
  struct Named {
    QWidget *control;
    const char *name;
    QSize size;
  } named[] = {
      {guitest::control<QLumComboBox>(w, "xyzBox"), "cli:xyzBox:2", {80, 20}},
      {guitest::control<QLumLineEdit>(w, "aEdi"), "cli:aEdi:2", {100, 20}},
      {guitest::control<QLumLineEdit>(w, "dEdi"), "cli:dEdi:2", {100, 20}},
      {guitest::control<QLumCheckBox>(w, "cutBox"), "cli:cutBox:2", {120, 20}},
      {guitest::control<QLumCheckBox>(w, "invBox"), "cli:invBox:2", {120, 20}},
      {guitest::control<QLumPushButton>(w, "centpBox"), "centpBox:2", {140, 40}},
      {guitest::control<QLumPushButton>(w, "updBox"), "updBox:2", {80, 40}},
      {guitest::control<QLumPushButton>(w, "resBox"), "resBox:2", {80, 40}},
      {guitest::control<QLumLineEdit>(w, "defPlaneP1XEdi"), "defPlaneP1XEdi_2", {75, 15}},
      {guitest::control<QLumLineEdit>(w, "defPlaneP3ZEdi"), "defPlaneP3ZEdi_2", {75, 15}},
      {guitest::control<QLumPushButton>(w, "defPlaneP2FillBox"), "defPlaneP2FillBox:2", {150, 40}},
      {guitest::control<QLumPushButton>(w, "defPlaneGenerateBox"), "defPlaneGenerateBox:2", {150, 40}},
  };
  // Checks name, size and that the control sits inside the panel, so a control parented elsewhere
  // fails here.
  for (const Named &n : named) {
    EXPECT_EQ(n.control->objectName(), n.name);
    EXPECT_EQ(n.control->size(), n.size) << n.name;
    EXPECT_TRUE(w->cutPlanePanel->isAncestorOf(n.control)) << n.name;
  }
  EXPECT_EQ(guitest::control<QLabel>(w, "aLabel")->size(), QSize(10, 20));
  // The combo holds a blank entry and one per axis; its item data runs from -1 on the blank entry
  // to 2 on the last, and entry 1 reads "x = -d".
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "xyzBox")->count(), 4);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "xyzBox")->itemText(1), "x = -d");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "xyzBox")->itemData(0).toInt(), -1);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "xyzBox")->itemData(3).toInt(), 2);
  EXPECT_EQ(guitest::control<QLumCheckBox>(w, "distBox")->text(), "Display Text");
  EXPECT_EQ(guitest::control<QLumPushButton>(w, "defPlaneP1FillBox")->text(), "Fill Point 1 with picked");
  EXPECT_EQ(guitest::control<QLabel>(w, "p2Label")->text(), "P2: X Y Z");
  // The controls sit in one group box whose title states the plane equation and whose size is
  // fixed at 500 by 300.
  const QGroupBox *group = w->cutPlanePanel->findChild<QGroupBox *>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), "Cut Planes (Equation ax + by + cz + d = 0)");
  EXPECT_EQ(group->size(), QSize(500, 300));

  // 26 rows, each connected once: one editing of "cli:aEdi" runs setParameters once.
  int rows = 0;
  // Only rows whose control is a widget inside this panel are counted.
  for (const auto &row : w->cutPlanePanel->connections())
    if (w->cutPlanePanel->isAncestorOf(qobject_cast<QWidget *>(row.control))) rows++;
  EXPECT_EQ(rows, 26);
  // A disconnect followed by a connect must leave the rows working: the edit below still has to
  // reach the panel.
  w->disconnectPanels();
  w->connectPanels();
  // setText does not emit editingFinished, so the signal is emitted by hand; "0,25" also checks
  // that a decimal comma reads as 0.25.
  guitest::control<QLumLineEdit>(w, "aEdi")->setText("0,25");
  emit guitest::control<QLumLineEdit>(w, "aEdi")->editingFinished();
  EXPECT_EQ(w->cutPlanePanel->planeA, 0.25);
  // The accepted coefficient reaches the viewer's equation at once, but useCutPlane stays false:
  // editing a coefficient does not switch the plane on.
  EXPECT_EQ(equation(w->viewer)[0], 0.25) << "the plane is stored, not applied";
  EXPECT_FALSE(w->viewer->useCutPlane);
  closeQuietly(run);
}

TEST_F(CutPanelRun, DefaultPlanesPassThroughTheBoxCentre) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // Combo index, the edit texts it must show and the plane it must give; with the box from x = 2
  // to 6 and y, z from 0 to 1, x = 4 gives d = -4, and y = 0.5 and z = 0.5 give d = -0.5.
  struct Case {
    int index;
    std::vector<QString> edits;
    std::vector<double> plane;
  } cases[] = {
      {1, {"1", "0", "0", "-4"}, {1, 0, 0, -4}},
      {2, {"0", "1", "0", "-0.5"}, {0, 1, 0, -0.5}},
      {3, {"0", "0", "1", "-0.5"}, {0, 0, 1, -0.5}},
  };
  for (const Case &c : cases) {
    // The flag is cleared before each choice so that the check below shows the choice itself
    // switched the plane on.
    v->useCutPlane = false;
    guitest::control<QLumComboBox>(w, "xyzBox")->setCurrentIndex(c.index);
    // QComboBox emits activated for user choices but not for setCurrentIndex, so the signal is
    // emitted here by hand.
    emit guitest::control<QLumComboBox>(w, "xyzBox")->activated(c.index);
    EXPECT_EQ(texts(coefficients(w)), c.edits) << c.index;
    EXPECT_EQ(equation(v), c.plane) << c.index;
    EXPECT_TRUE(v->useCutPlane) << c.index;
    // Each of these planes crosses the box, so clipping leaves cut faces on screen.
    EXPECT_GT(cutFaces(v), 0) << c.index << ": the mesh is clipped";
  }
  // "x = -d" centres the plane on its section of the box.
  emit guitest::control<QLumComboBox>(w, "xyzBox")->activated(1);
  // For x = 4 the centre is the middle of the box's section at that x: y and z both 0.5.
  const QVector3D centre = v->trackball.planeCenter();
  EXPECT_EQ(centre, QVector3D(4, 0.5f, 0.5f));

  // " " switches the plane off and shows the current plane.
  guitest::control<QLumComboBox>(w, "xyzBox")->setCurrentIndex(0);
  // Index 0 turns the plane off and refills the edits from the viewer, which still holds x = 4
  // from the last choice.
  emit guitest::control<QLumComboBox>(w, "xyzBox")->activated(0);
  EXPECT_FALSE(v->useCutPlane);
  EXPECT_EQ(texts(coefficients(w)), (std::vector<QString>{"1", "0", "0", "-4"}));
}

TEST_F(CutPanelRun, TypedCoefficientsAndUpdate) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // Starts from the plane y = 0.25, refreshed into the edits, so a refused edit has a known value
  // to show again: b reads "1", c reads "0".
  v->setCutPlaneEquation(0, 1, 0, -0.25);
  w->updateWidgetClip();
  // A decimal comma reads as a point; a text that is not one finite number is refused, naming the field and
  // the text, the plane stays as it was (Update included), and the refused edit shows the plane's value
  // again.
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "aEdi"), "0,5");
  EXPECT_EQ(w->cutPlanePanel->planeA, 0.5);
  EXPECT_TRUE(w->cutPlanePanel->planeCoefValid[0]);
  // typeAndReturn types the text, presses Return and returns what was printed, so the warning is
  // matched in full; the bounds are the single-precision limits.
  std::string out = guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "bEdi"), "abc");
  EXPECT_EQ(out,
            "  %% WARNING: Cut plane b: \"abc\" is not a number from -3.40282e+38 to 3.40282e+38, nothing "
            "changed \n");
  // The refused b keeps its old value 1 and its validity flag turns false, while the accepted a
  // stays flagged true.
  EXPECT_EQ(w->cutPlanePanel->planeB, 1);
  EXPECT_FALSE(w->cutPlanePanel->planeCoefValid[1]);
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "bEdi")->text(), "1");
  // "nan" fails the same range test as text that is no number, so NaN is refused too.
  out = guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "cEdi"), "nan");
  EXPECT_EQ(out,
            "  %% WARNING: Cut plane c: \"nan\" is not a number from -3.40282e+38 to 3.40282e+38, nothing "
            "changed \n");
  EXPECT_EQ(w->cutPlanePanel->planeC, 0) << "no finite number keeps the plane's c";
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "cEdi")->text(), "0");
  // Text set without Return is not read until Update, which reads the four edits again and refuses
  // the same NaN.
  guitest::control<QLumLineEdit>(w, "cEdi")->setText("nan");
  out = guitest::console(
      [&] { QTest::mouseClick(guitest::control<QLumPushButton>(w, "updBox"), Qt::LeftButton); });
  EXPECT_EQ(out,
            "  %% WARNING: Cut plane c: \"nan\" is not a number from -3.40282e+38 to 3.40282e+38, nothing "
            "changed \n");
  // With Update refused the plane stays off, and the equation holds a = 0.5 from the accepted edit
  // with the rest from the starting plane.
  EXPECT_FALSE(v->useCutPlane);
  EXPECT_EQ(equation(v), (std::vector<double>{0.5, 1, 0, -0.25}));
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "cEdi")->text(), "0");
  // An accepted edit reaches the equation directly, even with the plane off.
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "aEdi"), "1");
  EXPECT_EQ(equation(v), (std::vector<double>{1, 1, 0, -0.25}));

  // b = 0, c = 0 and d = -3 with a = 1 give the plane x = 3, which Update then applies.
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "bEdi"), "0");
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "cEdi"), "0");
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "dEdi"), "-3");
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "updBox"), Qt::LeftButton);
  EXPECT_TRUE(v->useCutPlane);
  EXPECT_EQ(equation(v), (std::vector<double>{1, 0, 0, -3}));
  // The centre lies on x = 3 in the middle of the box's y and z ranges.
  EXPECT_EQ(v->trackball.planeCenter(), QVector3D(3, 0.5f, 0.5f));
  const int clipped = cutFaces(v);
  EXPECT_GT(clipped, 0);
  // Clipping again gives the same count, so Update drew a clipped cut, not a capped one.
  v->updateClipping();
  EXPECT_EQ(cutFaces(v), clipped) << "Update clipped as updateClipping does";

  // Reset: the combo on " ", the edits from the plane, the plane off.
  guitest::control<QLumComboBox>(w, "xyzBox")->setCurrentIndex(2);
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "aEdi"), "7");
  v->setCutPlaneEquation(0, 0, 2, 1);
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "resBox"), Qt::LeftButton);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "xyzBox")->currentIndex(), 0);
  // Reset shows the viewer's plane, not the typed 7.
  EXPECT_EQ(texts(coefficients(w)), (std::vector<QString>{"0", "0", "2", "1"}));
  EXPECT_FALSE(v->useCutPlane);
}

// Two windows with the same plane and propagation off: the capping box of the first must change
// capping in both viewers.
TEST_F(CutPanelRun, CappingReachesEveryWindowWithoutTheirBoxes) {
  open(2);
  LumMeshViewer *v1 = run[0]->viewer, *v2 = run[1]->viewer;
  // What capping and clipping at x = 4 give, straight from the viewer.
  v1->setCutPlaneEquation(1, 0, 0, -4);
  v1->updateCapping();
  const int capped = cutFaces(v1);
  v1->updateClipping();
  const int clipped = cutFaces(v1);
  // With equal counts the checks below could not tell capping from clipping, so the test stops
  // here.
  ASSERT_NE(capped, clipped);

  v2->setCutPlaneEquation(1, 0, 0, -4);
  // Propagation is off, so capping reaching the second viewer does not come from clip-plane
  // propagation.
  v1->propClip = v2->propClip = 0; // "Propagate Clip Plane" off
  // Refreshing both windows makes their boxes show the viewers' state, unchecked, before the
  // click.
  run[0]->updateWidgetClip();
  run[1]->updateWidgetClip();
  // Counts clicked signals of the second window's box, which must stay at zero.
  QSignalSpy otherClicks(guitest::control<QLumCheckBox>(run[1], "cutBox"), &QCheckBox::clicked);
  QTest::mouseClick(guitest::control<QLumCheckBox>(run[0], "cutBox"), Qt::LeftButton);
  EXPECT_TRUE(guitest::control<QLumCheckBox>(run[0], "cutBox")->isChecked());
  // Both viewers switch capping and the plane on and show the reference capping count at x = 4.
  for (LumMeshViewer *v : {v1, v2}) {
    EXPECT_TRUE(v->capping);
    EXPECT_TRUE(v->useCutPlane);
    EXPECT_EQ(cutFaces(v), capped) << v->windowNumber;
  }
  // The other window's box is not clicked: its frame's refresh alone shows the new state.
  EXPECT_EQ(otherClicks.count(), 0);
  // A second click turns capping off in both viewers, and the count falls back to the clipping
  // reference.
  QTest::mouseClick(guitest::control<QLumCheckBox>(run[0], "cutBox"), Qt::LeftButton);
  for (LumMeshViewer *v : {v1, v2}) {
    EXPECT_FALSE(v->capping);
    EXPECT_EQ(cutFaces(v), clipped) << v->windowNumber;
  }
}

// Three windows: a display box clicked in the middle one must set its viewer flag, and the
// matching box, in all three.
TEST_F(CutPanelRun, DisplayBoxesSetTheirFlagEverywhere) {
  open(3);
  struct Case {
    const char *box;
    // flag reads the viewer field the named box controls.
    bool (*flag)(LumMeshViewer *);
  } cases[] = {
      {"disbBox", [](LumMeshViewer *v) { return v->BboxOn; }},
      {"dispBox", [](LumMeshViewer *v) { return v->renderOptions.ShowCut; }},
      {"distBox", [](LumMeshViewer *v) { return v->renderOptions.TextOn; }},
  };
  // Refresh first so each box shows its viewer's flag before any click.
  for (LumMeshViewerWidget *w : run) w->updateWidgetClip();
  for (const Case &c : cases) {
    QLumCheckBox *box = guitest::control<QLumCheckBox>(run[1], c.box);
    const std::string name = box->text().toStdString();
    const bool before = c.flag(run[1]->viewer);
    EXPECT_EQ(box->isChecked(), before) << name << ": the refresh shows the flag";
    // Two clicks per box: the first flips the flag to !before, the second brings it back, and
    // after each one every window's flag and box must agree.
    for (bool on : {!before, before}) {
      QTest::mouseClick(box, Qt::LeftButton);
      for (LumMeshViewerWidget *w : run) {
        EXPECT_EQ(c.flag(w->viewer), on) << name << " window " << w->index;
        EXPECT_EQ(guitest::control<QLumCheckBox>(w, c.box)->isChecked(), on)
            << name << " window " << w->index;
      }
    }
  }
  testing::internal::CaptureStdout();
  // Status 1 is not one the panel handles: setDisplayBox prints this warning naming the value.
  run[0]->cutPlanePanel->setDisplayBox(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%Warning: Cut Plane Menu: unknown check box status: 1 \n");
}

TEST_F(CutPanelRun, InversePlaneFlipsTheEdits) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // A plane that crosses the box, so that applying it keeps its d.
  const std::vector<QString> typed{"1", "-2", "0.5", "-4"}, negated{"-1", "2", "-0.5", "4"};
  const auto edits = coefficients(w);
  // Each edit is typed with Return so its value is accepted while the plane stays off.
  for (int i = 0; i < 4; i++) guitest::typeAndReturn(edits[i], typed[i]);
  // Plane off: each toggle writes the negation of the last reading, so two toggles leave the edits negated.
  QTest::mouseClick(guitest::control<QLumCheckBox>(w, "invBox"), Qt::LeftButton);
  EXPECT_EQ(texts(edits), negated);
  QTest::mouseClick(guitest::control<QLumCheckBox>(w, "invBox"), Qt::LeftButton);
  EXPECT_EQ(texts(edits), negated);
  EXPECT_FALSE(v->useCutPlane);
  // Plane on: each toggle applies the plane and reads it again, so two toggles give the edits back.
  for (int i = 0; i < 4; i++) guitest::typeAndReturn(edits[i], typed[i]);
  // Update switches the plane on before the toggles.
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "updBox"), Qt::LeftButton);
  // The negated plane (-1, 2, -0.5, 4) holds the same points; only the kept side changes.
  QTest::mouseClick(guitest::control<QLumCheckBox>(w, "invBox"), Qt::LeftButton);
  EXPECT_EQ(texts(edits), negated);
  expectPlane(equation(v), {-1, 2, -0.5, 4});
  // The second toggle restores both the edits and the viewer's plane.
  QTest::mouseClick(guitest::control<QLumCheckBox>(w, "invBox"), Qt::LeftButton);
  EXPECT_EQ(texts(edits), typed);
  expectPlane(equation(v), {1, -2, 0.5, -4});
}

TEST_F(CutPanelRun, CenterToPickedMovesThePlaneThroughThePick) {
  open(2);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // a = 1 and d = -2.5 are typed with the plane off; b and c read 0, as the plane after the click
  // below shows.
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "aEdi"), "1");
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "dEdi"), "-2.5");
  // Nothing picked: nothing happens.
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "centpBox"), Qt::LeftButton);
  EXPECT_FALSE(v->useCutPlane);
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "dEdi")->text(), "-2.5");

  // A vertex whose position the pick by number set.
  LumDrawObject vertex(0, 0);
  vertex.pickedElement = 0;
  vertex.hasPickedPoint = true;
  // The pick gives the point (1, 2, 3); with a = 1, b = c = 0 the plane through it has d = -(1·1 +
  // 0·2 + 0·3) = -1.
  vertex.pickedPoint[0] = 1;
  vertex.pickedPoint[1] = 2;
  vertex.pickedPoint[2] = 3;
  v->pickedObjects.append(&vertex);
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "centpBox"), Qt::LeftButton);
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "dEdi")->text(), "-1");
  EXPECT_TRUE(v->useCutPlane);
  EXPECT_EQ(equation(v), (std::vector<double>{1, 0, 0, -1}));
  EXPECT_EQ(v->trackball.planeCenter(), QVector3D(1, 2, 3)) << "the plane centre is the pick";

  // A picked tetrahedron without a position: its centre, the mean of its nodes 1 6 2 8, (5, 0.25, 0.5).
  LumDrawObjectWithPalette tet(LumMsh2DrawType(8), 1);
  // The tetrahedron object has no picked point, so its centre must come from the mesh for entity
  // 6.
  tet.pickedElement = 5;
  v->pickedEntity = 6;
  v->pickedEntityType = LumMsh2DrawType(8);
  // The vertex object is still in the list, but its (1, 2, 3) would keep d = -1; the -5 below
  // shows the object appended last is the one read.
  v->pickedObjects.append(&tet);
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "centpBox"), Qt::LeftButton);
  // d = -5 follows from a = 1 and the centre's x of 5.
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "dEdi")->text(), "-5");
  // The computed centre is stored back on the object as its picked point.
  EXPECT_TRUE(tet.hasPickedPoint);
  EXPECT_EQ(v->trackball.planeCenter(), QVector3D(5, 0.25f, 0.5f));

  // An entity that no longer exists leaves the plane as it is.
  LumDrawObjectWithPalette stale(LumMsh2DrawType(8), 1);
  // 9 lies beyond the six tetrahedra of TetBox.
  v->pickedEntity = 9;
  v->pickedObjects.append(&stale);
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "centpBox"), Qt::LeftButton);
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "dEdi")->text(), "-5");
  // The picked objects live on this function's stack, so the list is cleared before they go out of
  // scope.
  v->pickedObjects.clear();
}

TEST_F(CutPanelRun, PlaneThroughThreePoints) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  const std::vector<QLineEdit *> points{guitest::control<QLumLineEdit>(w, "defPlaneP1XEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP1YEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP1ZEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP2XEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP2YEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP2ZEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP3XEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP3YEdi"),
                                        guitest::control<QLumLineEdit>(w, "defPlaneP3ZEdi")};
  // Kept to show below that generating planes leaves the coefficient edits as they were.
  const QString coefficientShown = guitest::control<QLumLineEdit>(w, "aEdi")->text();
  // An empty field stops with the warning.
  testing::internal::CaptureStdout();
  // The nine point fields start empty.
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneGenerateBox"), Qt::LeftButton);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  %% WARNING: one field (P1 or P2 or P3) is empty \n");
  EXPECT_FALSE(v->useCutPlane);

  // Each case gives the nine texts of P1, P2, P3 and the expected plane; for XYPlane, (P2 - P1) ×
  // (P3 - P1) = (1, 0, 0) × (0, 1, 0) = (0, 0, 1) and d = 0.
  struct Case {
    const char *name;
    std::vector<const char *> texts;
    std::vector<double> plane;
  } cases[] = {
      {"XYPlane", {"0", "0", "0", "1", "0", "0", "0", "1", "0"}, {0, 0, 1, 0}},
      // A small triangle: its normal, too short to normalise, is kept as it is.
      {"Small", {"0", "0", "0", "1e-6", "0", "0", "0", "1e-6", "0"}, {0, 0, static_cast<float>(1e-12), 0}},
      {"ShiftedX", {"4", "0", "0", "4", "1", "0", "4", "0", "1"}, {1, 0, 0, -4}},
  };
  // For ShiftedX, (0, 1, 0) × (0, 0, 1) = (1, 0, 0) and d = -(1·4) = -4; Small's 1e-12 is compared
  // as a float because the plane is kept in single precision.
  for (const Case &c : cases) {
    for (int i = 0; i < 9; i++) points[i]->setText(c.texts[i]);
    QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneGenerateBox"), Qt::LeftButton);
    EXPECT_EQ(equation(v), c.plane) << c.name;
    EXPECT_TRUE(v->useCutPlane) << c.name;
  }
  // A point coordinate that is not one finite number is refused, naming the field: the plane stays.
  for (const char *typed : {"abc", "nan", "1e999", "0x10"}) {
    const std::vector<const char *> texts = {"0", "0", "0", "0", "2", "0", "0", typed, "2"};
    for (int i = 0; i < 9; i++) points[i]->setText(texts[i]);
    testing::internal::CaptureStdout();
    QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneGenerateBox"), Qt::LeftButton);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("  %% WARNING: P3 Y: \"") + typed +
                                                          "\" is not a finite number, nothing changed \n");
    // The plane stays x = 4 from the last accepted case.
    EXPECT_EQ(equation(v), (std::vector<double>{1, 0, 0, -4})) << typed;
  }
  // The edits of the coefficients are left alone.
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "aEdi")->text(), coefficientShown);
  // A comma typed into a point field is turned into a point once Return is pressed.
  guitest::typeAndReturn(guitest::control<QLumLineEdit>(w, "defPlaneP2YEdi"), "0,75");
  for (QLineEdit *p : points) EXPECT_FALSE(p->text().contains(',')) << p->objectName().toStdString();
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "defPlaneP2YEdi")->text(), "0.75");
}

// Points that span no plane, or a plane beyond the single precision it is kept and drawn in (1e200 once
// gave a NaN plane, equal or collinear points a zero one), are refused with the reason: the plane and the
// picture stay as they were.
TEST_F(CutPanelRun, PointsThatGiveNoUsablePlaneAreRefused) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // A fixed viewer size makes the frames grabbed before and after comparable pixel by pixel.
  w->resizeViewer(320, 240);
  const char *const names[9] = {"defPlaneP1XEdi", "defPlaneP1YEdi", "defPlaneP1ZEdi",
                                "defPlaneP2XEdi", "defPlaneP2YEdi", "defPlaneP2ZEdi",
                                "defPlaneP3XEdi", "defPlaneP3YEdi", "defPlaneP3ZEdi"};
  // Fills the nine fields without Return, clicks Generate and returns what was printed.
  auto generate = [&](const std::vector<const char *> &texts) {
    for (int i = 0; i < 9; i++) guitest::control<QLumLineEdit>(w, names[i])->setText(texts[i]);
    return guitest::console([&] {
      QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneGenerateBox"), Qt::LeftButton);
    });
  };
  // x = 4 is the accepted baseline that every refused case must leave in place.
  generate({"4", "0", "0", "4", "1", "0", "4", "0", "1"});
  ASSERT_EQ(equation(v), (std::vector<double>{1, 0, 0, -4}));
  const int clipped = cutFaces(v);
  QImage before;
  // The frame is grabbed inside console so its output stays out of the compared text.
  guitest::console([&] { before = lumtest::grabFrame(*v); });

  const std::string noPlane =
      "  %% WARNING: Def plane from 3 pts: P1, P2 and P3 are equal or on one line, nothing changed \n";
  const std::string beyond = "  %% WARNING: Def plane from 3 pts: the plane through P1, P2 and P3 is beyond "
                             "single precision, nothing changed \n";
  // Worked values: NearlyCollinear gives a cross product near (1e-13, -1e-13, 0); Huge a normal of
  // 1e400, past the double range; Opposite an edge of 2e308, also past it; Far d = -1e39, past
  // 3.40282e+38; Tiny a normal of 1e-60, below the smallest single-precision value.
  const struct {
    const char *name;
    std::vector<const char *> texts;
    const std::string &printed;
  } cases[] = {
      {"Equal", {"1", "1", "1", "1", "1", "1", "1", "1", "1"}, noPlane},
      {"TwoEqual", {"1", "2", "3", "1", "2", "3", "0", "0", "1"}, noPlane},
      {"Collinear", {"0", "0", "0", "1", "1", "1", "2", "2", "2"}, noPlane},
      {"NearlyCollinear", {"0", "0", "0", "1", "1", "1", "2", "2", "2.0000000000001"}, noPlane},
      {"Huge", {"0", "0", "0", "1e200", "0", "0", "0", "1e200", "0"}, beyond},
      {"Opposite", {"-1e308", "0", "0", "1e308", "0", "0", "0", "1", "0"}, beyond},
      {"Far", {"1e39", "0", "0", "1e39", "1", "0", "1e39", "0", "1"}, beyond},
      {"Tiny", {"0", "0", "0", "1e-30", "0", "0", "0", "1e-30", "0"}, beyond},
  };
  for (const auto &c : cases) {
    // For each refusal the message, the plane, the cut count and every pixel of the frame are
    // checked against the baseline.
    EXPECT_EQ(generate(c.texts), c.printed) << c.name;
    EXPECT_EQ(equation(v), (std::vector<double>{1, 0, 0, -4})) << c.name;
    EXPECT_EQ(cutFaces(v), clipped) << c.name;
    QImage after;
    guitest::console([&] { after = lumtest::grabFrame(*v); });
    EXPECT_EQ(guitest::differingShare(before, after), 0) << c.name;
  }
  // A far plane that single precision holds is a plane.
  EXPECT_EQ(generate({"1e30", "0", "0", "1e30", "1", "0", "1e30", "0", "1"}), "");
  EXPECT_EQ(equation(v), (std::vector<double>{1, 0, 0, static_cast<float>(-1e30)}));
}

// Coefficients beyond single precision (1e300 was kept as an infinite plane), or whose values overflow it on
// the scene box, are refused with the reason: the plane and the picture stay as they were.
TEST_F(CutPanelRun, CoefficientsThatOverflowAreRefused) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  w->resizeViewer(320, 240);
  // Sets the four edits without Return and clicks Update, so parsing and the checks all run at
  // Update.
  auto update = [&](const std::vector<const char *> &texts) {
    for (int i = 0; i < 4; i++) coefficients(w)[i]->setText(texts[i]);
    return guitest::console(
        [&] { QTest::mouseClick(guitest::control<QLumPushButton>(w, "updBox"), Qt::LeftButton); });
  };
  // x = 3 is the accepted baseline that every refused case must leave in place.
  update({"1", "0", "0", "-3"});
  ASSERT_EQ(equation(v), (std::vector<double>{1, 0, 0, -3}));
  const int clipped = cutFaces(v);
  QImage before;
  guitest::console([&] { before = lumtest::grabFrame(*v); });
  const std::string single = " is not a number from -3.40282e+38 to 3.40282e+38, nothing changed \n";
  // 1e300 and -1e39 parse as doubles but exceed 3.40282e+38; the last two cases keep every
  // coefficient within that bound and are refused for their values on the box instead.
  const struct {
    std::vector<const char *> texts;
    std::string printed;
  } cases[] = {
      {{"1e300", "0", "0", "-3"}, "  %% WARNING: Cut plane a: \"1e300\"" + single},
      {{"1", "0", "0", "-1e39"}, "  %% WARNING: Cut plane d: \"-1e39\"" + single},
      {{"1", "", "0", "-3"},
       "  %% WARNING: Cut plane b: empty is not a number from -3.40282e+38 to "
       "3.40282e+38, nothing changed \n"},
      // x reaches 6 on the box: 1e38 x overflows there.
      {{"1e38", "0", "0", "0"},
       "  %% WARNING: Cut plane 1e+38 0 0 0: its values overflow single precision on "
       "the scene box, nothing changed \n"},
      {{"0", "3e38", "0", "-3e38"},
       "  %% WARNING: Cut plane 0 3e+38 0 -3e+38: its values overflow single "
       "precision on the scene box, nothing changed \n"},
  };
  // For each refusal the message, the plane, the cut count and every pixel of the frame are
  // checked against the baseline.
  for (const auto &c : cases) {
    EXPECT_EQ(update(c.texts), c.printed) << c.texts[0];
    EXPECT_EQ(equation(v), (std::vector<double>{1, 0, 0, -3})) << c.texts[0];
    EXPECT_EQ(cutFaces(v), clipped) << c.texts[0];
    QImage after;
    guitest::console([&] { after = lumtest::grabFrame(*v); });
    EXPECT_EQ(guitest::differingShare(before, after), 0) << c.texts[0];
  }
  // Large coefficients that stay within single precision on the box make a plane.
  EXPECT_EQ(update({"1e37", "0", "0", "-3e37"}), "");
  EXPECT_EQ(equation(v), (std::vector<double>{static_cast<float>(1e37), 0, 0, static_cast<float>(-3e37)}));
  EXPECT_GT(cutFaces(v), 0);
}

TEST_F(CutPanelRun, FillPointsFromAPickedVertex) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // A picked triangle fills nothing.
  LumDrawObjectWithPalette triangle(LumMsh2DrawType(5), 1);
  // A triangle pick leaves the label at its default text and the X field empty.
  triangle.pickedElement = 0;
  v->pickedObjects.append(&triangle);
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneP1FillBox"), Qt::LeftButton);
  EXPECT_EQ(guitest::control<QLabel>(w, "p1Label")->text(), "P1: X Y Z");
  EXPECT_TRUE(guitest::control<QLumLineEdit>(w, "defPlaneP1XEdi")->text().isEmpty());

  struct Case {
    QPushButton *button;
    QLabel *label;
    std::vector<QLineEdit *> edits;
    int vertex;
    std::vector<QString> texts;
  } cases[] = {
      {guitest::control<QLumPushButton>(w, "defPlaneP1FillBox"),
       guitest::control<QLabel>(w, "p1Label"),
       {guitest::control<QLumLineEdit>(w, "defPlaneP1XEdi"),
        guitest::control<QLumLineEdit>(w, "defPlaneP1YEdi"),
        guitest::control<QLumLineEdit>(w, "defPlaneP1ZEdi")},
       8,
       {"6", "1", "1"}},
      {guitest::control<QLumPushButton>(w, "defPlaneP2FillBox"),
       guitest::control<QLabel>(w, "p2Label"),
       {guitest::control<QLumLineEdit>(w, "defPlaneP2XEdi"),
        guitest::control<QLumLineEdit>(w, "defPlaneP2YEdi"),
        guitest::control<QLumLineEdit>(w, "defPlaneP2ZEdi")},
       3,
       {"2", "1", "0"}},
      {guitest::control<QLumPushButton>(w, "defPlaneP3FillBox"),
       guitest::control<QLabel>(w, "p3Label"),
       {guitest::control<QLumLineEdit>(w, "defPlaneP3XEdi"),
        guitest::control<QLumLineEdit>(w, "defPlaneP3YEdi"),
        guitest::control<QLumLineEdit>(w, "defPlaneP3ZEdi")},
       5,
       {"2", "0", "1"}},
  };
  // The vertex object is appended after the triangle and is the one the fill buttons read.
  LumDrawObject vertex(0, 0);
  v->pickedObjects.append(&vertex);
  for (const Case &c : cases) {
    // pickedElement counts from 0 while the label shows the vertex number from 1: element 7 fills
    // vertex 8 at (6, 1, 1).
    vertex.pickedElement = c.vertex - 1;
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_EQ(c.label->text(), QString::number(c.vertex));
    EXPECT_EQ(texts(c.edits), c.texts) << c.vertex;
  }
  // The plane through the three picked vertices (6, 1, 1), (2, 1, 0), (2, 0, 1), with a unit normal.
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneGenerateBox"), Qt::LeftButton);
  const std::vector<double> e = equation(v);
  EXPECT_NEAR(e[0] * e[0] + e[1] * e[1] + e[2] * e[2], 1, 1e-5);
  for (const auto &p : std::vector<std::vector<double>>{{6, 1, 1}, {2, 1, 0}, {2, 0, 1}})
    EXPECT_NEAR(e[0] * p[0] + e[1] * p[1] + e[2] * p[2] + e[3], 0, 1e-5);

  // 17 significant digits, and a vertex number beyond the mesh fills nothing.
  v->mesh->crdVer[3 * 2] = 0.1;
  vertex.pickedElement = 1;
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneP1FillBox"), Qt::LeftButton);
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "defPlaneP1XEdi")->text(), "0.10000000000000001");
  // Element 8 names vertex 9, past the mesh's 8 vertices, so the label keeps "2" from the previous
  // fill.
  vertex.pickedElement = 8;
  QTest::mouseClick(guitest::control<QLumPushButton>(w, "defPlaneP1FillBox"), Qt::LeftButton);
  EXPECT_EQ(guitest::control<QLabel>(w, "p1Label")->text(), "2");
  v->pickedObjects.clear();
}

TEST_F(CutPanelRun, RefreshShowsThePlaneAndTheFlags) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // a = 0.123456789 is kept as a float, whose shortest text that reads back the same is
  // 0.12345679.
  v->setCutPlaneEquation(0.123456789, 0, -1, 2.5);
  v->capping = true;
  v->BboxOn = true;
  v->renderOptions.ShowCut = false;
  v->renderOptions.TextOn = true;
  // QCheckBox::setChecked does not emit clicked, so a refresh that sets the box leaves this count
  // at zero.
  QSignalSpy capped(guitest::control<QLumCheckBox>(w, "cutBox"), &QCheckBox::clicked);
  w->updateWidgetClip();
  // The shortest text that reads back as the kept single-precision coefficient; the plane does not move.
  EXPECT_EQ(texts(coefficients(w)), (std::vector<QString>{"0.12345679", "0", "-1", "2.5"}));
  EXPECT_EQ(equation(v)[0], static_cast<double>(0.123456789f));
  EXPECT_TRUE(guitest::control<QLumCheckBox>(w, "cutBox")->isChecked());
  EXPECT_EQ(capped.count(), 0) << "the capping box runs nothing when set by the program";
  EXPECT_TRUE(guitest::control<QLumCheckBox>(w, "disbBox")->isChecked());
  EXPECT_FALSE(guitest::control<QLumCheckBox>(w, "dispBox")->isChecked());
  EXPECT_TRUE(guitest::control<QLumCheckBox>(w, "distBox")->isChecked());
  EXPECT_TRUE(v->BboxOn);
  // The refresh shows the plane without switching it on.
  EXPECT_FALSE(v->useCutPlane);
  // A frame asked for runs the refresh at the next event-loop turn.
  v->setCutPlaneEquation(0, 1, 0, 0);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  v->requestFrame();
  // Processing events lets the requested frame run, and with it the refresh that writes b = 1.
  lumtest::processEvents(50);
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "bEdi")->text(), "1");
  // A closed window skips the refresh.
  closeQuietly(run);
  v->setCutPlaneEquation(0, 0, 1, 0);
  w->updateWidgetClip();
  EXPECT_EQ(guitest::control<QLumLineEdit>(w, "cEdi")->text(), "0");
}

TEST_F(CutPanelRun, RefreshLeavesThePlaneWhereItIs) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  // Coefficients with more digits than single precision keeps, so a refresh that read a rounded
  // edit back would move the plane.
  v->setCutPlaneEquation(1.0 / 3, 0.1234567891, -2.0 / 7, -0.9876543219);
  const std::vector<double> before = equation(v);
  // Five refreshes, each writing the edits, must leave the plane unchanged.
  for (int k = 0; k < 5; k++) w->updateWidgetClip();
  EXPECT_EQ(equation(v), before) << "six significant digits read back would move the plane";
  // What the edits show reads back as the same single-precision plane.
  const std::vector<QString> shown = texts(coefficients(w));
  // Each shown text, parsed and cast to float, must give back the stored coefficient exactly.
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(static_cast<float>(shown[i].toDouble()), static_cast<float>(before[i])) << i;
}

TEST_F(CutPanelRun, CutPlanePanelScreenshot) {
  open(1);
  LumMeshViewerWidget *w = run[0];
  // The refresh fills the edits so the screenshot shows the current plane.
  w->updateWidgetClip();
  testing::internal::CaptureStdout();
  // Triggering the menu action shows the panel and must print nothing.
  w->cutPlaneAct->trigger();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(w->cutPlanePanel->isVisible());
  const QImage image = w->cutPlanePanel->grab().toImage();
  // The image covers at least the group box's 500 by 300.
  EXPECT_GE(image.width(), 500);
  EXPECT_GE(image.height(), 300);
  // mkpath creates the artifacts directory if it is missing, before the image is saved into it.
  QDir().mkpath(LUM_TEST_ARTIFACTS);
  image.save(QString(LUM_TEST_ARTIFACTS) + "/cut_plane_panel.png");
}

// With propagation 0 the other windows keep z = 0.5 and stay off; with 1 they take the middle
// window's x = 3 and switch on.
TEST_F(CutPanelRun, UpdateGivesTheLinkedWindowsThePlaneWhenPropagated) {
  open(3);
  LumMeshViewerWidget *middle = run[1];
  struct Case {
    int propClip;
    std::vector<double> others;
  } cases[] = {{0, {0, 0, 1, -0.5}}, {1, {1, 0, 0, -3}}};
  for (const Case &c : cases) {
    // Every window is reset in each case, so the second case starts from the same plane z = 0.5,
    // switched off.
    for (LumMeshViewerWidget *w : run) {
      w->viewer->propClip = c.propClip;
      w->viewer->setCutPlaneEquation(0, 0, 1, -0.5);
      w->viewer->useCutPlane = false;
      w->updateWidgetClip();
    }
    // a = 1, c = 0 and d = -3, with b already 0 from the refresh, give x = 3 in the middle window.
    guitest::typeAndReturn(guitest::control<QLumLineEdit>(middle, "aEdi"), "1");
    guitest::typeAndReturn(guitest::control<QLumLineEdit>(middle, "cEdi"), "0");
    guitest::typeAndReturn(guitest::control<QLumLineEdit>(middle, "dEdi"), "-3");
    QTest::mouseClick(guitest::control<QLumPushButton>(middle, "updBox"), Qt::LeftButton);
    for (LumMeshViewerWidget *w : {run[0], run[2]}) {
      EXPECT_EQ(equation(w->viewer), c.others) << "propagation " << c.propClip << " window " << w->index;
      EXPECT_EQ(w->viewer->useCutPlane, c.propClip == 1) << w->index;
    }
  }
  // Center to Picked gives the others the plane and its centre, here the pick.
  LumDrawObject vertex(0, 0);
  vertex.pickedElement = 0;
  vertex.hasPickedPoint = true;
  vertex.pickedPoint[0] = 5;
  vertex.pickedPoint[1] = 0.25;
  // With a = 1 the plane through (5, 0.25, 0.75) has d = -5, and each window takes the pick as its
  // plane centre.
  vertex.pickedPoint[2] = 0.75;
  middle->viewer->pickedObjects.append(&vertex);
  QTest::mouseClick(guitest::control<QLumPushButton>(middle, "centpBox"), Qt::LeftButton);
  for (LumMeshViewerWidget *w : run) {
    EXPECT_EQ(equation(w->viewer), (std::vector<double>{1, 0, 0, -5})) << w->index;
    EXPECT_EQ(w->viewer->trackball.planeCenter(), QVector3D(5, 0.25f, 0.75f)) << w->index;
  }
  // The vertex lives on this function's stack, so the list is cleared before it goes out of scope.
  middle->viewer->pickedObjects.clear();
}
