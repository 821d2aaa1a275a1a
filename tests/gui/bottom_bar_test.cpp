// The bottom bar: its controls, the kinds offered for picking, the field entries, choosing a field here and
// in linked windows, the panel menu.
#include "gl_test_harness.h"
#include "gui/bottom_bar.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using guitest::BoxCloser;
using guitest::closeQuietly;
using guitest::console;
using guitest::GuiTest;
using guitest::openRun;
using guitest::writeText;
using W = LumMeshViewerWidget;

namespace {

// Collects the item texts in order, so a whole combo can be checked against one expected list in a
// single assertion.
QStringList entries(const QComboBox *box) {
  QStringList texts;
  for (int i = 0; i < box->count(); i++) texts << box->itemText(i);
  return texts;
}

// The item data of each entry read as an int; in the cases below it holds a draw type for the Pick
// combo and a field index for the field combos, with -1 on the leading placeholder entry.
QList<int> entryData(const QComboBox *box) {
  QList<int> data;
  for (int i = 0; i < box->count(); i++) data << box->itemData(i).toInt();
  return data;
}

// Three vertices and a single triangle of reference 7, with the counts on the keyword lines.
const char *const TriangleMesh =
    "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
    "Triangles 1\n1 2 3 7\nEnd\n";
// Two scalar fields at the vertices and one field on the triangle.
const char *const TwoVertexFields =
    "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n3\n2 1 1\n0 10\n1 11\n2 12\n"
    "SolAtTriangles\n1\n1 1\n5\nEnd\n";
// A single scalar field on the three vertices, for the window that must keep its field when a
// linked window chooses the second one.
const char *const OneVertexField =
    "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n3\n1 1\n0\n1\n2\nEnd\n";

// The triangle mesh and its two solution files, in a private folder.
struct FieldFiles {
  // Declared before the three paths: members are built in declaration order, so the folder exists
  // before writeText puts the files in it, and it is destroyed after them.
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  const QString two = writeText(folder, "two.sol", TwoVertexFields);
  const QString one = writeText(folder, "one.sol", OneVertexField);
};

// Stdout is captured only to keep the loader's console output out of the test log; the captured
// text is dropped. An empty field opens the mesh alone.
void openQuietly(W *w, const QString &mesh, const QString &field) {
  testing::internal::CaptureStdout();
  w->openMeshFile(mesh);
  if (!field.isEmpty()) w->openSolutionFile(field);
  testing::internal::GetCapturedStdout();
}

// A mesh object holding only counts: enough for the kinds of the Pick combo.
struct CountedObject {
  // Created in the constructor and freed in the destructor, so each case starts from an empty
  // object and frees it when the case ends.
  LumObject *object = nullptr;
  CountedObject() { lum_NewInterface(&object); }
  ~CountedObject() { lum_FreeInterface(&object); }
  // Sets only the count of one kind; the status is not checked.
  void set(EntTyp kind, int n) {
    LumStatus status{};
    lum_SetNumberOfEntities(object, kind, n, &status);
  }
};

} // namespace

