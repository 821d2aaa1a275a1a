// The mesh modifications panel: the kind combos, the one-click edits, corners, the typed vertex merge, the
// reference changes with their fills, previews and the view they keep, and the files written afterwards.
#include "file_fixtures.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using guitest::console;
using guitest::MeshRun;

namespace {

// A planar 3 x 3 grid of vertices (v = 1 + i + 3j at (i, j)), two triangles per cell, (a, b, c) and
// (a, c, d), the left cells of reference 1 and the right ones of reference 2.
const char *const kGrid = "MeshVersionFormatted 2\nDimension 2\nVertices 9\n"
                          "0 0 0\n1 0 0\n2 0 0\n0 1 0\n1 1 0\n2 1 0\n0 2 0\n1 2 0\n2 2 0\n"
                          "Triangles 8\n1 2 5 1\n1 5 4 1\n2 3 6 2\n2 6 5 2\n4 5 8 1\n4 8 7 1\n"
                          "5 6 9 2\n5 9 8 2\nEnd\n";
// Vertices, a P2 triangle and a P2 tetrahedron.
const char *const kP2 = "MeshVersionFormatted 2\nDimension 3\nVertices 10\n"
                        "0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0.5 0 0 0\n0.5 0.5 0 0\n0 0.5 0 0\n"
                        "0 0 0.5 0\n0.5 0 0.5 0\n0 0.5 0.5 0\n"
                        "TrianglesP2 1\n1 2 3 5 6 7 1\nTetrahedraP2 1\n1 2 3 4 5 6 7 8 9 10 1\nEnd\n";

class MeshModifTest : public MeshRun {
protected:
  LumMeshViewerWidget *w() const { return run[0]; }
  LumMeshViewer *v() const { return run[0]->viewer; }
  LumMeshModificationsPanel *panel() const { return run[0]->meshModifPanel; }
  // The controls named `name` + window number, in creation order (the two reference sections share names).
  template <class T> T *named(const char *name, int which = 0) const {
    const QList<T *> all = panel()->findChildren<T *>(QString(name) + "1");
    return which < all.size() ? all[which] : nullptr;
  }
  QLumLineEdit *edit(const char *name, int which = 0) const { return named<QLumLineEdit>(name, which); }
  std::string click(const char *name) {
    QLumPushButton *b = named<QLumPushButton>(name);
    EXPECT_NE(b, nullptr) << name;
    return b ? console([&] { b->click(); }) : std::string();
  }
  // Chooses the item `text` of a type combo as a user would (activated).
  void choose(QLumComboBox *combo, const char *text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text;
    combo->setCurrentIndex(i);
    console([&] { emit combo->activated(i); });
  }
  // Opens the grid and the panel, with every list edit's other values set: triangles, new reference 7,
  // merge target 9.
  void openWithListEditsReady() {
    open(1, kGrid);
    console([&] { w()->modifMeshAct->trigger(); });
    choose(named<QLumComboBox>("Type"), "Triangle");
    choose(named<QLumComboBox>("Type", 1), "Triangle");
    edit("chgRefOut_")->setText("7");
    edit("chgRefOut_", 1)->setText("7");
    edit("mrgVerPicked2Edi")->setText("9");
  }
};

std::vector<std::string> comboItems(const QComboBox *combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); i++) items.push_back(combo->itemText(i).toStdString());
  return items;
}

