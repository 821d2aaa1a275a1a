// The local mesh modifications panel on a planar grid of 50 triangles: typed edges in their three forms,
// the argument sentences, the mode boxes across linked windows, the fills from picks (mixed picks, stale
// picks), vertex moves, triangle deletion (order, repeats, out of range), each edit written and read back by
// the project's reader and by meshio, and no file left in the current folder.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/local_modifications_panel.h"
#include "gui/tool_box.h"
#include "gui_fixtures.h"

#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

using guitest::console;

namespace {

// A 5 x 5 grid of unit squares in z = 0, each cut along its rising diagonal: 36 vertices, 50 triangles
// numbered square by square, row after row (references 1 for x < 2, 2 beyond). Vertices row after row, but
// with the numbers 8 <-> 12 and 15 <-> 13 exchanged, so that 12-13 is the diagonal of the inner square at
// (1, 1). Corners at the four corners of the grid.
std::string gridMesh() {
  auto label = [](int i, int j) {
    const int n = j * 6 + i + 1;
    return n == 8 ? 12 : n == 12 ? 8 : n == 15 ? 13 : n == 13 ? 15 : n;
  };
  std::vector<std::string> lines(37);
  for (int j = 0; j <= 5; j++)
    for (int i = 0; i <= 5; i++) lines[label(i, j)] = std::to_string(i) + " " + std::to_string(j) + " 0 0\n";
  std::string text = "MeshVersionFormatted 2\nDimension 3\nVertices 36\n";
  for (int v = 1; v <= 36; v++) text += lines[v];
  text += "Triangles 50\n";
  for (int j = 0; j < 5; j++)
    for (int i = 0; i < 5; i++) {
      const std::string ref = i < 2 ? " 1\n" : " 2\n";
      const std::string a = std::to_string(label(i, j)), b = std::to_string(label(i + 1, j)),
                        c = std::to_string(label(i + 1, j + 1)), d = std::to_string(label(i, j + 1));
      text += a + " " + b + " " + c + ref + a + " " + c + " " + d + ref;
    }
  return text + "Corners 4\n1 6 31 36\nEnd\n";
}

std::vector<int> triangles(const LumObject *m) {
  return std::vector<int>(m->Tri.nod + 3, m->Tri.nod + 3 * (m->Tri.nbr + 1));
}

// The triangles of `all` without the 1-based triangles listed.
std::vector<int> without(const std::vector<int> &all, std::set<int> removed) {
  std::vector<int> kept;
  for (size_t t = 0; t < all.size() / 3; t++)
    if (!removed.count(static_cast<int>(t) + 1)) kept.insert(kept.end(), &all[3 * t], &all[3 * t + 3]);
  return kept;
}

QStringList entriesOf(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class LocalModificationsPanel : public guitest::MeshRun {
protected:
  void SetUp() override {
    MeshRun::SetUp();
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    start(1);
  }
  void TearDown() override {
    QDir::setCurrent(previous);
    MeshRun::TearDown();
  }
  // Windows showing the grid; the folder of the mesh is not the current one.
  void start(int count) {
    closeQuietly(run);
    open(count, gridMesh().c_str());
    w = run[0];
    panel = w->localModifPanel;
  }
  template <class T> T *child(LumMeshViewerWidget *window, const QString &pattern) {
    return window->localModifPanel->findChild<T *>(pattern.arg(window->index));
  }
  // Types `text` in the edit and clicks the button, as a user would; returns what was printed.
  std::string typeAndClick(const char *edit, const QString &text, const char *button) {
    child<QLumLineEdit>(w, edit)->setText(text);
    return click(button);
  }
  std::string click(const char *button) {
    return console([&] { child<QLumPushButton>(w, button)->click(); });
  }
  void closeQuietly(const std::vector<LumMeshViewerWidget *> &windows) { guitest::closeQuietly(windows); }

  QTemporaryDir work; // the current folder while the test runs
  QString previous;
  LumMeshViewerWidget *w = nullptr;
  LumLocalModificationsPanel *panel = nullptr;
};

TEST_F(LocalModificationsPanel, ControlsSectionsAndRows) {
  EXPECT_EQ(panel->windowTitle(), "[1] Local Mesh Modifications ");
  const struct {
    const char *name, *text;
    QSize size;
  } buttons[] = {{"swapEdgeBox:%1", "Fill edge picked from", {200, 40}},
                 {"collapseEdgeBoxUpdate:%1", "Collapse the edge", {200, 40}},
                 {"verRelocBoxBary:%1", "Fill vertex picked from", {170, 40}},
                 {"verRelocBoxUpdate:%1", "Set to coordinates", {140, 40}},
                 {"triDelBox:%1", "Fill with picked", {200, 40}}};
  for (const auto &b : buttons) {
    QLumPushButton *button = child<QLumPushButton>(w, b.name);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->text(), b.text);
    EXPECT_EQ(button->size(), b.size) << b.name;
  }
  EXPECT_EQ(child<QLumLineEdit>(w, "splitEdi%1")->size(), QSize(125, 20));
  EXPECT_EQ(child<QLumLineEdit>(w, "verRelocCoordZEdi%1")->size(), QSize(100, 20));
  QLumCheckBox *mode = child<QLumCheckBox>(w, ":modeCollapseEdgeBox:%1");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->text(), "Mode collapse picked edge");
  EXPECT_EQ(mode->font().pixelSize(), 12);

