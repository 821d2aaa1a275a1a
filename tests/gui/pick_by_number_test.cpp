// Picking by typed number: numbers, reference lists and vertex balls typed into the bottom bar's input line,
// run on the viewer of a window with a small mesh.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/pick_by_number.h"
#include "gui_fixtures.h"
#include "lummsh/core/core.h"
#include "render/draw_object.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

using guitest::BoxCloser;
using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::openRun;

namespace {

// The unit cube's corners (x fastest; vertex 5 has reference 7), four triangles of references 2, 3, 4, 2 on
// the bottom and top faces, two edges of reference 5, two tetrahedra of references 1 and 6.
const char *const kCubeMesh = "MeshVersionFormatted 2\nDimension 3\nVertices 8\n"
                              "0 0 0 0\n1 0 0 0\n0 1 0 0\n1 1 0 0\n0 0 1 7\n1 0 1 0\n0 1 1 0\n1 1 1 0\n"
                              "Triangles 4\n1 2 4 2\n1 4 3 3\n5 6 8 4\n5 8 7 2\n"
                              "Edges 2\n1 2 5\n2 4 5\n"
                              "Tetrahedra 2\n1 2 4 8 1\n1 4 3 8 6\nEnd\n";

// A square boundary polygon of reference 5 and a polyhedron of reference 3 whose two faces are one triangle
// taken both ways.
const char *const kPolygonMesh = "MeshVersionFormatted 2\nDimension 3\nVertices 4\n"
                                 "0 0 0 1\n1 0 0 1\n1 1 0 1\n0 1 0 1\n"
                                 "BoundaryPolygonHeaders 1\n1 5\nBoundaryPolygonVertices 4\n1 2 3 4\n"
                                 "InnerPolygonHeaders 1\n1 0\nInnerPolygonVertices 3\n1 2 3\n"
                                 "PolyhedraHeaders 1\n1 3\nPolyhedraFaces 2\n1 -1\nEnd\n";

constexpr int kVertex = 0, kEdge = 3, kTriangle = 7, kTetrahedron = 14, kPolygon = 83, kPolyhedron = 84;

// One window showing a mesh written from `text`, and the bottom bar's state for the typed commands.
class TypedPickTest : public GuiTest {
protected:
  void open(const char *text) {
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("typed.mesh");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    run = openRun(1);
    w = run[0];
    v = w->viewer;
    testing::internal::CaptureStdout();
    object = v->displayMesh(path.toLocal8Bit().constData(), "", true);
    v->drawNow();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(object, nullptr);
    ASSERT_FALSE(v->pickTable.empty());
    reported =
        QObject::connect(v, &LumSceneWindow::pickingDone, [this](LumDrawObject *o) { reports.push_back(o); });
  }
  void TearDown() override {
    QObject::disconnect(reported);
    if (!run.empty()) closeQuietly(run);
  }

  // Types `text` with the kind `drawType` chosen, as the bar's Return does; returns the console.
  // The text as the user types it in the input line, then read as on Return.
  std::string typed(const QString &text, int drawType) {
    w->bottomBar.inputEdit->setText(text);
    testing::internal::CaptureStdout();
    lumValidRegExp(&w->bottomBar, object, text, drawType, &pickType, &pickNumber);
    return testing::internal::GetCapturedStdout();
  }

  // The drawable of `drawType` and `ref` in the pick table (the last one).
  LumDrawObject *drawable(int drawType, int ref) const {
    LumDrawObject *found = nullptr;
    for (const LumPickEntry &e : v->pickTable)
      if (e.obj && e.obj->drawType == drawType && e.obj->ref == ref) found = e.obj;
    return found;
  }
  LumDrawObject *lastReported() const { return reports.empty() ? nullptr : reports.back(); }
  int reportCount() const { return static_cast<int>(reports.size()); }
  static void expectPoint(const LumDrawObject *o, double x, double y, double z, const std::string &what) {
    ASSERT_NE(o, nullptr) << what;
    EXPECT_TRUE(o->hasPickedPoint) << what;
    EXPECT_NEAR(o->pickedPoint[0], x, 1e-12) << what;
    EXPECT_NEAR(o->pickedPoint[1], y, 1e-12) << what;
    EXPECT_NEAR(o->pickedPoint[2], z, 1e-12) << what;
  }

