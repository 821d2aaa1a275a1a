// The quality and Jacobian filter panels: the typed range with its tolerance band, the count edit, the
// listings and their order, the computations they start, and the elements they show.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/range_filter.h"
#include "gui/panels/solution_filter_panel.h"
#include "gui_fixtures.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using guitest::console;
using guitest::control;
using guitest::MeshRun;

namespace {

// Two tetrahedra of references 1 and 2 and a triangle.
const char *const kTets = "MeshVersionFormatted 2\nDimension 3\nVertices 5\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
                          "0 0 1 0\n1 1 1 0\nTetrahedra 2\n1 2 3 4 1\n2 3 4 5 2\nTriangles 1\n1 2 3 4\nEnd\n";
// A hexahedron written before a tetrahedron.
const char *const kMixed = "MeshVersionFormatted 2\nDimension 3\nVertices 12\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
                           "0 0 1 0\n2 0 0 0\n3 0 0 0\n3 1 0 0\n2 1 0 0\n2 0 1 0\n3 0 1 0\n3 1 1 0\n2 1 1 0\n"
                           "Hexahedra 1\n5 6 7 8 9 10 11 12 3\nTetrahedra 1\n1 2 3 4 1\nEnd\n";
const char *const kSurface = "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
                             "Triangles 1\n1 2 3 1\nEnd\n";

class FilterPanelTest : public MeshRun {
protected:
  LumMeshViewerWidget *w() const { return run[0]; }
  LumMeshViewer *v() const { return run[0]->viewer; }
  void type(const char *name, const QString &text) { control<QLumLineEdit>(w(), name)->setText(text); }
  QString text(const char *name) { return control<QLumLineEdit>(w(), name)->text(); }
  std::string click(const char *name) {
    return console([&] { control<QLumPushButton>(w(), name)->click(); });
  }
};

} // namespace

TEST(RangeFilterTest, BandCommaAndCount) {
  QLineEdit lo, hi, n;
  lo.setText("0,25");
  hi.setText("2");
  const LumTypedRange range(nullptr, "Quality 1", &lo, &hi, 1e-6);
  EXPECT_TRUE(range.valid);
  EXPECT_DOUBLE_EQ(range.min, 0.25);
  EXPECT_TRUE(range.contains(2 * (1 + 1e-6)));
  EXPECT_FALSE(range.contains(2 * (1 + 1e-6) * (1 + 1e-12)));
  EXPECT_TRUE(range.contains(0.25 * (1 - 1e-6)));
  EXPECT_FALSE(range.contains(std::nan("")));
  // A bound that is not one finite number is refused, naming its field: the range selects nothing.
  for (const char *typed : {"abc", "nan", "1e999", "0x10", "1.5.5", "2;3"}) {
    lo.setText(typed);
    const std::string out = console([&] {
      const LumTypedRange refused(nullptr, "Quality 1", &lo, &hi, 1e-6);
      EXPECT_FALSE(refused.valid) << typed;
      EXPECT_FALSE(refused.contains(0)) << typed;
    });
    EXPECT_EQ(out, std::string("  %% WARNING: Quality 1 min: \"") + typed +
                       "\" is not a finite number, nothing changed \n");
  }
  // A count is any number truncated toward zero; a text that is no number is 0. Nothing is refused.
  const struct {
    const char *typed;
    int count;
  } counts[] = {{"2.9", 2},   {"2,9", 2}, {"0", 0},   {"", 0},    {" 10 ", 10},         {"-3", -3},
                {"-2.9", -2}, {"x", 0},   {"abc", 0}, {"nan", 0}, {"1e30", 2147483647}, {"-1e30", INT_MIN}};
  for (const auto &c : counts) {
    n.setText(c.typed);
    int count = 77;
    EXPECT_EQ(console([&] { count = lumTypedCount(&n); }), "") << c.typed;
    EXPECT_EQ(count, c.count) << c.typed;
  }
  EXPECT_EQ(lumTypedCount(nullptr), 0);
}