  // Five sections, all closed.
  QStringList titles;
  for (LumToolBox *box : panel->findChildren<LumToolBox *>()) {
    titles << box->title();
    EXPECT_FALSE(box->isChecked()) << box->title().toStdString();
  }
  EXPECT_EQ(titles, QStringList({"Edge Swap", "Edge Split", "Edge Collapse",
                                 "Vertex Relocation                ", "Triangles Deletion"}));

  // Every slot of the panel has one row, and every row reaches one of them.
  using P = LumLocalModificationsPanel;
  const std::vector<void (P::*)()> buttonSlots = {
      &P::swapEdgeFillButton,           &P::swapEdgeUpdateButton,     &P::splitEdgeFillButton,
      &P::splitEdgeUpdateButton,        &P::collapseEdgeFillButton,   &P::collapseEdgeUpdateButton,
      &P::verRelocFillVertexBaryButton, &P::verRelocBaryUpdateButton, &P::verRelocFillButton,
      &P::verRelocUpdateButton,         &P::triDelFillButton,         &P::triDelUpdateButton};
  const std::vector<void (P::*)(int)> modeSlots = {&P::setModeSwapEdge, &P::setModeSplitEdge,
                                                   &P::setModeCollapseEdge};
  const std::vector<LumPanel::Connection> rows = panel->connections();
  auto rowsReaching = [&rows](auto slot) {
    return std::count_if(rows.begin(), rows.end(), [slot](const auto &row) { return row.reaches(slot); });
  };
  for (size_t i = 0; i < buttonSlots.size(); i++)
    EXPECT_EQ(rowsReaching(buttonSlots[i]), 1) << "button slot " << i;
  for (size_t i = 0; i < modeSlots.size(); i++) EXPECT_EQ(rowsReaching(modeSlots[i]), 1) << "mode slot " << i;
  EXPECT_EQ(rows.size(), buttonSlots.size() + modeSlots.size());

  // The menu opens it; a window whose panel is missing warns once.
  console([&] { w->localModifAct->trigger(); });
  EXPECT_TRUE(panel->isVisible());
  w->localModifPanel = nullptr;
  EXPECT_EQ(console([&] { w->localModifAct->trigger(); }),
            "%Warning Widget Local Mesh Modifications does not exist \n");
  w->localModifPanel = panel;
}