  QTemporaryDir folder;
  std::vector<LumMeshViewerWidget *> run;
  LumMeshViewerWidget *w = nullptr;
  LumMeshViewer *v = nullptr;
  LumObject *object = nullptr;
  // The drawables handed to the picking report, in order.
  std::vector<LumDrawObject *> reports;
  QMetaObject::Connection reported;
  int pickType = -5, pickNumber = -5;
};

} // namespace

TEST(TypedNumber, IsABase10IntegerOrZero) {
  const struct {
    const char *text;
    int number;
  } cases[] = {{"12", 12}, {"0", 0},    {"-3", -3},         {"abc", 0}, {"ref 1", 0},
               {"3 4", 0}, {"0x1f", 0}, {"99999999999", 0}, {"", 0},    {"017", 17}};
  for (const auto &c : cases) EXPECT_EQ(lumTypedNumber(c.text), c.number) << c.text;
}

TEST_F(TypedPickTest, BoundsFollowTheCountsOfEachKind) {
  open(kCubeMesh);
  const struct {
    int number, drawType, inRange;
  } cases[] = {{1, kVertex, 1},    {8, kVertex, 1},      {9, kVertex, 0},       {0, kVertex, 0},
               {-1, kTriangle, 0}, {4, kTriangle, 1},    {5, kTriangle, 0},     {2, kEdge, 1},
               {3, kEdge, 0},      {2, kTetrahedron, 1}, {3, kTetrahedron, 0},  {1, 8, 0} /* no P2 */,
               {1, kPolygon, 0},   {1, kPolyhedron, 0},  {1, 11, 0} /* none */, {1, 19, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(lumGeoCheckBound(object, c.number, c.drawType), c.inRange) << c.number << " of " << c.drawType;
  EXPECT_EQ(lumGeoCheckBound(nullptr, 1, kVertex), 0);
  // Draw types that cannot be picked by number say so.
  testing::internal::CaptureStdout();
  EXPECT_EQ(lumGeoCheckBound(object, 1, 10), 0);
  EXPECT_EQ(lumGeoCheckBound(object, 1, -1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "geoCheckBound: case not considered type = SceneCenter  \n"
            "geoCheckBound: case not considered type = Unknown  \n");
}

TEST_F(TypedPickTest, ATypedElementNumberPicksItInTheDrawableOfItsReference) {
  open(kCubeMesh);
  const struct {
    const char *text;
    int drawType, ref, position;
    double centre[3];
  } cases[] = {
      {"3", kTriangle, 4, 0, {2.0 / 3, 1.0 / 3, 1}},
      {"4", kTriangle, 2, 1, {1.0 / 3, 2.0 / 3, 1}},
      {"1", kTriangle, 2, 0, {2.0 / 3, 1.0 / 3, 0}},
      {"2", kEdge, 5, 1, {1, 0.5, 0}},
  };
  for (const auto &c : cases) {
    const int before = reportCount();
    typed(c.text, c.drawType);
    EXPECT_EQ(pickNumber, QString(c.text).toInt()) << c.text;
    EXPECT_EQ(pickType, c.drawType) << c.text;
    LumDrawObject *target = drawable(c.drawType, c.ref);
    ASSERT_NE(target, nullptr) << c.text;
    EXPECT_EQ(reportCount(), before + 1) << c.text << ": one report";
    EXPECT_EQ(lastReported(), target) << c.text;
    EXPECT_EQ(target->highlighted, std::vector<int>{c.position}) << c.text;
    EXPECT_EQ(target->pickedElement, c.position) << c.text;
    EXPECT_EQ(target->pickedElements, std::vector<int>{c.position}) << c.text;
    EXPECT_TRUE(target->highlightAll) << c.text;
    EXPECT_EQ(v->pickedObjects.last(), target) << c.text;
    expectPoint(target, c.centre[0], c.centre[1], c.centre[2], c.text);
    // Only the target keeps a highlight.
    for (const LumPickEntry &e : v->pickTable)
      if (e.obj && e.obj != target) {
        EXPECT_TRUE(e.obj->highlighted.empty()) << c.text;
      }
  }
  EXPECT_TRUE(v->renderOptions.EdgeOn) << "an edge pick shows the edges";

  // The same element again keeps its pick and reports once more; a hidden drawable is shown.
  typed("3", kTriangle);
  LumDrawObject *top = drawable(kTriangle, 4);
  top->visible = false;
  v->drawNow(); // a hidden drawable stays in the pick table
  const int picked = v->pickedObjects.size(), before = reportCount();
  typed("3", kTriangle);
  EXPECT_TRUE(top->visible);
  EXPECT_EQ(top->highlighted, std::vector<int>{0});
  EXPECT_EQ(v->pickedObjects.size(), picked);
  EXPECT_EQ(reportCount(), before + 1);
}

TEST_F(TypedPickTest, TypingAVertexTwiceDropsItsHighlight) {
  open(kCubeMesh);
  typed("5", kVertex);
  LumDrawObject *cloud = drawable(kVertex, 7);
  ASSERT_NE(cloud, nullptr) << "the vertex cloud takes the reference of the typed vertex";
  EXPECT_EQ(cloud->highlighted, std::vector<int>{4});
  EXPECT_EQ(cloud->pickedElements, std::vector<int>{4});
  expectPoint(cloud, 0, 0, 1, "vertex 5");
  EXPECT_EQ(lastReported(), cloud);
  EXPECT_FALSE(cloud->highlightAll);
  const int picked = v->pickedObjects.size();

  typed("5", kVertex);
  EXPECT_TRUE(cloud->highlighted.empty());
  EXPECT_EQ(v->pickedObjects.size(), picked - 1);
  EXPECT_EQ(reportCount(), 2) << "the second Return reports again";

  typed("2", kVertex);
  EXPECT_EQ(cloud->highlighted, std::vector<int>{1});
  EXPECT_EQ(cloud->ref, 0);
  expectPoint(cloud, 1, 0, 0, "vertex 2");
}

TEST_F(TypedPickTest, ATetrahedronNumberShowsItsFacesAndPicksOne) {
  open(kCubeMesh);
  typed("2", kTetrahedron);
  LumDrawObject *target = lastReported();
  ASSERT_NE(target, nullptr);
  EXPECT_GE(target->drawType, 69);
  EXPECT_LE(target->drawType, 76);
  EXPECT_EQ(target->ref, 6) << "the faces carry the tetrahedron's reference";
  // The typed pick highlights face 0; the report it triggers adds the tetrahedron's other faces.
  EXPECT_EQ(target->highlighted, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(target->highlightAll);
  EXPECT_EQ(v->pickedObjects.last(), target);
  expectPoint(target, 0.5, 0.75, 0.25, "tetrahedron 2");
  int faces = 0;
  for (LumDrawObject *o : v->customTriangleObjects)
    if (o->ref != -1) faces += o->nbrElements; // the all-references object holds them again
  EXPECT_EQ(faces, 4) << "the faces of the one tetrahedron";
}

TEST_F(TypedPickTest, PolygonsAndPolyhedraArePickedByNumber) {
  open(kPolygonMesh);
  typed("1", kPolygon);
  LumDrawObject *polygon = lastReported();
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->drawType, kPolygon);
  EXPECT_EQ(polygon->ref, 5);
  // The typed pick highlights triangle 0; the report adds the polygon's other triangle.
  EXPECT_EQ(polygon->highlighted, (std::vector<int>{0, 1}));
  expectPoint(polygon, 0.5, 0.5, 0, "polygon 1");

  typed("1", kPolyhedron);
  LumDrawObject *polyhedron = lastReported();
  ASSERT_NE(polyhedron, nullptr);
  EXPECT_EQ(polyhedron->drawType, 81);
  EXPECT_EQ(polyhedron->ref, 3);
  expectPoint(polyhedron, 2.0 / 3, 1.0 / 3, 0, "polyhedron 1: each vertex once");
  EXPECT_EQ(reportCount(), 2);
}

namespace {

// The refusals of a text that is no command and of a list that is none.
std::string notACommand(const std::string &text) {
  return "  %% WARNING: Input: \"" + text +
         "\" is not an entity number (1 or more), \"ref <list>\" or \"ver <vertex>\", nothing picked \n";
}
std::string notAList(const std::string &text) {
  return "  %% WARNING: Input: \"" + text +
         "\" is not a list of integers (digits, blanks, commas and dashes), nothing changed \n";
}
std::string notAVertex(const std::string &text) {
  return "  %% WARNING: Input: \"" + text + "\" is not a vertex number from 1 to 8, nothing picked \n";
}

} // namespace

TEST_F(TypedPickTest, FailuresAreReportedAndPickNothing) {
  open(kCubeMesh);
  BoxCloser box;
  struct Case {
    const char *text;
    int drawType;
    std::string console;
    const char *message;
  } cases[] = {
      {"9", kVertex, "Out Of Bound\nMax Number of Vertex  = 8 \n", "Out Of Bound\nMax Number of Vertex  = 8"},
      {"5", kTriangle, "Out Of Bound\nMax Number of Triangle  = 4 \n",
       "Out Of Bound\nMax Number of Triangle  = 4"},
      {"3", -1, "", "Please select a type of element for picking"},
      // A text that is none of the commands says so.
      {"0", kTriangle, notACommand("0"), ""},
      {"-3", kTriangle, notACommand("-3"), ""},
      {"-5", kVertex, notACommand("-5"), ""},
      {"abc", kTriangle, notACommand("abc"), ""},
      {"nan", kTriangle, notACommand("nan"), ""},
      {"1.5", kTriangle, notACommand("1.5"), ""},
      {"1e3", kVertex, notACommand("1e3"), ""},
      {"", kTriangle, "", ""},
      {"ref", kTriangle, "", ""},
      {"ver", kTriangle, "", ""},
      {"ver 99", kTriangle, "  %% WARNING: Input: vertex 99 is not a number from 1 to 8, nothing picked \n",
       ""},
      {"ver -5", kTriangle, "  %% WARNING: Input: vertex -5 is not a number from 1 to 8, nothing picked \n",
       ""},
      // A list is digits, blanks, commas and dashes: "ref 3/7" once named references 3 to 7, "ver 1.5"
      // vertex 1; what follows "ver" names a vertex, and a text that is none says so.
      {"ref 1.5", kTriangle, notAList("1.5"), ""},
      {"ref 3/7", kTriangle, notAList("3/7"), ""},
      {"ref abc", kTriangle, notAList("abc"), ""},
      {"ver 1.5", kTriangle, notAVertex("1.5"), ""},
      {"ver 1e9", kTriangle, notAVertex("1e9"), ""},
      {"ver x2", kTriangle, notAVertex("x2"), ""},
  };
  for (const Case &c : cases) {
    LumDrawObject *marked = drawable(kTriangle, 3);
    marked->highlightRef = true;
    v->highlightedObjects.append(marked);
    const int picked = v->pickedObjects.size();
    box.arm();
    const std::string console = typed(c.text, c.drawType);
    lumtest::processEvents(100);
    EXPECT_EQ(console, c.console) << c.text;
    EXPECT_EQ(box.text, c.message) << c.text;
    EXPECT_EQ(reportCount(), 0) << c.text;
    EXPECT_EQ(v->pickedObjects.size(), picked) << c.text;
    EXPECT_FALSE(marked->highlightRef) << c.text << ": the highlights are cleared first";
    EXPECT_TRUE(v->highlightedObjects.isEmpty()) << c.text;
  }

  // A bar without a main window reads the number and nothing else.
  QWidget lone;
  pickType = -5;
  testing::internal::CaptureStdout();
  lumValidRegExp(&lone, object, "3", kTriangle, &pickType, &pickNumber);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(pickNumber, 3);
  EXPECT_EQ(pickType, -5);
  // Without a mesh object the pick says so.
  testing::internal::CaptureStdout();
  lumFindElemFromNum(&w->bottomBar, nullptr, kTriangle, 1);
  lumAddVolElemFromNum(&w->bottomBar, nullptr, kTetrahedron, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "findElemFromNum: no object found \naddVolElemFromNum: no object found \n");
  // Only volume kinds are shown as volumes.
  box.arm();
  testing::internal::CaptureStdout();
  lumAddVolElemFromNum(&w->bottomBar, object, kTriangle, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "case not done yet \n");
  EXPECT_EQ(box.text, "The case of Volumes is not implemented yet");
}

TEST_F(TypedPickTest, ReferenceListsHighlightTheirDrawables) {
  open(kCubeMesh);
  const std::string console = typed("ref 2-4", kTriangle);
  EXPECT_EQ(console, " Reference 2 of type Triangle  highlighted in lighe blue \n"
                     " Reference 3 of type Triangle  highlighted in lighe blue \n"
                     " Reference 4 of type Triangle  highlighted in lighe blue \n");
  EXPECT_EQ(pickNumber, 0);
  ASSERT_EQ(v->highlightedObjects.size(), 3);
  for (int ref : {2, 3, 4}) EXPECT_TRUE(drawable(kTriangle, ref)->highlightRef) << ref;
  // The last one carries the mean of every node of the first one's triangles (1 2 4 and 5 8 7).
  LumDrawObject *last = drawable(kTriangle, 4);
  EXPECT_EQ(v->pickedObjects.last(), last);
  expectPoint(last, 0.5, 0.5, 0.5, "ref 2-4");
  EXPECT_EQ(v->pickedEntity, 1);
  EXPECT_EQ(reportCount(), 0) << "a reference list runs no report";

  // Duplicates count once, other kinds and missing references are left alone, and a list longer than the
  // command buffer is cut.
  EXPECT_EQ(typed("ref 3,3 9", kTriangle), " Reference 3 of type Triangle  highlighted in lighe blue \n");
  EXPECT_FALSE(drawable(kTriangle, 2)->highlightRef) << "the next Return clears the highlights";
  EXPECT_EQ(typed("ref 5", kTriangle), "");
  EXPECT_EQ(typed("ref 5", kEdge), "") << "hidden edges are not in the pick table";
  v->renderOptions.EdgeOn = true;
  v->updateEdgeVisibility();
  v->drawNow();
  EXPECT_EQ(typed("ref 5", kEdge), " Reference 5 of type Edge  highlighted in lighe blue \n");
  QString longList = "ref 4";
  while (longList.size() < 4000) longList += ",1000000-1000010";
  EXPECT_EQ(typed(longList, kTriangle), " Reference 4 of type Triangle  highlighted in lighe blue \n");
  // A list too long to make is refused; so is a vertex list, whose first number alone counts.
  EXPECT_EQ(typed("ref 2,1-2000000000", kTriangle),
            "  %% WARNING: Input: 2000000001 numbers typed, at most 1048576 are read: the list is refused, "
            "nothing changed \n");
  EXPECT_TRUE(v->highlightedObjects.isEmpty());
  EXPECT_EQ(typed("ver 4,1-2000000000", kTriangle),
            "  %% WARNING: Input: 2000000001 numbers typed, at most 1048576 are read: the list is refused, "
            "nothing changed \n");
  EXPECT_EQ(reportCount(), 0);
}

TEST_F(TypedPickTest, VertexBallsListTheElementsHoldingTheVertex) {
  open(kCubeMesh);
  const std::string console = typed("ver 4", kTriangle);
  const std::string ballTitle = " Ball of Vertex           4:\n";
  const std::string balls = "  ->  Triangle                 1 : [        1         2         4] \n"
                            "  ->  Triangle                 2 : [        1         4         3] \n";
  ASSERT_NE(console.find(ballTitle), std::string::npos) << console;
  EXPECT_EQ(console.substr(console.find(ballTitle)), ballTitle + balls);
  // The triangles that hold vertex 4 stay highlighted, with the vertex.
  EXPECT_EQ(drawable(kTriangle, 2)->highlighted, std::vector<int>{0});
  EXPECT_EQ(drawable(kTriangle, 3)->highlighted, std::vector<int>{0});
  EXPECT_TRUE(drawable(kTriangle, 4)->highlighted.empty());
  LumDrawObject *cloud = lastReported();
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->drawType, kVertex);
  EXPECT_EQ(cloud->highlighted, std::vector<int>{3});
  EXPECT_EQ(v->pickMode, 1);
  const QString pane = w->terminal.toPlainText();
  EXPECT_TRUE(pane.contains(" Ball of Vertex           4:")) << pane.toStdString();
  EXPECT_TRUE(pane.contains("  ->  Triangle                 2 : [        1         4         3] "));

  // With the tetrahedron kind, every tetrahedron holding vertex 8 is listed with its four nodes.
  const std::string tets = typed("ver 8,2", kTetrahedron);
  const std::string tetBalls =
      " Ball of Vertex           8:\n"
      "  ->  Tetrahedron              1 : [        1         2         4         8] \n"
      "  ->  Tetrahedron              2 : [        1         4         3         8] \n";
  ASSERT_NE(tets.find(" Ball of Vertex"), std::string::npos) << tets;
  EXPECT_EQ(tets.substr(tets.find(" Ball of Vertex")), tetBalls);
  EXPECT_EQ(lastReported()->highlighted, std::vector<int>{7});
}

TEST_F(TypedPickTest, ScreenshotOfATypedPick) {
  open(kCubeMesh);
  w->resizeViewer(480, 360);
  lumtest::processEvents(100);
  typed("3", kTriangle);
  const QImage frame = lumtest::grabFrame(*v);
  ASSERT_FALSE(frame.isNull());
  const std::string path = lumtest::saveFrame(frame, "pick_by_number_triangle.png");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
  const QImage window = w->grab().toImage();
  window.save(QString::fromStdString(lumtest::artifactPath("pick_by_number_window.png")));
}

// Every command with every kind of the Pick combo, on a mesh that lacks some kinds: reports, warnings or
// nothing, never a crash.
TEST_F(TypedPickTest, EveryKindTakesEveryCommand) {
  open(kCubeMesh);
  BoxCloser box;
  for (int drawType : {-1, kVertex, kEdge, kTriangle, 11, kTetrahedron, 18, kPolygon, kPolyhedron})
    for (const char *text : {"1", "ver 3", "ref 0-9", "ref ver 2"}) {
      box.arm();
      typed(text, drawType);
      lumtest::processEvents(100);
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << text << " of " << drawType;
    }
  // The vertex ball of vertex 3 with the vertex kind picks the vertex and lists nothing else.
  const std::string console = typed("ver 3", kVertex);
  EXPECT_EQ(console.substr(console.find(" Ball of Vertex")), " Ball of Vertex           3:\n");
}