// Covers the object names, the fixed sizes, the order and stretch in the row layout, and the
// entries each combo holds before any mesh is opened.
TEST_F(GuiTest, BottomBarHoldsItsFiveControlsInOneRow) {
  const auto run = openRun(1);
  W *w = run[0];
  LumBottom &bar = w->bottomBar;
  EXPECT_EQ(bar.objectName(), "Bottom Widget");
  EXPECT_EQ(bar.parentWidget(), w);
  EXPECT_EQ(bar.solVerBox->objectName(), "SolVer");
  EXPECT_EQ(bar.solEltBox->objectName(), "SolElt");
  EXPECT_EQ(bar.pickBox->objectName(), "Pick");
  EXPECT_EQ(bar.inputEdit->objectName(), "Input");
  EXPECT_EQ(bar.selMenuBox->objectName(), "SelMenu");
  EXPECT_EQ(bar.pickBox->size(), QSize(150, 20));
  EXPECT_EQ(bar.inputEdit->size(), QSize(75, 15));
  EXPECT_EQ(bar.solVerBox->size(), QSize(175, 20));
  EXPECT_EQ(bar.solEltBox->size(), QSize(190, 20));
  EXPECT_EQ(bar.selMenuBox->size(), QSize(190, 20));
  ASSERT_EQ(bar.layout->count(), 5);
  const QWidget *order[] = {bar.solVerBox, bar.solEltBox, bar.pickBox, bar.inputEdit, bar.selMenuBox};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(bar.layout->itemAt(i)->widget(), order[i]) << i;
    EXPECT_EQ(bar.layout->stretch(i), 1) << i;
  }
  EXPECT_EQ(bar.layout->spacing(), 1);
  EXPECT_EQ(bar.layout->sizeConstraint(), QLayout::SetMaximumSize);
  EXPECT_EQ(entries(bar.selMenuBox),
            QStringList({"Select a menu to open", "Cut Plane Visualization", "Modify View",
                         "Mesh Visualization", "Solution Visualization", "Mesh Modification",
                         "Solution Modification", "Local Mesh Modification"}));
  EXPECT_EQ(entries(bar.solVerBox), QStringList({"NoSolution at Vertices"}));
  EXPECT_EQ(entries(bar.solEltBox), QStringList({"NoSolution at Elements"}));
  EXPECT_EQ(entries(bar.pickBox), QStringList({"Picking"}));
  EXPECT_EQ(bar.pickNumber, 0);
  EXPECT_EQ(bar.object, nullptr);

  // The bar is shown inside a sized window so grab() returns a drawn picture; its height of 20
  // matches the tallest controls.
  w->resize(900, 740);
  w->show();
  QCoreApplication::processEvents();
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(image.height(), 20);
  image.save(QString(LUM_TEST_ARTIFACTS) + "/bottom_bar.png");
  closeQuietly(run);
}

// Each kind is given a count of 2. The expected lists show that the combo follows its own order of
// kinds, not the order they are set in: hexahedra set before prisms still come after prisms and
// pyramids.
TEST_F(GuiTest, PickOffersTheKindsTheObjectHolds) {
  const auto run = openRun(1);
  LumBottom &bar = run[0]->bottomBar;
  struct Case {
    const char *what;
    std::vector<EntTyp> kinds;
    bool polygons, polyhedra;
    QStringList texts;
    QList<int> drawTypes;
  } cases[] = {
      {"vertices, triangles, P2 tetrahedra",
       {LUM_TYP_VER, LUM_TYP_TRI, 15},
       false,
       false,
       {"Picking", "Vertex", "Triangle", "Tetrahedron P2"},
       {-1, 0, 7, 15}},
      {"every edge and quadrilateral degree",
       {LUM_TYP_EDG, 12, 19, 26, LUM_TYP_QUA, 14, 21, 28},
       false,
       false,
       {"Picking", "Edge", "Edge P2", "Edge P3", "Edge P4", "Quadrilateral", "Quadrilateral Q2",
        "Quadrilateral Q3", "Quadrilateral Q4"},
       {-1, 3, 4, 5, 36, 11, 12, 13, 38}},
      {"prisms before pyramids before hexahedra",
       {LUM_TYP_HEX, 31, LUM_TYP_PRI, 30, 22},
       false,
       false,
       {"Picking", "Tetrahedron P3", "Prism", "Pyramid P4", "Hexahedron", "Hexahedron Q4"},
       {-1, 16, 22, 29, 18, 21}},
      {"polygons and polyhedra",
       {LUM_TYP_TRI},
       true,
       true,
       {"Picking", "Triangle", "Polygon", "Polyhedron"},
       {-1, 7, 83, 84}},
      {"empty tables", {}, false, false, {"Picking"}, {-1}},
  };
  // A fresh object for each case, and setPickBox refills the combo; entries from the previous case
  // must not remain.
  for (const Case &c : cases) {
    CountedObject mesh;
    for (EntTyp kind : c.kinds) mesh.set(kind, 2);
    if (c.polygons || c.polyhedra) {
      // Zeroed tables with only the two header counts set are enough to offer Polygon and
      // Polyhedron, with draw types 83 and 84.
      mesh.object->polygons = static_cast<RmfPolygonTables *>(calloc(1, sizeof(RmfPolygonTables)));
      mesh.object->polygons->NmbBndHdr = c.polygons ? 1 : 0;
      mesh.object->polygons->NmbVolHdr = c.polyhedra ? 1 : 0;
    }
    bar.setPickBox(mesh.object);
    EXPECT_EQ(entries(bar.pickBox), c.texts) << c.what;
    EXPECT_EQ(entryData(bar.pickBox), c.drawTypes) << c.what;
  }
  // Without an object only the placeholder entry remains.
  bar.setPickBox(nullptr);
  EXPECT_EQ(entries(bar.pickBox), QStringList({"Picking"}));
  closeQuietly(run);
}