// Writes the mesh (ASCII) and reads it back with the project's reader and, when it is installed, with
// meshio: the same vertices, corners and triangles with their references.
void expectReadBack(LumObject *mesh, const QString &name, const char *edit) {
  LumStatus status{};
  ASSERT_EQ(lum_WriteMesh(mesh, name.toLocal8Bit().constData(), &status), LUM_SUCCESS) << edit;
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  LumObjectPtr back(object);
  ASSERT_EQ(lum_OpenMesh(back.get(), name.toLocal8Bit().constData(), &status), LUM_SUCCESS) << edit;
  EXPECT_EQ(back->Ver.nbr, mesh->Ver.nbr) << edit;
  EXPECT_EQ(back->Cor.nbr, mesh->Cor.nbr) << edit;
  ASSERT_EQ(back->Tri.nbr, mesh->Tri.nbr) << edit;
  QStringList refs;
  for (int t = 1; t <= mesh->Tri.nbr; t++) {
    EXPECT_EQ(back->Tri.ref[t], mesh->Tri.ref[t]) << edit << " triangle " << t;
    refs << QString::number(mesh->Tri.ref[t]);
  }
  int code = 0;
  if (runProgram("/usr/bin/python3 -c 'import meshio'", &code), code != 0) return;
  const std::string read =
      runProgram("/usr/bin/python3 -c 'import sys, meshio; m = meshio.read(sys.argv[1]); "
                 "print(m.points.shape[0], [(c.type, len(c.data)) for c in m.cells], "
                 "list(m.cell_data[\"medit:ref\"][0]))' '" +
                     name.toStdString() + "'",
                 &code);
  EXPECT_EQ(code, 0) << read;
  EXPECT_EQ(read, QString("%1 [('triangle', %2)] [%3]\n")
                      .arg(mesh->Ver.nbr)
                      .arg(mesh->Tri.nbr)
                      .arg(refs.join(", "))
                      .toStdString())
      << edit;
}

TEST_F(MeshModifTest, KindCombosListThePresentKindsAndKeepTheStoredType) {
  open(1, kP2);
  console([&] { w()->modifMeshAct->trigger(); });
  QLumComboBox *elements = named<QLumComboBox>("Type"), *patches = named<QLumComboBox>("Type", 1);
  const std::vector<std::string> expected = {"Type", "Vertex", "Triangle P2", "Tetrahedron P2"};
  EXPECT_EQ(comboItems(elements), expected);
  EXPECT_EQ(comboItems(patches), expected);
  EXPECT_EQ(panel()->eltchgRefTyp, -1);
  // The panel as the user sees it, with its six sections.
  QDir().mkpath(LUM_TEST_ARTIFACTS);
  const QImage shown = panel()->grab().toImage();
  EXPECT_GT(shown.height(), 200);
  shown.save(QString(LUM_TEST_ARTIFACTS) + "/mesh_modifications_panel.png");
  choose(elements, "Tetrahedron P2");
  EXPECT_EQ(panel()->eltchgRefTyp, 15);
  panel()->close();
  console([&] { w()->modifMeshAct->trigger(); });
  EXPECT_EQ(elements->currentText(), "Type");
  EXPECT_EQ(panel()->eltchgRefTyp, 15) << "a refill keeps the stored type";
  choose(elements, "Type");
  EXPECT_EQ(panel()->eltchgRefTyp, 0);
  panel()->setEltchgRefTypBox(nullptr);
  EXPECT_EQ(comboItems(patches), std::vector<std::string>{"Type"});
}

TEST_F(MeshModifTest, CleanMeshMergeDuplicatesAndCorners) {
  open(1, kGrid);
  const std::string removed = click("modifRemoveInvalidBox:");
  EXPECT_NE(removed.find("  No element removed \n"), std::string::npos) << removed;
  EXPECT_EQ(v()->mesh->Tri.nbr, 8);

  edit("addListCorEdi")->setText("3,15");
  std::string out = click("addListCorBoxUpdate:");
  EXPECT_EQ(
      out,
      "  %% WARNING: Indices of vertices: 1 of the 2 values is not from 1 to 9 (15): no corner added \n");
  EXPECT_EQ(v()->mesh->Cor.nbr, 0) << "nothing added, vertex 3 included";
  edit("addListCorEdi")->setText("");
  EXPECT_EQ(click("addListCorBoxUpdate:"), "There is at least one argument missing.\n");
  edit("addListCorEdi")->setText("1 3-4");
  click("addListCorBoxUpdate:");
  EXPECT_EQ(v()->mesh->Cor.nbr, 3);

  // Two coincident vertices merge into one; the triangles follow.
  v()->mesh->crdVer[3 * 9] = 1;
  v()->mesh->crdVer[3 * 9 + 1] = 1;
  click("mergeVerticesBox:");
  EXPECT_EQ(v()->mesh->Ver.nbr, 8);
  for (int t = 1; t <= v()->mesh->Tri.nbr; t++)
    for (int k = 0; k < 3; k++) EXPECT_LE(v()->mesh->Tri.nod[3 * t + k], 8);
}