// "12-13", "12 13" and "12,13" name the same edge: the comma is a separator, never a decimal point.
TEST_F(LocalModificationsPanel, TypedEdgeFormsSwapTheSameEdge) {
  const std::vector<int> original = triangles(w->viewer->mesh);
  std::vector<std::vector<int>> results;
  for (const char *typed : {"12-13", "12 13", "12,13"}) {
    start(1);
    const std::string out = typeAndClick("swapEdi%1", typed, "swapEdgeBoxUpdate:%1");
    EXPECT_NE(out.find("For edge 12-13, triangles 13 and 14 have been successfully swapped."),
              std::string::npos)
        << typed << ": " << out;
    EXPECT_EQ(child<QLumLineEdit>(w, "swapEdi%1")->text(), typed);
    results.push_back(triangles(w->viewer->mesh));
  }
  EXPECT_NE(results[0], original);
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[2], results[0]);

  const struct {
    const char *edit, *typed, *button, *sentence;
  } refusals[] = {
      {"splitEdi%1", "4", "splitEdgeBoxUpdate:%1",
       "There is at least one argument missing (2 indices to do the split).\n"},
      {"collapseEdi%1", "", "collapseEdgeBoxUpdate:%1",
       "There is at least one argument missing (2 indices to do the collapse).\n"},
      {"swapEdi%1", "1,2,3", "swapEdgeBoxUpdate:%1",
       "There are too many arguments (2 indices only to do the swap).\n"},
      {"splitEdi%1", "1-2000000000", "splitEdgeBoxUpdate:%1",
       "  %% WARNING: Indices of edge to split: 2000000000 numbers typed, at most 1048576 are read: the list "
       "is refused, nothing changed \n"},
  };
  const std::vector<int> before = triangles(w->viewer->mesh);
  for (const auto &r : refusals) {
    EXPECT_EQ(typeAndClick(r.edit, r.typed, r.button), r.sentence) << r.typed;
    EXPECT_EQ(triangles(w->viewer->mesh), before) << r.typed;
  }
}

TEST_F(LocalModificationsPanel, DeletionRemovesEachListedTriangleOnce) {
  const std::vector<int> original = triangles(w->viewer->mesh);
  // From the highest down, so that 7, 5 and 3 of the original numbering go.
  std::string out = typeAndClick("triDelEdi%1", "7,3,5", "triDelBoxUpdate:%1");
  EXPECT_EQ(out.rfind("\n  All input triangles have been successfully removed.\n", 0), 0u) << out;
  EXPECT_EQ(triangles(w->viewer->mesh), without(original, {3, 5, 7}));

  // Out of range: the values outside are said in one line, nothing is removed.
  start(1);
  out = typeAndClick("triDelEdi%1", "3,99", "triDelBoxUpdate:%1");
  EXPECT_EQ(
      out,
      "  %% WARNING: Indices of triangles: 1 of the 2 values is not from 1 to 50 (99): nothing removed \n");
  EXPECT_EQ(triangles(w->viewer->mesh), original);
  EXPECT_EQ(typeAndClick("triDelEdi%1", "", "triDelBoxUpdate:%1"),
            "There is at least one argument missing.\n");

  // A repeated triangle is removed once, not once per mention.
  typeAndClick("triDelEdi%1", "5 5,5 9", "triDelBoxUpdate:%1");
  EXPECT_EQ(triangles(w->viewer->mesh), without(original, {5, 9}));

  // A range far beyond any mesh is refused before it is made.
  out = typeAndClick("triDelEdi%1", "1-2000000000", "triDelBoxUpdate:%1");
  EXPECT_EQ(out, "  %% WARNING: Indices of triangles: 2000000000 numbers typed, at most 1048576 are read: "
                 "the list is refused, nothing changed \n");
  EXPECT_EQ(w->viewer->mesh->Tri.nbr, 48);
}