TEST_F(GuiTest, FieldEntriesNameTheKindAndTheName) {
  const auto run = openRun(1);
  W *w = run[0];
  LumBottom &bar = w->bottomBar;
  struct Field {
    int fieldTyp;
    const char *name;
  };
  struct Case {
    const char *what;
    std::vector<Field> fields;
    int count; // the viewer's number of vertex fields
    QStringList texts;
  } cases[] = {
      {"two unnamed vectors",
       {{LUM_VECTOR, ""}, {LUM_VECTOR, ""}},
       2,
       {"NoSolution at Vertices", "1 Vector at Vertices ", "2 Vector at Vertices "}},
      {"a named scalar, a metric, a matrix, an unknown kind",
       {{LUM_SCALAR, "pressure"}, {LUM_METRIC, ""}, {LUM_MATRIX, "stress"}, {7, ""}},
       4,
       {"NoSolution at Vertices", "1 Scalar pressure", "2 Metric at Vertices ", "3 Matrix stress",
        "4 Solution at Vertices "}},
      {"a list shorter than the count lends its last record",
       {{LUM_SCALAR, "p"}, {LUM_VECTOR, "u"}},
       3,
       {"NoSolution at Vertices", "1 Scalar p", "2 Vector u", "3 Vector u"}},
  };
  // Builds the vertex field list: lum_AddSolution appends after `last`, and the first record is
  // hooked on Ver.sol.
  for (const Case &c : cases) {
    CountedObject mesh;
    LumSolution *last = nullptr;
    for (const Field &f : c.fields) {
      LumSolution *record = lum_AddSolution(last);
      record->fieldTyp = f.fieldTyp;
      strcpy(record->name, f.name);
      if (!last) mesh.object->Ver.sol = record;
      last = record;
    }
    // The entry count comes from the viewer's number of vertex fields, not from the list length.
    // In the third case 3 fields over 2 records give 3 entries, the last repeating "Vector u".
    w->viewer->nbrVertexFields = c.count;
    bar.setVerSolutionBox(mesh.object);
    EXPECT_EQ(bar.nbrVerFields, c.count) << c.what;
    EXPECT_EQ(entries(bar.solVerBox), c.texts) << c.what;
    // Entry data is the zero-based field index: entry 1 holds 0, and entry `count` holds count -
    // 1, for example 3 for the fourth entry of the second case.
    EXPECT_EQ(bar.solVerBox->itemData(1).toInt(), 0) << c.what;
    EXPECT_EQ(bar.solVerBox->itemData(c.count).toInt(), c.count - 1) << c.what;
  }
  // Without fields the combo keeps its entries; an object without a list gets the first entry only.
  w->viewer->nbrVertexFields = 0;
  bar.setVerSolutionBox(nullptr);
  // Four entries are left from the last case: its 3 fields plus the placeholder.
  EXPECT_EQ(bar.solVerBox->count(), 4);
  w->viewer->nbrVertexFields = 2;
  bar.setVerSolutionBox(nullptr);
  EXPECT_EQ(entries(bar.solVerBox), QStringList({"NoSolution at Vertices"}));

  // Without an object the element combo still gets one generic entry per field, with data -1, 0,
  // 1.
  w->viewer->nbrElementFields = 2;
  bar.setEltSolutionBox(nullptr);
  EXPECT_EQ(entries(bar.solEltBox),
            QStringList({"NoSolution at Elements", "1 Solution at Elements", "2 Solution at Elements"}));
  EXPECT_EQ(entryData(bar.solEltBox), QList<int>({-1, 0, 1}));
  closeQuietly(run);
}