TEST_F(MeshModifTest, TypedVertexMergeChecksItsVerticesAndTarget) {
  open(1, kGrid);
  struct Case {
    const char *list, *target, *printed;
    int vertices;
  };
  const Case cases[] = {
      {"3", "3", "  No valid vertex to merge \n", 9},
      {"5,7", "0", "  The target vertex 0 does not exist (1 to 9): no vertex merged \n", 9},
      {"5", "10", "  The target vertex 10 does not exist (1 to 9): no vertex merged \n", 9},
      {"5,99", "9",
       "  %% WARNING: Merge Vertex: 1 of the 2 values is not from 1 to 9 (99): no vertex merged \n", 9},
  };
  for (const Case &c : cases) {
    edit("mrgVerPicked1Edi")->setText(c.list);
    edit("mrgVerPicked2Edi")->setText(c.target);
    EXPECT_EQ(click("mrgVerPickedUpdateBox:"), c.printed) << c.list << " into " << c.target;
    EXPECT_EQ(v()->mesh->Ver.nbr, c.vertices) << c.list;
    EXPECT_EQ(v()->mesh->Tri.nbr, 8) << c.list;
  }
  edit("mrgVerPicked1Edi")->setText("5,7,7,9");
  edit("mrgVerPicked2Edi")->setText("9");
  const std::string out = click("mrgVerPickedUpdateBox:");
  EXPECT_EQ(out.rfind("  Merge vertices 5 7 into vertex 9 \n", 0), 0u) << out;
  // Vertices 5 and 7 go; the two triangles of the upper right cell repeat the merged vertex and go too.
  EXPECT_EQ(v()->mesh->Ver.nbr, 7);
  EXPECT_EQ(v()->mesh->Tri.nbr, 6);
  edit("mrgVerPicked1Edi")->setText("1");
  edit("mrgVerPicked2Edi")->setText("2");
  EXPECT_EQ(click("mrgVerPickedUpdateBox:").rfind("  Merge vertex 1 into vertex 2 \n", 0), 0u);
}

// Every list edit of the panel: the edit (its object name and which of that name), the button that reads it
// and the field its messages name.
struct ListEdit {
  const char *edit;
  int which;
  const char *button, *field;
};
const ListEdit kListEdits[] = {{"chgRefNum_", 0, "chgEltRefAnalyseBox:", "Num Elements"},
                               {"chgRefNum_", 0, "chgEltRefUpdateBox:", "Num Elements"},
                               {"chgRefNum_", 1, "chgIdsRefAnalyseBox:", "List references"},
                               {"chgRefNum_", 1, "chgIdsRefUpdateBox:", "List references"},
                               {"mrgVerPicked1Edi", 0, "mrgVerPickedUpdateBox:", "Merge Vertex"},
                               {"addListCorEdi", 0, "addListCorBoxUpdate:", "Indices of vertices"}};