TEST_F(FilterPanelTest, QualityFilterBandCountAndHeading) {
  open(1, kTets);
  EXPECT_EQ(w()->qualityPanel->windowTitle(), "[1] Quality");
  EXPECT_FALSE(control<QLumLineEdit>(w(), "qal1Min")->isEnabled());
  // No quality computed yet: nothing is found, nothing is read.
  std::string out = click("qal1FilBox");
  EXPECT_EQ(guitest::linesStarting(out, "Element").size(), 0u) << out;
  EXPECT_NE(out.find("Here are 10 elements"), std::string::npos) << out;

  out = click("qal1MinMaxBox");
  EXPECT_NE(out.find("  Quality:    Min = "), std::string::npos) << out;
  EXPECT_TRUE(control<QLumLineEdit>(w(), "qal1Min")->isEnabled());
  EXPECT_EQ(text("qal1Min"), QString("%1").arg(v()->qualMin, 0, 'g', 6));
  ASSERT_EQ(v()->tetQuality.size(), 3u);

  // The band around [0, 2]: max (1 + 1e-6) is in, just above is not.
  v()->tetQuality = {0, 2 * (1 + 1e-6), 2 * (1 + 1.01e-6)};
  type("qal1Min", "0");
  type("qal1Max", "2");
  out = click("qal1FilBox");
  std::vector<std::string> listed = guitest::linesStarting(out, "Element");
  ASSERT_EQ(listed.size(), 1u) << out;
  EXPECT_NE(listed[0].find("Element            1    ->    Quality    "), std::string::npos) << listed[0];

  // The count edit: truncated, nothing for 0, -3 or empty; the heading gives the number asked for.
  v()->tetQuality = {0, 1, 1.5};
  const struct {
    const char *typed;
    size_t lines;
    const char *heading;
  } cases[] = {{"2.9", 2, "Here are 2 elements"},
               {"1", 1, "Here are 1 elements"},
               {"0", 0, nullptr},
               {"-3", 0, nullptr},
               {"", 0, nullptr},
               {"10", 2, "Here are 10 elements"}};
  for (const auto &c : cases) {
    type("qal1n", c.typed);
    out = click("qal1FilBox");
    EXPECT_EQ(guitest::linesStarting(out, "Element").size(), c.lines) << c.typed << out;
    if (c.heading)
      EXPECT_NE(out.find(std::string(c.heading) + " whose quality is between  [ 0 , 2 ]"), std::string::npos)
          << out;
    else
      EXPECT_EQ(out.find("Here are"), std::string::npos) << out;
  }
  // The extrema button puts the extrema back into both edits.
  type("qal1Max", "7");
  click("qal1MinMaxBox");
  EXPECT_EQ(text("qal1Max"), QString("%1").arg(v()->qualMax, 0, 'g', 6));
}