TEST_F(GuiTest, ChoosingAFieldInTheBarMakesItCurrent) {
  const FieldFiles files;
  const auto run = openRun(1);
  W *w = run[0];
  LumMeshViewer *v = w->viewer;
  LumBottom &bar = w->bottomBar;
  // two.sol holds two vertex fields and one triangle field, giving 3 entries at vertices and 2 at
  // elements.
  openQuietly(w, files.mesh, files.two);
  EXPECT_EQ(bar.object, v->mesh);
  ASSERT_EQ(bar.solVerBox->count(), 3);
  EXPECT_EQ(bar.solVerBox->itemText(2), "2 Scalar at Vertices ");
  ASSERT_EQ(bar.solEltBox->count(), 2);
  EXPECT_EQ(v->renderOptions.SolOn, 0);
  EXPECT_EQ(bar.solVerBox->currentIndex(), 0) << "no field shown yet";

  // The signal is emitted directly, as a user's choice would send it; the bar then moves the
  // current index itself, as checked below.
  emit bar.solVerBox->activated(2);
  EXPECT_EQ(v->vertexFieldIndex, 2);
  // curSol is 1 for a field at vertices and 2 for a field at elements.
  EXPECT_EQ(v->curSol, 1);
  EXPECT_EQ(v->renderOptions.SolOn, 1);
  EXPECT_TRUE(v->solutionShown);
  EXPECT_EQ(bar.solVerBox->currentIndex(), 2);
  EXPECT_EQ(bar.solEltBox->currentIndex(), 0);

  // "NoSolution at Vertices" hides the solution and keeps the field.
  emit bar.solVerBox->activated(0);
  EXPECT_EQ(v->renderOptions.SolOn, 0);
  EXPECT_EQ(v->vertexFieldIndex, 2);

  // A banded colouring stays banded; the palette's fixed levels are released for the new field.
  v->renderOptions.SolOn = 2;
  // The palette exists only once a field has been shown, which the choice above did.
  ASSERT_NE(v->solutionPalette, nullptr);
  v->solutionPalette->userFixed = true;
  emit bar.solVerBox->activated(1);
  EXPECT_EQ(v->renderOptions.SolOn, 2);
  EXPECT_EQ(v->vertexFieldIndex, 1);
  EXPECT_FALSE(v->solutionPalette->userFixed);

  // Choosing a field at elements sets the vertex combo back to its placeholder.
  emit bar.solEltBox->activated(1);
  EXPECT_EQ(v->curSol, 2);
  EXPECT_EQ(v->elementFieldIndex, 1);
  EXPECT_EQ(bar.solVerBox->currentIndex(), 0);
  EXPECT_EQ(bar.solEltBox->currentIndex(), 1);
  closeQuietly(run);
}

TEST_F(GuiTest, FieldChoiceRepeatsInLinkedWindowsWithPropSol) {
  const FieldFiles files;
  const auto run = openRun(3);
  openQuietly(run[0], files.mesh, files.two);
  openQuietly(run[1], files.mesh, files.two);
  openQuietly(run[2], files.mesh, files.one);
  // The choice is made in the middle window; the first window follows, and the third, having a
  // single field, keeps index 1.
  emit run[1]->bottomBar.solVerBox->activated(2);
  EXPECT_EQ(run[0]->viewer->vertexFieldIndex, 2);
  EXPECT_EQ(run[1]->viewer->vertexFieldIndex, 2);
  EXPECT_EQ(run[2]->viewer->vertexFieldIndex, 1) << "a window with a single field keeps its field";
  EXPECT_EQ(run[0]->bottomBar.solVerBox->currentIndex(), 2);

  // With Prop Sol off only the window itself changes.
  guitest::control<QLumCheckBox>(run[1], "propSolBox")->setChecked(false);
  // With Prop Sol unchecked, the choice reaches only run[1], so run[0] keeps index 2.
  emit run[1]->bottomBar.solVerBox->activated(1);
  EXPECT_EQ(run[1]->viewer->vertexFieldIndex, 1);
  EXPECT_EQ(run[0]->viewer->vertexFieldIndex, 2);
  closeQuietly(run);
}