// A list is counted before it is made: a range of two thousand million, twelve characters, is refused at
// once in every list edit with the typed picks' warning, and the mesh stays as it was.
TEST_F(MeshModifTest, HugeTypedRangesAreRefusedBeforeTheyAreMade) {
  openWithListEditsReady();
  for (const ListEdit &r : kListEdits) {
    edit(r.edit, r.which)->setText("1-2000000000");
    EXPECT_EQ(
        click(r.button),
        "  %% WARNING: " + std::string(r.field) +
            ": 2000000000 numbers typed, at most 1048576 are read: the list is refused, nothing changed \n")
        << r.button;
    edit(r.edit, r.which)->setText("");
    EXPECT_EQ(v()->mesh->Ver.nbr, 9) << r.button;
    EXPECT_EQ(v()->mesh->Cor.nbr, 0) << r.button;
    for (int t = 1; t <= 8; t++)
      EXPECT_EQ(v()->mesh->Tri.ref[t], t <= 2 || t == 5 || t == 6 ? 1 : 2) << r.button;
  }
  // A range under the bound but far past the mesh gives a few lines, not a line per value.
  edit("chgRefNum_")->setText("1-1000000");
  const std::string analysed = click("chgEltRefAnalyseBox:");
  EXPECT_EQ(analysed.substr(0, 47), "1000000 values to change to ref 7 \nValues: 1 2 ");
  EXPECT_EQ(analysed.substr(analysed.size() - 22), "100 ... (999900 more)\n");
  const std::string updated = click("chgEltRefUpdateBox:");
  EXPECT_LT(updated.size(), 1000u) << updated.substr(0, 1000);
  EXPECT_EQ(updated.find("out of bound"), std::string::npos) << updated.substr(0, 1000);
  EXPECT_EQ(
      updated.rfind("  %% WARNING: Num Elements: 999992 of the 1000000 values are not from 1 to 8 (the first "
                    "9): left out, the others changed \n",
                    0),
      0u)
      << updated.substr(0, 1000);
  for (int t = 1; t <= 8; t++) EXPECT_EQ(v()->mesh->Tri.ref[t], 7);
}

// A list holds digits, blanks, commas and dashes only: "1.5", "3/7" and "1e9" once read as the ranges 1 to 5,
// 3 to 7 and 1 to 9, "abc" as 0. In every list edit such a text is refused, naming the edit and the text,
// and the mesh stays as it was.
TEST_F(MeshModifTest, ListsOfOtherCharactersAreRefused) {
  openWithListEditsReady();
  for (const ListEdit &r : kListEdits)
    for (const char *typed : {"1.5", "3/7", "1e9", "abc", "2;4"}) {
      edit(r.edit, r.which)->setText(typed);
      EXPECT_EQ(click(r.button),
                std::string("  %% WARNING: ") + r.field + ": \"" + typed +
                    "\" is not a list of integers (digits, blanks, commas and dashes), nothing "
                    "changed \n")
          << r.button;
      edit(r.edit, r.which)->setText("");
      EXPECT_EQ(v()->mesh->Ver.nbr, 9) << r.button << " " << typed;
      EXPECT_EQ(v()->mesh->Cor.nbr, 0) << r.button << " " << typed;
      for (int t = 1; t <= 8; t++)
        EXPECT_EQ(v()->mesh->Tri.ref[t], t <= 2 || t == 5 || t == 6 ? 1 : 2) << r.button << " " << typed;
    }
}