// The count edits of the three filters: a count that is no positive number lists nothing and the filter runs
// all the same (its result label follows the range); a number is truncated; nothing is refused.
TEST_F(FilterPanelTest, CountsThatAreNoPositiveNumberListNothingAndTheFilterRuns) {
  open(1, kTets);
  const QString sol = guitest::writeText(folder, "m.sol",
                                         "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n5\n1 1\n"
                                         "0\n1\n2\n3\n4\nEnd\n");
  console([&] { w()->openSolutionFile(sol); });
  v()->curSol = 1;
  const struct {
    const char *extrema, *min, *max, *count, *filter, *title, *what, *listed;
    QWidget *panel;
  } filters[] = {
      {"qal1MinMaxBox", "qal1Min", "qal1Max", "qal1n", "qal1FilBox", "Quality 1", "quality", "Element",
       w()->qualityPanel},
      {"jacMinMaxBox", "jac1Min", "jac1Max", "jacn", "jacFilBox", "Jacobian", "jacobian", "Element",
       w()->jacobianPanel},
      {"solMinMaxBox", "solMin", "solMax", "soln", "solFilBox", "Solution", "solution", " Element ",
       w()->panel<LumSolutionFilterPanel>()},
  };
  // Two tetrahedra and five vertices are found each time.
  const struct {
    const char *typed;
    size_t elements, vertices;
  } counts[] = {{"-3", 0, 0},  {"abc", 0, 0}, {"", 0, 0},     {"0", 0, 0},
                {"2.9", 2, 2}, {"1", 1, 1},   {"1e30", 2, 5}, {"-1e30", 0, 0}};
  for (const auto &f : filters) {
    SCOPED_TRACE(f.title);
    click(f.extrema);
    type(f.min, "-1e30");
    type(f.max, "1e30");
    const QString found =
        QString("%1:   2 elements whose %2 is between [ -1e+30 , 1e+30 ]").arg(f.title, f.what);
    for (const auto &c : counts) {
      type(f.count, c.typed);
      if (QLumLineEdit *vertices = control<QLumLineEdit>(w(), "solnver")) vertices->setText(c.typed);
      for (QLabel *l : f.panel->findChildren<QLabel *>()) l->clear();
      const std::string out = click(f.filter);
      EXPECT_EQ(out.find("WARNING"), std::string::npos) << c.typed << ": " << out;
      EXPECT_EQ(guitest::linesStarting(out, f.listed).size(), c.elements) << c.typed << ": " << out;
      EXPECT_EQ(out.find("Here are") != std::string::npos, c.elements > 0) << c.typed << ": " << out;
      bool shown = false;
      for (QLabel *l : f.panel->findChildren<QLabel *>()) shown = shown || l->text() == found;
      EXPECT_TRUE(shown) << c.typed << ": the filter ran";
      if (f.panel == w()->panel<LumSolutionFilterPanel>()) {
        EXPECT_EQ(guitest::linesStarting(out, " Vertex ").size(), c.vertices) << c.typed << ": " << out;
      }
    }
  }
}

namespace {

// The quality panel opened, its extrema button pressed: what it then says, and whether all of its button
// and of its line are within the panel (which grows with its line), in a picture saved under `picture`.
struct QualityShown {
  std::string console, line;
  bool fits = true;
};
QualityShown pressQualityExtrema(LumMeshViewerWidget *w, const char *picture) {
  LumQualityPanel *panel = w->qualityPanel;
  panel->show();
  lumtest::processEvents(100);
  QualityShown shown;
  shown.console = console([&] { control<QLumPushButton>(w, "qal1MinMaxBox")->click(); });
  lumtest::processEvents(100);
  panel->grab().save(QString::fromStdString(lumtest::artifactPath(picture)));
  QLabel *line = nullptr;
  for (QLabel *l : panel->findChildren<QLabel *>())
    if (l->isVisibleTo(panel) && l->text().startsWith("Quality 1:")) line = l;
  if (!line) return {};
  shown.line = line->text().toStdString();
  for (QWidget *part : std::initializer_list<QWidget *>{control<QLumPushButton>(w, "qal1MinMaxBox"), line}) {
    const QRect inPanel(part->mapTo(panel, QPoint(0, 0)), part->size());
    shown.fits = shown.fits && panel->rect().contains(inPanel) && part->width() >= part->sizeHint().width();
  }
  return shown;
}

} // namespace

// Without tetrahedra there is nothing to report but that, once; with them the line is longer and the panel
// grows with it.
TEST_F(FilterPanelTest, QualityWithoutTetrahedraSaysSoOnceAndThePanelFits) {
  open(1, kSurface);
  QualityShown shown = pressQualityExtrema(w(), "quality_panel_no_tetrahedra.png");
  EXPECT_NE(shown.console.find("  Quality:    no tetrahedra\n"), std::string::npos) << shown.console;
  for (const char *word : {"nan", "inf", "Min =", "Mean ="})
    EXPECT_EQ(shown.console.find(word), std::string::npos) << shown.console;
  EXPECT_EQ(shown.line, "Quality 1:   no tetrahedra");
  EXPECT_TRUE(shown.fits);
  // No extrema to filter with: the range edits stay as they were.
  EXPECT_FALSE(control<QLumLineEdit>(w(), "qal1Min")->isEnabled());
  EXPECT_EQ(text("qal1Min"), "0");

  guitest::closeQuietly(run);
  open(1, kTets);
  shown = pressQualityExtrema(w(), "quality_panel_tetrahedra.png");
  EXPECT_EQ(shown.line.rfind("Quality 1:   Min = 1,   Max = ", 0), 0u) << shown.line;
  EXPECT_TRUE(shown.fits);
}