// Every index edit takes digits, blanks, commas and dashes only: "1.5", "3/7" and "1e9" once read as the
// ranges 1 to 5, 3 to 7 and 1 to 9, "abc" as 0. Such a list is refused with its text and nothing changes.
TEST_F(LocalModificationsPanel, IndexListsOfOtherCharactersAreRefused) {
  const std::vector<int> original = triangles(w->viewer->mesh);
  const double moved = w->viewer->mesh->crdVer[3 * 20];
  const struct {
    const char *edit, *button, *name;
  } edits[] = {{"triDelEdi%1", "triDelBoxUpdate:%1", "Indices of triangles"},
               {"swapEdi%1", "swapEdgeBoxUpdate:%1", "Indices of edge to swap"},
               {"splitEdi%1", "splitEdgeBoxUpdate:%1", "Indices of edge to split"},
               {"collapseEdi%1", "collapseEdgeBoxUpdate:%1", "Indices of edge to collapse"},
               {"verRelocVertexBaryEdi%1", "verRelocBoxBaryUpdate:%1", "Index of vertex"}};
  for (const auto &e : edits)
    for (const char *typed : {"1.5", "3/7", "1e9", "abc", "12-13x"}) {
      const std::string out = typeAndClick(e.edit, typed, e.button);
      EXPECT_EQ(out,
                std::string("  %% WARNING: ") + e.name + ": \"" + typed +
                    "\" is not a list of integers (digits, blanks, commas and dashes), nothing changed \n")
          << e.edit;
      EXPECT_EQ(triangles(w->viewer->mesh), original) << e.edit << " " << typed;
      EXPECT_EQ(w->viewer->mesh->crdVer[3 * 20], moved) << e.edit << " " << typed;
    }
  // The coordinates' vertex too.
  child<QLumLineEdit>(w, "verRelocCoordXEdi%1")->setText("9");
  child<QLumLineEdit>(w, "verRelocCoordYEdi%1")->setText("9");
  child<QLumLineEdit>(w, "verRelocCoordZEdi%1")->setText("0");
  EXPECT_EQ(typeAndClick("verRelocVertexEdi%1", "2.0", "verRelocBoxUpdate:%1"),
            "  %% WARNING: Index of vertex: \"2.0\" is not a list of integers (digits, blanks, commas and "
            "dashes), nothing changed \n");
  EXPECT_EQ(w->viewer->mesh->crdVer[3 * 2], 1);
}

TEST_F(LocalModificationsPanel, VertexMovesToCoordinatesAndBackToItsBarycentre) {
  auto at = [&](int v) {
    const double *x = w->viewer->mesh->crdVer + 3 * v;
    return std::vector<double>{x[0], x[1], x[2]};
  };
  const struct {
    const char *vertex, *x, *y, *z, *sentence;
  } refusals[] = {
      {"13", "1,5", "2", "0",
       "There are too many arguments (1 index and 3 coordinates for the vertex relocation).\n"},
      {"13 14", "1", "2", "0",
       "There are too many arguments (1 index and 3 coordinates for the vertex relocation).\n"},
      {"13", "1", "", "0",
       "There is one argument missing (1 index and 3 coordinates for the vertex relocation).\n"},
  };
  for (const auto &r : refusals) {
    child<QLumLineEdit>(w, "verRelocVertexEdi%1")->setText(r.vertex);
    child<QLumLineEdit>(w, "verRelocCoordXEdi%1")->setText(r.x);
    child<QLumLineEdit>(w, "verRelocCoordYEdi%1")->setText(r.y);
    child<QLumLineEdit>(w, "verRelocCoordZEdi%1")->setText(r.z);
    EXPECT_EQ(click("verRelocBoxUpdate:%1"), r.sentence) << r.x;
  }
  EXPECT_EQ(at(13), (std::vector<double>{2, 2, 0}));

  child<QLumLineEdit>(w, "verRelocCoordXEdi%1")->setText("2.25");
  child<QLumLineEdit>(w, "verRelocCoordYEdi%1")->setText("1.5");
  std::string out = click("verRelocBoxUpdate:%1");
  EXPECT_NE(out.find("The vertex 13 has been successfully moved to (2.250000, 1.500000, 0.000000)."),
            std::string::npos)
      << out;
  EXPECT_EQ(at(13), (std::vector<double>{2.25, 1.5, 0}));
  // A corner stays where it is.
  child<QLumLineEdit>(w, "verRelocVertexEdi%1")->setText("36");
  EXPECT_NE(click("verRelocBoxUpdate:%1").find("is a corner"), std::string::npos);
  EXPECT_EQ(at(36), (std::vector<double>{5, 5, 0}));

  // Its six neighbours average to the grid point again.
  EXPECT_EQ(typeAndClick("verRelocVertexBaryEdi%1", "", "verRelocBoxBaryUpdate:%1"),
            "There is one argument missing (1 index for the vertex relocation).\n");
  EXPECT_EQ(typeAndClick("verRelocVertexBaryEdi%1", "13,14", "verRelocBoxBaryUpdate:%1"),
            "There are too many arguments (1 index only for the vertex relocation).\n");
  out = typeAndClick("verRelocVertexBaryEdi%1", "13", "verRelocBoxBaryUpdate:%1");
  EXPECT_NE(out.find("Vertex 13 has been successfully relocated to the barycentre of the ball."),
            std::string::npos)
      << out;
  EXPECT_EQ(at(13), (std::vector<double>{2, 2, 0}));
}