// The bound of a list follows the mesh: on a grid of 741 x 741 squares, 1,098,162 triangles (more than the
// 2^20 values a list may name on any mesh), a list up to twice that count is read whole (the values past the
// count are said in one line, in the terminal pane too, with how many they are and the first of them; the
// others change); a longer one is refused at once and nothing changes.
TEST_F(MeshModifTest, ListsNameAsManyValuesAsTheMeshHasEntities) {
  constexpr int n = 741, triangles = 2 * n * n;
  std::string text =
      "MeshVersionFormatted 2\nDimension 2\nVertices " + std::to_string((n + 1) * (n + 1)) + "\n";
  for (int j = 0; j <= n; j++)
    for (int i = 0; i <= n; i++) text += std::to_string(i) + " " + std::to_string(j) + " 0\n";
  text += "Triangles " + std::to_string(triangles) + "\n";
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int a = 1 + i + (n + 1) * j, b = a + 1, c = b + n + 1, d = a + n + 1;
      text += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " 1\n" +
              std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + " 1\n";
    }
  open(1, (text + "End\n").c_str());
  ASSERT_EQ(v()->mesh->Tri.nbr, triangles);
  console([&] { w()->modifMeshAct->trigger(); });
  choose(named<QLumComboBox>("Type"), "Triangle");
  const struct {
    const char *typed, *ref;
    std::string said; // the start of the console; the whole of it for a refusal
    int refNow;       // every triangle's reference after the click
  } rows[] = {
      {"1-1098163", "7",
       "  %% WARNING: Num Elements: 1 of the 1098163 values is not from 1 to 1098162 (1098163): left out, "
       "the "
       "others changed \n",
       7},
      {"1-2196324", "6",
       "  %% WARNING: Num Elements: 1098162 of the 2196324 values are not from 1 to 1098162 (the first "
       "1098163): left out, the others changed \n",
       6},
      {"1-1098162,7", "8", "", 8},
      {"1-1098162", "9", "", 9},
      {"1-2196325", "5",
       "  %% WARNING: Num Elements: 2196325 numbers typed, at most 2196324 are read: the list is refused, "
       "nothing changed \n",
       9},
      {"1-2000000000", "5",
       "  %% WARNING: Num Elements: 2000000000 numbers typed, at most 2196324 are read: the list is refused, "
       "nothing changed \n",
       9},
  };
  for (const auto &r : rows) {
    edit("chgRefOut_")->setText(r.ref);
    edit("chgRefNum_")->setText(r.typed);
    w()->terminal.clear();
    const std::string out = click("chgEltRefUpdateBox:");
    const bool refused = out.find("refused") != std::string::npos;
    EXPECT_EQ(refused, r.said.find("refused") != std::string::npos) << r.typed;
    EXPECT_EQ(refused ? out : out.substr(0, r.said.size()), r.said) << r.typed;
    const QString said = QString::fromStdString(r.said).trimmed();
    if (!said.isEmpty()) {
      EXPECT_TRUE(w()->terminal.toPlainText().contains(said)) << r.typed;
    }
    int changed = 0;
    for (int t = 1; t <= triangles; t++) changed += v()->mesh->Tri.ref[t] == r.refNow;
    EXPECT_EQ(changed, triangles) << r.typed;
  }
}

// A new reference and the merge target are whole integers: anything else is refused, naming the field and
// the text, and nothing changes.
TEST_F(MeshModifTest, TypedIntegersAreRefusedUnlessWhole) {
  open(1, kGrid);
  console([&] { w()->modifMeshAct->trigger(); });
  choose(named<QLumComboBox>("Type"), "Triangle");
  edit("chgRefNum_")->setText("1");
  edit("mrgVerPicked1Edi")->setText("5");
  for (const char *typed : {"abc", "1.5", "99999999999", "7x", " "}) {
    // An edit of blanks only is named empty.
    const std::string shown = std::string(typed) == " " ? "empty" : std::string("\"") + typed + "\"";
    const std::string reference = "  %% WARNING: New reference: " + shown +
                                  " is not an integer from -2147483648 to 2147483647, nothing changed \n";
    edit("chgRefOut_")->setText(typed);
    EXPECT_EQ(click("chgEltRefAnalyseBox:"), reference);
    // Typed anew: said anew (a refusal is said once per typing).
    edit("chgRefOut_")->clear();
    edit("chgRefOut_")->setText(typed);
    EXPECT_EQ(click("chgEltRefUpdateBox:"), reference);
    EXPECT_EQ(v()->mesh->Tri.ref[1], 1) << typed;
    edit("mrgVerPicked2Edi")->setText(typed);
    EXPECT_EQ(click("mrgVerPickedUpdateBox:"), "  %% WARNING: Into Vertex: " + shown +
                                                   " is not an integer from -2147483648 to 2147483647, "
                                                   "nothing changed \n");
    EXPECT_EQ(v()->mesh->Ver.nbr, 9) << typed;
  }
  edit("chgRefOut_")->setText(" 7 ");
  click("chgEltRefUpdateBox:");
  EXPECT_EQ(v()->mesh->Tri.ref[1], 7);
}