// The quality rates straight tetrahedra: on a mesh of curved ones the panel and the console say so, with the
// tetrahedra the mesh has.
TEST_F(FilterPanelTest, QualityOfCurvedTetrahedraSaysWhichTetrahedraAreRated) {
  QFile fixture(QString(LUM_TEST_DATA) + "/gui/curved_tets.mesh");
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  open(1, fixture.readAll().constData());
  const QualityShown shown = pressQualityExtrema(w(), "quality_panel_curved_tetrahedra.png");
  EXPECT_NE(shown.console.find("  Quality:    rates P1 tetrahedra only; the mesh has 24 P2 tetrahedra\n"),
            std::string::npos)
      << shown.console;
  EXPECT_EQ(shown.line, "Quality 1:   rates P1 tetrahedra only; the mesh has 24 P2 tetrahedra");
  EXPECT_TRUE(shown.fits);
  EXPECT_FALSE(control<QLumLineEdit>(w(), "qal1Min")->isEnabled());
}

TEST_F(FilterPanelTest, QualityDisplayBoxFollowsTheViewerAndLinkedWindows) {
  open(2, kTets);
  console([&] { control<QLumCheckBox>(w(), "displayqal1Box")->setCheckState(Qt::Checked); });
  EXPECT_TRUE(v()->renderOptions.ValOn);
  EXPECT_EQ(v()->qualityState, 3);
  EXPECT_TRUE(run[1]->viewer->renderOptions.ValOn) << "propagated";
  v()->renderOptions.ValOn = false;
  console([&] { w()->updateWidgetClip(); });
  EXPECT_EQ(control<QLumCheckBox>(w(), "displayqal1Box")->checkState(), Qt::Unchecked);
}

TEST_F(FilterPanelTest, QualityShowVariantShowsTheSelectedTetrahedron) {
  open(1, kTets);
  w()->resizeViewer(480, 360);
  lumtest::processEvents(100);
  click("qal1MinMaxBox");
  // Only the second tetrahedron.
  type("qal1Min", QString::number(v()->tetQuality[2], 'g', 17));
  type("qal1Max", QString::number(v()->tetQuality[2], 'g', 17));
  std::string out = click("qal1ShowBox");
  ASSERT_EQ(guitest::linesStarting(out, "Element").size(), 1u) << out;
  EXPECT_NE(out.find("Element            2"), std::string::npos) << out;
  QImage frame;
  console([&] { frame = lumtest::grabFrame(*v()); });
  ASSERT_FALSE(frame.isNull());
  lumtest::saveFrame(frame, "quality_show_tetrahedron.png");
  w()->qualityPanel->show();
  lumtest::processEvents(100);
  w()->qualityPanel->grab().save(QString::fromStdString(lumtest::artifactPath("quality_panel.png")));
  // Nothing selected: the scene stays as it was.
  type("qal1Min", "5");
  type("qal1Max", "4");
  out = click("qal1ShowBox");
  EXPECT_EQ(guitest::linesStarting(out, "Element").size(), 0u) << out;
}

TEST_F(FilterPanelTest, JacobianMixedMeshListsTetrahedraFirst) {
  open(1, kMixed);
  // No Jacobian yet: no kind to visit.
  std::string out = click("jacFilBox");
  EXPECT_NE(out.find("  0 elements whose jacobian is between [0, 0]"), std::string::npos) << out;
  click("jacMinMaxBox");
  EXPECT_TRUE(v()->renderOptions.JacOn);
  type("jac1Min", "-1e9");
  type("jac1Max", "1e9");
  out = click("jacShowBox");
  const std::vector<std::string> listed = guitest::linesStarting(out, "Element");
  ASSERT_EQ(listed.size(), 2u) << out;
  EXPECT_NE(listed[0].find("Tetrahedron "), std::string::npos) << listed[0];
  EXPECT_NE(listed[1].find("Hexahedron "), std::string::npos) << listed[1];
  EXPECT_NE(out.find("  2 elements whose jacobian is between"), std::string::npos) << out;
  bool label = false;
  for (QLabel *l : w()->jacobianPanel->findChildren<QLabel *>())
    label = label || l->text() == "Jacobian:   2 elements whose jacobian is between [ -1e+09 , 1e+09 ]";
  EXPECT_TRUE(label);
}