TEST_F(GuiTest, MeshWithoutElementFieldsKeepsTheOldEntriesAndOneConnection) {
  const FieldFiles files;
  const auto run = openRun(1);
  W *w = run[0];
  LumBottom &bar = w->bottomBar;
  openQuietly(w, files.mesh, files.two);
  openQuietly(w, files.mesh, files.two); // a second refill must not double the connections
  openQuietly(w, files.mesh, QString());
  // Opening the mesh without a solution leaves zero element fields, yet the entries from the
  // earlier fill stay in the combo.
  EXPECT_EQ(bar.nbrEltFields, 0);
  EXPECT_EQ(entries(bar.solEltBox), QStringList({"NoSolution at Elements", "1 Solution at Elements"}));
  EXPECT_EQ(entries(bar.solVerBox).size(), 3);
  // Each connection runs its slot once: one unknown-menu warning per choice.
  EXPECT_EQ(console([&bar] { emit bar.selMenuBox->activated(0); }), "%% Warning: Unknown menu to open \n");
  // The field combo is still connected: choosing hides the solution.
  w->viewer->renderOptions.SolOn = 1;
  // Entry 0 of the element combo hides the solution, which shows the combo is still connected.
  emit bar.solEltBox->activated(0);
  EXPECT_EQ(w->viewer->renderOptions.SolOn, 0);
  closeQuietly(run);
}

TEST_F(GuiTest, MenuEntriesOpenTheirPanelAndResetTheCombo) {
  const auto run = openRun(1);
  W *w = run[0];
  LumBottom &bar = w->bottomBar;
  bar.setObject(nullptr); // makes the connections
  // Entry 2 is "Modify View"; activating it opens the view panel and sets the combo back to entry
  // 0.
  bar.selMenuBox->setCurrentIndex(2);
  emit bar.selMenuBox->activated(2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->viewPanel->isVisible());
  EXPECT_EQ(bar.selMenuBox->currentIndex(), 0);
  // Menu 9 lies past the eight entries, 0 to 7: one warning is printed and the combo still returns
  // to entry 0.
  bar.selMenuBox->setCurrentIndex(5);
  EXPECT_EQ(console([&bar] { bar.setMenu(9); }), "%% Warning: Unknown menu to open \n");
  EXPECT_EQ(bar.selMenuBox->currentIndex(), 0);
  w->viewPanel->close();
  closeQuietly(run);
}

TEST_F(GuiTest, PickAndInputReadTheKindAndTheNumber) {
  const auto run = openRun(1);
  LumBottom &bar = run[0]->bottomBar;
  CountedObject mesh;
  mesh.set(LUM_TYP_VER, 3);
  mesh.set(LUM_TYP_TRI, 1);
  bar.setObject(mesh.object);
  // Entry 2 is Triangle (after Picking and Vertex), whose draw type 7 matches the Pick data in the
  // kinds test.
  bar.pickBox->setCurrentIndex(2);
  emit bar.pickBox->activated(2);
  EXPECT_EQ(bar.pickType, 7);
  struct Typed {
    const char *text;
    int number;
  } typed[] = {{"12", 12}, {"0", 0}, {"-3", -3}, {"abc", 0}, {"ref 1,3-5", 0}};
  BoxCloser box; // numbers beyond the 3 vertices are refused in a message box
  box.arm();
  for (const Typed &t : typed) {
    bar.inputEdit->setText(t.text);
    // Entry 1 (Vertex) is selected before each Return, and Return reads the kind again, so
    // pickType falls back to 0.
    bar.pickBox->setCurrentIndex(1);
    QTest::keyClick(bar.inputEdit, Qt::Key_Return);
    EXPECT_EQ(bar.pickNumber, t.number) << t.text;
    EXPECT_EQ(bar.pickType, 0) << t.text << ": the kind is read again at Return";
  }
  // The typed 12 exceeds the mesh's 3 vertices, which is what brings up the refusal box.
  EXPECT_TRUE(box.text.contains("Out Of Bound")) << "Return runs the typed pick, which bounds the number";
  // Detached before `mesh` leaves scope, so the bar keeps no pointer to the object its destructor
  // frees.
  bar.setObject(nullptr);
  closeQuietly(run);
}