// A coordinate is the whole text of its edit, one finite number: anything else is refused, naming the field
// and the text, and the vertex stays where it is.
TEST_F(LocalModificationsPanel, TypedCoordinatesAreOneFiniteNumberOrRefused) {
  child<QLumLineEdit>(w, "verRelocVertexEdi%1")->setText("13");
  const struct {
    const char *edit, *field;
  } fields[] = {{"verRelocCoordXEdi%1", "Coord x"},
                {"verRelocCoordYEdi%1", "Coord y"},
                {"verRelocCoordZEdi%1", "Coord z"}};
  for (const auto &f : fields)
    for (const char *typed : {"abc", "1e999", "nan", "0x10", "1.5.5", "2;3", "-inf", "1x"}) {
      for (const auto &g : fields) child<QLumLineEdit>(w, g.edit)->setText("1");
      child<QLumLineEdit>(w, f.edit)->setText(typed);
      EXPECT_EQ(click("verRelocBoxUpdate:%1"), std::string("  %% WARNING: ") + f.field + ": \"" + typed +
                                                   "\" is not a finite number, nothing changed \n");
      const double *x = w->viewer->mesh->crdVer + 3 * 13;
      EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{2, 2, 0})) << f.field << " " << typed;
    }
  // Blanks around a number are no part of it.
  for (const auto &g : fields) child<QLumLineEdit>(w, g.edit)->setText("1");
  child<QLumLineEdit>(w, "verRelocCoordXEdi%1")->setText(" 2.5 ");
  click("verRelocBoxUpdate:%1");
  EXPECT_EQ(w->viewer->mesh->crdVer[3 * 13], 2.5);
}