TEST_F(FilterPanelTest, ExactJacobianTwiceComputesOnceAndKeepsTheRange) {
  open(1, kTets);
  std::string out = click("jacFullBox");
  EXPECT_NE(out.find("Reset jacobian values"), std::string::npos) << out;
  type("jac1Min", "5");
  type("jac1Max", "6");
  out = click("jacFullBox");
  EXPECT_EQ(out.find("Reset jacobian values"), std::string::npos) << out;
  EXPECT_EQ(text("jac1Min"), "5");
  EXPECT_EQ(text("jac1Max"), "6");
  // The other Jacobian replaces it, with its extrema.
  out = click("jacMinMaxBox");
  EXPECT_NE(out.find("Reset jacobian values"), std::string::npos) << out;
  EXPECT_NE(text("jac1Min"), "5");
}

// A minimum typed above the maximum is refused as the solution filter refuses it: one line on standard
// output and in the terminal pane, however often the range is read (filter, show, filter again), and nothing
// else: no count, no listing, the status line as it was.
TEST_F(FilterPanelTest, JacobianFilterRefusesAMinimumAboveTheMaximumOncePerTyping) {
  open(1, kTets);
  click("jacMinMaxBox");
  w()->jacobianPanel->show();
  lumtest::processEvents(100);
  auto typeIn = [&](const char *name, const char *typed) {
    QLumLineEdit *edit = control<QLumLineEdit>(w(), name);
    edit->clear();
    QTest::keyClicks(edit, typed);
  };
  auto press = [&](const char *name) {
    QTest::mouseClick(control<QLumPushButton>(w(), name), Qt::LeftButton);
  };
  const struct {
    const char *min, *max, *line;
  } ranges[] = {
      {"3", "2", "#ERROR min given 3 is greater than max given 2 \n"},
      {"1e300", "2", "#ERROR min given 1e+300 is greater than max given 2 \n"},
      {"2,5", "-1e-300", "#ERROR min given 2.5 is greater than max given -1e-300 \n"},
      // Bounds that six digits would write alike: each with the digits that tell it from the other.
      {"1,0000001", "1", "#ERROR min given 1.0000001 is greater than max given 1 \n"},
      {"-0.99999999", "-1,000000001", "#ERROR min given -0.99999999 is greater than max given -1 \n"},
      {"1.0000000000000002e300", "1e300",
       "#ERROR min given 1.0000000000000002e+300 is greater than max given 1e+300 \n"}};
  for (const auto &r : ranges) {
    SCOPED_TRACE(r.line);
    typeIn("jac1Min", "-1e9");
    typeIn("jac1Max", "1e9");
    click("jacFilBox");
    QStringList labels;
    for (QLabel *l : w()->jacobianPanel->findChildren<QLabel *>()) labels << l->text();
    w()->terminal.clear();
    typeIn("jac1Min", r.min);
    typeIn("jac1Max", r.max);
    const std::string out = console([&] {
      press("jacFilBox");
      press("jacShowBox");
      press("jacFilBox");
    });
    EXPECT_EQ(out, r.line);
    std::string pane = r.line;
    pane.erase(pane.find_last_not_of(" \n") + 1);
    EXPECT_EQ(w()->terminal.toPlainText().toStdString(), pane);
    QStringList after;
    for (QLabel *l : w()->jacobianPanel->findChildren<QLabel *>()) after << l->text();
    EXPECT_EQ(after, labels);
  }
  // A minimum equal to the maximum is a range.
  typeIn("jac1Min", "2");
  typeIn("jac1Max", "2");
  EXPECT_NE(click("jacFilBox").find("  0 elements whose jacobian is between [2, 2]"), std::string::npos);
}