TEST_F(MeshModifTest, ListEditsKeepTheirCommasAndAnalyseListsTheValues) {
  open(1, kGrid);
  QLumLineEdit *list = edit("chgRefNum_"), *ref = edit("chgRefOut_");
  list->setText("1,2,3");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(list->text(), "1,2,3");
  edit("mrgVerPicked1Edi")->setText("4,5");
  QTest::keyClick(edit("mrgVerPicked1Edi"), Qt::Key_Return);
  EXPECT_EQ(edit("mrgVerPicked1Edi")->text(), "4,5");
  EXPECT_EQ(click("chgEltRefAnalyseBox:"), "No reference output given, please add an integer \n");
  ref->setText("4");
  EXPECT_EQ(click("chgEltRefAnalyseBox:"), "3 values to change to ref 4 \nValues: 1 2 3 \n");
  list->setText("1,3-5");
  EXPECT_EQ(click("chgEltRefAnalyseBox:"), "4 values to change to ref 4 \nValues: 1 3 4 5 \n");
}

TEST_F(MeshModifTest, UpdatesCheckTheirArgumentsInOrder) {
  open(1, kGrid);
  EXPECT_EQ(click("chgEltRefUpdateBox:"), "No reference output given, please add an integer \n");
  edit("chgRefOut_")->setText("7");
  EXPECT_EQ(click("chgEltRefUpdateBox:"), "No index of elements given, please add some values \n");
  edit("chgRefNum_")->setText("1");
  EXPECT_EQ(click("chgEltRefUpdateBox:"),
            "No reference type given, please select the type of element considered \n");
  edit("chgRefOut_", 1)->setText("7");
  edit("chgRefNum_", 1)->setText("1");
  EXPECT_EQ(click("chgIdsRefUpdateBox:"),
            "No reference type given, please select the type of element considered \n");
  EXPECT_EQ(v()->mesh->Tri.ref[1], 1);
}