// The fills check what each pick names against the mesh shown.
TEST_F(LocalModificationsPanel, FillsFromPicks) {
  QVector<LumDrawObject *> &picks = w->viewer->pickedObjects;
  QLumLineEdit *bary = child<QLumLineEdit>(w, "verRelocVertexBaryEdi%1");
  EXPECT_EQ(click("verRelocBoxBary:%1"), "No element has been picked.\n");
  EXPECT_EQ(click("swapEdgeBox:%1"), "No element has been picked.\n");
  EXPECT_EQ(click("triDelBox:%1"), "No element has been picked.\n");

  // Vertices: the last of two picks, with one warning; a stale number fills nothing.
  LumDrawObject first(0, 0), second(0, 0), stale(0, 0), triangle(7, 1);
  first.pickedElement = 4;
  second.pickedElement = 12;
  stale.pickedElement = 36;
  picks = {&first, &second};
  EXPECT_EQ(click("verRelocBoxBary:%1"),
            "  Warning: Fill picked to relocate vertices : For now, only one vertex can be picked \n");
  EXPECT_EQ(bary->text(), "13");
  click("verRelocBox:%1");
  EXPECT_EQ(child<QLumLineEdit>(w, "verRelocVertexEdi%1")->text(), " 13");
  EXPECT_EQ(child<QLumLineEdit>(w, "verRelocCoordXEdi%1")->text(), "2");
  picks = {&stale};
  EXPECT_EQ(click("verRelocBoxBary:%1"), "  Warning: the picked vertex 37 does not exist in the mesh \n");
  EXPECT_EQ(bary->text(), "13");
  picks = {&triangle};
  EXPECT_EQ(click("verRelocBoxBary:%1"), "  Warning: element picked is not a vertex \n");

  // Edges: only the highlight of a picked edge fills.
  QLumLineEdit *collapse = child<QLumLineEdit>(w, "collapseEdi%1");
  EXPECT_EQ(click("collapseEdgeBox:%1"), "  Warning: element picked is not an edge \n");
  LumDrawObject edge(77, 0);
  picks = {&edge};
  w->viewer->pickedEdgeVer1 = 12;
  w->viewer->pickedEdgeVer2 = 13;
  click("collapseEdgeBox:%1");
  EXPECT_EQ(collapse->text(), " 12 13");
  w->viewer->pickedEdgeVer2 = 40;
  EXPECT_EQ(click("swapEdgeBox:%1"), "  Warning: the picked edge 12-40 does not exist in the mesh \n");
  EXPECT_EQ(child<QLumLineEdit>(w, "swapEdi%1")->text(), "");

  // Triangles: element e of a reference's drawable is the e-th triangle of that reference. Each drawable's
  // k-th entry in the list takes its k-th picked element, however the entries are mixed.
  LumDrawObject *left = w->viewer->findObject(7, 1), *right = w->viewer->findObject(7, 2);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  left->pickedElements = {0, 2};
  right->pickedElements = {1};
  picks = {left, right, left};
  EXPECT_EQ(click("triDelBox:%1"), "1\n6\n3\n");
  QLumLineEdit *deletion = child<QLumLineEdit>(w, "triDelEdi%1");
  EXPECT_EQ(deletion->text(), " 1 6 3");
  // A pick that is no triangle appends nothing: neither the last number again nor -1.
  left->pickedElements = {4};
  picks = {left, &edge};
  EXPECT_EQ(click("triDelBox:%1"), "11\nYou did not pick a triangle!\n");
  EXPECT_EQ(deletion->text(), " 11");
  // With no triangle among the picks the edit keeps what was typed.
  deletion->setText("7,3");
  picks = {&edge};
  EXPECT_EQ(click("triDelBox:%1"), "You did not pick a triangle!\n");
  EXPECT_EQ(deletion->text(), "7,3");
  // An entry without an element at its place, and one of a reference no group has, are skipped.
  LumDrawObject unknown(7, 99);
  unknown.pickedElements = {0};
  picks = {left, left, &unknown};
  EXPECT_EQ(click("triDelBox:%1"), "11\n  Warning: pick 2 names no element, it is skipped \n"
                                   "  Warning: pick 3 matches no group of triangles, it is skipped \n");
  EXPECT_EQ(deletion->text(), " 11");
  picks.clear();
}