TEST_F(FilterPanelTest, CurvedTetrahedraListedAreTheInvertedOnes) {
  QFile fixture(QString(LUM_TEST_DATA) + "/gui/curved_tets.mesh");
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  open(1, fixture.readAll().constData());
  click("jacFullBox");
  EXPECT_LT(v()->jacMin, 0);
  // Every element whose Jacobian is at most 0: the five around the displaced edge node.
  type("jac1Min", "-1e30");
  type("jac1Max", "0");
  type("jacn", "100");
  const std::string out = click("jacFilBox");
  std::vector<int> listed;
  for (const std::string &line : guitest::linesStarting(out, "Element")) {
    EXPECT_NE(line.find("TetrahedronP2 "), std::string::npos) << line;
    listed.push_back(std::stoi(line.substr(8 + 16 + 1, 9)));
  }
  EXPECT_EQ(listed, (std::vector<int>{1, 3, 13, 22, 24})) << out;
  w()->jacobianPanel->show();
  lumtest::processEvents(100);
  w()->jacobianPanel->grab().save(QString::fromStdString(lumtest::artifactPath("jacobian_panel.png")));
}

// The panel agrees with itself and with the viewer after each button: the status line names the Jacobian
// computed with its extrema, which the range edits hold, and the display box shows the display, at once
// and after the refreshes, and stays as it is clicked. A gmsh P2 surface ("Dimension 3", no volume
// element) gets its surface Jacobians from the same buttons.
TEST_F(FilterPanelTest, JacobianPanelAgreesWithTheJacobianShown) {
  QFile plate(LUM_TEST_DATA "/viewer/plate_p2.mesh");
  ASSERT_TRUE(plate.open(QIODevice::ReadOnly));
  const QByteArray plateText = plate.readAll();
  const struct {
    const char *mesh;
    int dimension;
    const char *kindName;
  } meshes[] = {{kTets, 3, "Tetrahedron "}, {plateText.constData(), 2, "TriangleP2 "}};
  for (const auto &m : meshes) {
    SCOPED_TRACE(m.kindName);
    open(1, m.mesh);
    w()->jacobianPanel->show();
    lumtest::processEvents(100);
    QLabel *status = nullptr;
    for (QLabel *l : w()->jacobianPanel->findChildren<QLabel *>())
      if (l->text() == "Jacobian has not been computed yet") status = l;
    ASSERT_NE(status, nullptr);
    QLumCheckBox *box = control<QLumCheckBox>(w(), "displayJacBox");
    auto agrees = [&](const char *which) {
      EXPECT_EQ(v()->jacobianState, m.dimension);
      EXPECT_EQ(box->checkState(), Qt::Checked);
      EXPECT_EQ(text("jac1Min"), lumShortNumber(v()->jacMin));
      EXPECT_EQ(text("jac1Max"), lumShortNumber(v()->jacMax));
      const QString expected = QString("%1 Jacobian computed:   between [ %2 , %3 ]")
                                   .arg(which, lumShortNumber(v()->jacMin), lumShortNumber(v()->jacMax));
      EXPECT_EQ(status->text().toStdString(), expected.toStdString());
    };
    const std::string out = click("jacFullBox");
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    agrees("Exact");
    lumtest::processEvents(100);
    agrees("Exact");
    w()->jacobianPanel->grab().save(QString::fromStdString(lumtest::artifactPath(
        std::string("jacobian_panel_computed_") + std::to_string(m.dimension) + ".png")));

    // The box follows the clicks and the refreshes after them leave it so.
    for (Qt::CheckState expected : {Qt::Unchecked, Qt::Checked}) {
      console([&] { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2)); });
      EXPECT_EQ(box->checkState(), expected);
      lumtest::processEvents(100);
      EXPECT_EQ(box->checkState(), expected);
      EXPECT_EQ(v()->renderOptions.JacOn, expected == Qt::Checked);
    }

    click("jacMinMaxBox");
    agrees("Minimal");
    // A filter run writes its count in the status line; the next refresh leaves it there.
    type("jac1Min", "-1e9");
    type("jac1Max", "1e9");
    type("jacn", "1");
    const std::string filtered = click("jacFilBox");
    const std::vector<std::string> listed = guitest::linesStarting(filtered, "Element");
    ASSERT_EQ(listed.size(), 1u) << filtered;
    EXPECT_NE(listed[0].find(m.kindName), std::string::npos) << listed[0];
    EXPECT_TRUE(status->text().startsWith("Jacobian:   ")) << status->text().toStdString();
    console([&] { w()->updateWidgetClip(); });
    EXPECT_TRUE(status->text().startsWith("Jacobian:   ")) << status->text().toStdString();
    guitest::closeQuietly(run);
    run.clear();
  }
}