// The edits keep the view in memory: no state file appears in the working folder (which may be read-only),
// and a file of the temporary names that was there stays as it was.
TEST_F(MeshModifTest, ReferenceChangesKeepTheViewWithoutFilesInTheWorkingFolder) {
  open(1, kGrid);
  console([&] { w()->modifMeshAct->trigger(); });
  const QString previous = QDir::currentPath();
  QTemporaryDir work;
  const QString kept = guitest::writeText(work, "tmpchgref.state", "kept as it was\n");
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  v()->setCutPlaneEquation(1, 0, 0, -0.5);
  v()->renderOptions.LineOn = !v()->renderOptions.LineOn;
  const bool lineOn = v()->renderOptions.LineOn;
  v()->fovy = 20; // a zoom

  choose(named<QLumComboBox>("Type"), "Triangle");
  edit("chgRefNum_")->setText("1,2");
  edit("chgRefOut_")->setText("7");
  click("chgEltRefUpdateBox:");
  EXPECT_EQ(v()->mesh->Tri.ref[1], 7);
  EXPECT_EQ(v()->mesh->Tri.ref[2], 7);
  EXPECT_EQ(v()->mesh->Tri.ref[3], 2);

  choose(named<QLumComboBox>("Type", 1), "Triangle");
  edit("chgRefNum_", 1)->setText("2");
  edit("chgRefOut_", 1)->setText("3");
  click("chgIdsRefUpdateBox:");
  EXPECT_EQ(v()->mesh->Tri.ref[3], 3);
  EXPECT_EQ(v()->mesh->Tri.ref[1], 7);

  double plane[4];
  v()->getCutPlaneEquation(plane);
  EXPECT_DOUBLE_EQ(plane[0], 1);
  EXPECT_DOUBLE_EQ(plane[3], -0.5);
  EXPECT_EQ(v()->renderOptions.LineOn, lineOn);
  EXPECT_DOUBLE_EQ(v()->fovy, 20);
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("kept as it was\n"));
  EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"tmpchgref.state"});

  // A read-only working folder.
  QTemporaryDir locked;
  ASSERT_EQ(chmod(locked.path().toLocal8Bit().constData(), 0500), 0);
  ASSERT_TRUE(QDir::setCurrent(locked.path()));
  edit("mrgVerPicked1Edi")->setText("1");
  edit("mrgVerPicked2Edi")->setText("2");
  click("mrgVerPickedUpdateBox:");
  EXPECT_EQ(v()->mesh->Ver.nbr, 8);
  v()->getCutPlaneEquation(plane);
  EXPECT_DOUBLE_EQ(plane[3], -0.5);
  EXPECT_TRUE(QDir(locked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  QDir::setCurrent(previous);
  chmod(locked.path().toLocal8Bit().constData(), 0700);
}

// Picked triangles fill the element list in pick order; an entry past its list of picked elements, or of a
// reference without elements, is skipped with a message; the patch fill lists the references.
TEST_F(MeshModifTest, PickedFillsCheckEveryIndex) {
  open(1, kGrid);
  console([&] { w()->modifMeshAct->trigger(); });
  LumDrawObjectWithPalette left(LUM_DRAW_TRIANGLE, 1), right(LUM_DRAW_TRIANGLE, 2),
      none(LUM_DRAW_TRIANGLE, 9);
  none.pickedElements = {0};
  left.pickedElement = 3;
  left.pickedElements = {0, 3};
  right.pickedElement = 1;
  right.pickedElements = {1};
  auto fill = [&](std::initializer_list<LumDrawObject *> picks, const char *button) {
    v()->pickedObjects.clear();
    for (LumDrawObject *o : picks) v()->pickedObjects.append(o);
    const std::string out = click(button);
    v()->pickedObjects.clear();
    return out;
  };
  // The triangles of reference 1 are 1, 2, 5, 6 and of reference 2 are 3, 4, 7, 8.
  EXPECT_EQ(fill({&left}, "chgEltRefFillBox:"), "");
  EXPECT_EQ(edit("chgRefNum_")->text(), " 6");
  EXPECT_EQ(panel()->eltchgRefTyp, 5);
  EXPECT_EQ(named<QLumComboBox>("Type")->currentText(), "Triangle");
  fill({&left, &left, &right}, "chgEltRefFillBox:");
  EXPECT_EQ(edit("chgRefNum_")->text(), " 1 6 4");
  EXPECT_EQ(fill({&left, &left, &left}, "chgEltRefFillBox:"),
            "  Warning: no picked element 3 in the entry of reference 1: skipped \n");
  EXPECT_EQ(edit("chgRefNum_")->text(), " 1 6");
  EXPECT_EQ(fill({&none, &right}, "chgEltRefFillBox:"),
            "  Warning: the picked element of reference 9 matches no element: skipped \n");
  EXPECT_EQ(edit("chgRefNum_")->text(), " 4");

  fill({&right, &left}, "chgIdsRefFillBox:");
  EXPECT_EQ(edit("chgRefNum_", 1)->text(), " 2 1");
  EXPECT_EQ(panel()->idschgRefTyp, 5);
  v()->pickMode = 3;
  fill({&left}, "chgIdsRefFillBox:");
  EXPECT_EQ(edit("chgRefNum_", 1)->text(), " 2 1") << "an edge pick fills nothing";
  v()->pickMode = 1;

  // Vertex fills: the last of several picks, with a warning; a pick of another kind is refused.
  LumDrawObject vertex(LUM_DRAW_VERTEX, 0);
  vertex.pickedElement = 11;
  EXPECT_EQ(fill({&left, &vertex}, "mrgVerPicked1FillBox:"),
            "  Warning: Fill picked to merge vertices : For now, only one vertex can be picked \n");
  EXPECT_EQ(edit("mrgVerPicked1Edi")->text(), " 12");
  EXPECT_EQ(fill({&left}, "addListCorBox:"), "  Warning: element picked is not a vertex \n");
  EXPECT_EQ(fill({}, "addListCorBox:"), "No element has been picked.\n");
  fill({&vertex}, "addListCorBox:");
  EXPECT_EQ(edit("addListCorEdi")->text(), "12");
}

// A face taken from a volume element names that element and its kind; one without a volume element stops
// the fill with the message.
TEST_F(MeshModifTest, PickedFacesOfVolumesNameTheirElement) {
  open(1, kP2);
  console([&] { w()->modifMeshAct->trigger(); });
  LumDrawObjectWithPalette face(LUM_DRAW_SRF_TRIANGLE_P2, 1);
  face.pickedElement = 0;
  const int tetP2 = LumDraw2MshType(LUM_DRAW_TETRAHEDRON_P2);
  face.volType = {tetP2};
  face.volIndex = {1};
  face.volLocal = {0};
  v()->pickedObjects = {&face};
  EXPECT_EQ(click("chgEltRefFillBox:"), "");
  EXPECT_EQ(edit("chgRefNum_")->text(), " 1");
  EXPECT_EQ(named<QLumComboBox>("Type")->currentText(), "Tetrahedron P2");
  EXPECT_EQ(panel()->eltchgRefTyp, tetP2);
  face.volType = {-1};
  edit("chgRefNum_")->setText("kept");
  EXPECT_EQ(click("chgEltRefFillBox:"), "error with a surface element deduced from volume\n");
  EXPECT_EQ(edit("chgRefNum_")->text(), "kept");
  v()->pickedObjects.clear();
}

// Each edit, then the mesh written and read back.
TEST_F(MeshModifTest, EditedMeshesReadBackAsWritten) {
  open(1, kGrid);
  console([&] { w()->modifMeshAct->trigger(); });
  const QString name = folder.filePath("edited.mesh");
  edit("addListCorEdi")->setText("1 3");
  click("addListCorBoxUpdate:");
  EXPECT_EQ(v()->mesh->Cor.nbr, 2);
  expectReadBack(v()->mesh, name, "corners");

  choose(named<QLumComboBox>("Type"), "Triangle");
  edit("chgRefNum_")->setText("1-2");
  edit("chgRefOut_")->setText("7");
  click("chgEltRefUpdateBox:");
  expectReadBack(v()->mesh, name, "element references");

  choose(named<QLumComboBox>("Type", 1), "Triangle");
  edit("chgRefNum_", 1)->setText("2");
  edit("chgRefOut_", 1)->setText("3");
  click("chgIdsRefUpdateBox:");
  EXPECT_EQ(v()->mesh->Tri.ref[3], 3);
  expectReadBack(v()->mesh, name, "patch references");

  click("chgRefConnectedBox:");
  EXPECT_EQ(v()->mesh->Tri.ref[8], 1) << "one component";
  expectReadBack(v()->mesh, name, "components");

  edit("mrgVerPicked1Edi")->setText("5,7,7,9");
  edit("mrgVerPicked2Edi")->setText("9");
  click("mrgVerPickedUpdateBox:");
  EXPECT_EQ(v()->mesh->Tri.nbr, 6);
  expectReadBack(v()->mesh, name, "typed merge");

  v()->mesh->Tri.nod[3 * 6] = 99; // a node outside the vertices
  click("modifRemoveInvalidBox:");
  EXPECT_EQ(v()->mesh->Tri.nbr, 5);
  expectReadBack(v()->mesh, name, "invalid elements removed");
}

} // namespace