// Each mode box clears the other two modes; linked windows follow through their own box.
TEST_F(LocalModificationsPanel, ModeBoxesSetOneModeInEveryLinkedWindow) {
  start(3);
  auto modes = [&](int i) {
    const LumMeshViewer *v = run[i]->viewer;
    return std::vector<bool>{v->swapEdgeOn, v->splitEdgeOn, v->collapseEdgeOn};
  };
  auto box = [&](int i, const char *name) { return child<QLumCheckBox>(run[i], name); };
  console([&] { box(1, ":modeSwapEdgeBox:%1")->setCheckState(Qt::Checked); });
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(modes(i), (std::vector<bool>{true, false, false})) << i;
    EXPECT_TRUE(box(i, ":modeSwapEdgeBox:%1")->isChecked()) << i;
  }
  // Split on: only split is on, and the refresh shows it in every window without running a slot, so the
  // swap box is cleared and split stays; split off then leaves no mode.
  console([&] { box(0, ":modeSplitEdgeBox:%1")->setCheckState(Qt::Checked); });
  for (LumMeshViewerWidget *x : run) console([&] { x->updateWidgetState(); });
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(modes(i), (std::vector<bool>{false, true, false})) << i;
    EXPECT_FALSE(box(i, ":modeSwapEdgeBox:%1")->isChecked()) << i;
    EXPECT_TRUE(box(i, ":modeSplitEdgeBox:%1")->isChecked()) << i;
  }
  console([&] { box(2, ":modeSplitEdgeBox:%1")->setCheckState(Qt::Unchecked); });
  for (int i = 0; i < 3; i++) EXPECT_EQ(modes(i), (std::vector<bool>{false, false, false})) << i;

  // Without key propagation only the window itself changes; an unknown state warns and sets nothing.
  run[1]->viewer->propKeys = 0;
  console([&] { box(1, ":modeCollapseEdgeBox:%1")->setCheckState(Qt::Checked); });
  EXPECT_EQ(modes(1), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(modes(0), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(console([&] { run[1]->localModifPanel->setModeSplitEdge(1); }),
            "%Warning:  Menu: unknown check box status: 1 \n");
  EXPECT_EQ(modes(1), (std::vector<bool>{false, false, false}));
}

// Real Alt + clicks: without a mode the diagonal 12-13 is picked and fills the edit; with the split box
// ticked the next diagonal is split at once.
TEST_F(LocalModificationsPanel, AltClickPicksOrSplitsAsTheBoxesSay) {
  LumMeshViewer *viewer = w->viewer;
  viewer->resetView();
  lumtest::grabFrame(*viewer);
  auto altClick = [&](double x, double y) {
    const double p[3] = {x, y, 0};
    double px = 0, py = 0;
    EXPECT_TRUE(viewer->windowPosition(p, &px, &py));
    return console([&] {
      QTest::mouseClick(viewer, Qt::LeftButton, Qt::AltModifier, QPoint(int(px), int(py)));
      lumtest::processEvents();
    });
  };
  altClick(1.5, 1.52);
  click("splitEdgeBox:%1");
  EXPECT_EQ(child<QLumLineEdit>(w, "splitEdi%1")->text(), " 12 13");
  EXPECT_EQ(viewer->mesh->Tri.nbr, 50);

  // The user opens the panel and its "Edge Split" section.
  w->localModifPanel->show();
  for (LumToolBox *box : panel->findChildren<LumToolBox *>())
    if (box->title() == "Edge Split") box->setChecked(true);
  lumtest::processEvents();
  console([&] { QTest::mouseClick(child<QLumCheckBox>(w, ":modeSplitEdgeBox:%1"), Qt::LeftButton); });
  EXPECT_TRUE(viewer->splitEdgeOn);
  lumtest::grabFrame(*viewer);
  const std::string out = altClick(2.5, 2.52); // the next diagonal, 13-22
  EXPECT_EQ(viewer->mesh->Tri.nbr, 52);
  EXPECT_EQ(viewer->mesh->Ver.nbr, 37) << out;
}

// After each edit the mesh written by the window reads back with the expected counts, in the project's
// reader and in meshio; no edit leaves a file in the current folder, read-only or not.
TEST_F(LocalModificationsPanel, EditsWriteAndReadBackWithoutTemporaryFiles) {
  const struct {
    const char *what, *edit, *typed, *button;
    int vertices, triangles;
  } edits[] = {
      {"swap", "swapEdi%1", "12-13", "swapEdgeBoxUpdate:%1", 36, 50},
      {"split", "splitEdi%1", "12 13", "splitEdgeBoxUpdate:%1", 37, 52},
      {"collapse", "collapseEdi%1", "12,13", "collapseEdgeBoxUpdate:%1", 37, 48},
      {"barycentre", "verRelocVertexBaryEdi%1", "20", "verRelocBoxBaryUpdate:%1", 36, 50},
      {"deletion", "triDelEdi%1", "7,3,5", "triDelBoxUpdate:%1", 36, 47},
  };
  const bool meshio = QProcess::execute("/usr/bin/python3", {"-c", "import meshio"}) == 0;
  // Files named as temporary states of the next minute are the user's: they stay as they are, and the
  // edits are shown all the same.
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  for (qint64 t = now - 1; t <= now + 60; t++)
    guitest::writeText(work, QString("tmp_save_%1.state").arg(t).toLatin1().constData(), "keep me");
  guitest::writeText(work, "tmpchgref.state", "keep me");
  QTemporaryDir out;
  for (const auto &e : edits) {
    start(1);
    const QStringList before = entriesOf(work.path());
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::ExeOwner);
    const std::string printed = typeAndClick(e.edit, e.typed, e.button);
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(entriesOf(work.path()), before) << e.what;
    EXPECT_EQ(w->viewer->mesh->Tri.nbr, e.triangles) << e.what << printed;
    int shown = 0;
    for (int g = 0; g < w->viewer->nbrRefTri; g++) shown += w->viewer->refListTri[g].nbrEnt;
    EXPECT_EQ(shown, e.triangles) << e.what;

    const QString name = out.filePath(QString(e.what) + ".mesh");
    ASSERT_EQ(console([&] { EXPECT_EQ(w->writeMeshFile(name), LUM_SUCCESS); }).find("ERROR"),
              std::string::npos);
    LumObjectPtr back;
    {
      LumObject *object = nullptr;
      ASSERT_EQ(lum_NewInterface(&object), 0);
      back.reset(object);
    }
    LumStatus status{};
    console([&] { EXPECT_EQ(lum_OpenMesh(back.get(), name.toLocal8Bit().constData(), &status), 0); });
    EXPECT_EQ(back->Ver.nbr, e.vertices) << e.what;
    EXPECT_EQ(back->Tri.nbr, e.triangles) << e.what;
    for (const QString &kept : before) {
      QFile file(work.filePath(kept));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kept.toStdString();
      EXPECT_EQ(file.readAll(), "keep me") << kept.toStdString();
    }
    if (!meshio) continue;
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, meshio; m = meshio.read(sys.argv[1]); "
                  "print(m.points.shape[0], sum(len(c.data) for c in m.cells if c.type == 'triangle'))",
                  name});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(),
              std::to_string(e.vertices) + " " + std::to_string(e.triangles))
        << e.what << python.readAllStandardError().constData();
  }
}

// What a user sees after a run: the sections open, the edits filled.
TEST_F(LocalModificationsPanel, ScreenshotAfterARun) {
  typeAndClick("swapEdi%1", "12-13", "swapEdgeBoxUpdate:%1");
  typeAndClick("triDelEdi%1", "7,3,5", "triDelBoxUpdate:%1");
  child<QLumLineEdit>(w, "verRelocVertexEdi%1")->setText(" 20");
  child<QLumLineEdit>(w, "verRelocCoordXEdi%1")->setText("2.5");
  console([&] {
    w->localModifAct->trigger();
    child<QLumCheckBox>(w, ":modeSplitEdgeBox:%1")->setCheckState(Qt::Checked);
  });
  for (LumToolBox *box : panel->findChildren<LumToolBox *>()) box->setChecked(true);
  lumtest::processEvents(200);
  EXPECT_GT(panel->height(), 400);
  const QImage shot = panel->grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(lumtest::artifactPath("local_modifications_panel.png"))));
  EXPECT_TRUE(child<QLumLineEdit>(w, "triDelEdi%1")->isVisible());
}

} // namespace