// A field shown takes precedence over the Jacobian: while the Jacobian display is on under it, the panel says
// that the Jacobian shows once the field is off, and the note goes with the field.
TEST_F(FilterPanelTest, JacobianPanelSaysWhenAFieldShownHidesTheJacobian) {
  open(1, kTets);
  const QString mesh = folder.filePath("m.mesh");
  const QString sol = guitest::writeText(
      folder, "m.sol", "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n5\n1 1\n0\n1\n2\n3\n4\nEnd\n");
  console([&] {
    ASSERT_NE(v()->displayMesh(mesh.toLocal8Bit().constData(), sol.toLocal8Bit().constData(), true), nullptr);
  });
  v()->renderOptions.SolOn = 1;
  w()->jacobianPanel->show();
  lumtest::processEvents(100);
  const QString noteText = "The field is shown over it: the Jacobian shows once the field is off";
  QLabel *note = nullptr;
  for (QLabel *l : w()->jacobianPanel->findChildren<QLabel *>())
    if (l->text() == noteText) note = l;
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isVisibleTo(w()->jacobianPanel));
  const std::string out = click("jacMinMaxBox");
  EXPECT_NE(out.find("  The field is shown over the Jacobian: the Jacobian shows once the field is off"),
            std::string::npos)
      << out;
  EXPECT_EQ(control<QLumCheckBox>(w(), "displayJacBox")->checkState(), Qt::Checked);
  EXPECT_TRUE(note->isVisibleTo(w()->jacobianPanel));
  lumtest::processEvents(100);
  w()->jacobianPanel->grab().save(
      QString::fromStdString(lumtest::artifactPath("jacobian_panel_under_field.png")));
  // The whole note within the panel.
  const QRect inPanel(note->mapTo(w()->jacobianPanel, QPoint(0, 0)), note->size());
  EXPECT_TRUE(w()->jacobianPanel->rect().contains(inPanel));
  EXPECT_GE(note->width(), note->sizeHint().width());
  v()->renderOptions.SolOn = 0;
  console([&] { w()->updateWidgetClip(); });
  EXPECT_FALSE(note->isVisibleTo(w()->jacobianPanel));
}

// The buttons that compute show the busy cursor over the panel and over the scene while the computation
// runs (seen when the viewer announces its result); the arrows come back after it.
TEST_F(FilterPanelTest, ComputeButtonsShowTheBusyCursorWhileTheyRun) {
  open(1, kTets);
  QWidget *panels[] = {w()->jacobianPanel, w()->qualityPanel};
  bool panelBusy = false, viewerBusy = false;
  QWidget *clicked = nullptr;
  const QMetaObject::Connection seen = QObject::connect(v(), &LumMeshViewer::stateChanged, [&] {
    panelBusy = panelBusy || clicked->cursor().shape() == Qt::WaitCursor;
    viewerBusy = viewerBusy || v()->cursor().shape() == Qt::WaitCursor;
  });
  const struct {
    int panel;
    const char *button;
  } buttons[] = {{0, "jacFullBox"}, {0, "jacMinMaxBox"}, {1, "qal1MinMaxBox"}};
  for (const auto &b : buttons) {
    SCOPED_TRACE(b.button);
    clicked = panels[b.panel];
    panelBusy = viewerBusy = false;
    click(b.button);
    EXPECT_TRUE(panelBusy);
    EXPECT_TRUE(viewerBusy);
    EXPECT_EQ(clicked->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(v()->cursor().shape(), Qt::ArrowCursor);
  }
  QObject::disconnect(seen);
}
