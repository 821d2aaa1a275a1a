// The solution filter panel: which elements and vertices a typed range selects, with fields at vertices or
// per element, the listings, the highlighted vertices, the display box, and the filtered copy written to a
// file and read back.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/solution_filter_panel.h"
#include "gui_fixtures.h"

#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "render/buffer_object.h"
#include "render/draw_types.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using guitest::console;
using guitest::control;
using guitest::MeshRun;

namespace {

// Three separate tetrahedra (vertices 1-4, 5-8, 9-12) and one triangle on the first.
const char *const kTets = "MeshVersionFormatted 2\nDimension 3\nVertices 12\n"
                          "0 0 0 1\n1 0 0 1\n0 1 0 1\n0 0 1 1\n2 0 0 1\n3 0 0 1\n2 1 0 1\n2 0 1 1\n"
                          "4 0 0 1\n5 0 0 1\n4 1 0 1\n4 0 1 1\n"
                          "Tetrahedra 3\n1 2 3 4 1\n5 6 7 8 2\n9 10 11 12 3\nTriangles 1\n1 2 3 4\nEnd\n";
// At the vertices, for the range [1, 2]: the first tetrahedron runs from 0 to 3 (across the range, both ends
// outside), the second from exactly 1 to 6, the third lies above. Vertices 5 (1) and 6 (1.5) are in range.
// Per element: only the first tetrahedron is in range.
const char *const kTetFields = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n12\n1 1\n"
                               "0\n3\n0.5\n2.5\n1\n1.5\n5\n6\n7\n8\n9\n10\n"
                               "SolAtTetrahedra\n3\n1 1\n1.5\n0\n5\nEnd\n";
const char *const kSurface = "MeshVersionFormatted 2\nDimension 3\nVertices 4\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
                             "1 1 0 0\nTriangles 2\n1 2 3 1\n2 4 3 1\nEnd\n";
const char *const kSurfaceField =
    "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n0\n1.25\n3\n2\nEnd\n";

// The numbers of the listed elements or vertices (the field after the name, or after "Vertex").
std::vector<int> listed(const std::string &out, const char *prefix, size_t numberAt) {
  std::vector<int> numbers;
  for (const std::string &line : guitest::linesStarting(out, prefix))
    numbers.push_back(std::stoi(line.substr(numberAt, 9)));
  return numbers;
}
std::vector<int> listedElements(const std::string &out) {
  return listed(out, " Element ", 9 + 16 + 1);
}
std::vector<int> listedVertices(const std::string &out) {
  return listed(out, " Vertex ", 8);
}

class SolutionFilterTest : public MeshRun {
protected:
  void openWithFields(int count, const char *mesh, const char *fields) {
    open(count, mesh);
    const QString sol = guitest::writeText(folder, "m.sol", fields);
    for (LumMeshViewerWidget *w : run) {
      console([&] { w->openSolutionFile(sol); });
      w->viewer->curSol = 1;
    }
  }
  LumMeshViewerWidget *w() const { return run[0]; }
  LumMeshViewer *v() const { return run[0]->viewer; }
  LumSolutionFilterPanel *panel() const { return run[0]->panel<LumSolutionFilterPanel>(); }
  void type(const char *name, const QString &text) { control<QLumLineEdit>(w(), name)->setText(text); }
  QString text(const char *name) { return control<QLumLineEdit>(w(), name)->text(); }
  std::string click(const char *name) {
    return console([&] { control<QLumPushButton>(w(), name)->click(); });
  }
  bool hasLabel(const QString &text) const {
    for (QLabel *l : panel()->findChildren<QLabel *>())
      if (l->text() == text) return true;
    return false;
  }
  // The drawables of the highlighted vertices in the scene.
  int highlightObjects() const { return v()->objects.value(LUM_DRAW_CUSTOM_VERTEX).size(); }
  // The points uploaded for the highlight.
  int highlightPoints() const {
    const QList<LumDrawObject *> objects = v()->objects.value(LUM_DRAW_CUSTOM_VERTEX).values();
    const LumBufferObject *buffer =
        objects.isEmpty() ? nullptr : v()->buffers.value(objects.first(), nullptr);
    return buffer ? buffer->nbrVertices : -1;
  }
  // The pixels of a frame in the highlight's colour.
  int highlightPixels() {
    QImage frame;
    console([&] { frame = lumtest::grabFrame(*v()); });
    int count = 0;
    for (int y = 0; y < frame.height(); y++)
      for (int x = 0; x < frame.width(); x++)
        count += lumtest::colorNear(frame.pixelColor(x, y), 0.46, 0.0, 0.78, 6) ? 1 : 0;
    return count;
  }
};

} // namespace

TEST_F(SolutionFilterTest, RangeSelectsByElementAndVertexExtrema) {
  openWithFields(1, kTets, kTetFields);
  EXPECT_EQ(panel()->windowTitle(), "[1] Solution");
  EXPECT_FALSE(control<QLumLineEdit>(w(), "solMin")->isEnabled());
  std::string out = click("solMinMaxBox");
  EXPECT_NE(out.find("  Extrema Solution 1 : [0, 10]"), std::string::npos) << out;
  EXPECT_EQ(v()->renderOptions.SolOn, 1);
  for (const char *edit : {"solMin", "solMax", "soln", "solnver"})
    EXPECT_TRUE(control<QLumLineEdit>(w(), edit)->isEnabled()) << edit;
  EXPECT_EQ(text("solMin"), "0");
  EXPECT_EQ(text("solMax"), "10");

  // Field at the vertices: the tetrahedron across the whole range is left out, the one starting at min is in.
  type("solMin", "1");
  type("solMax", "2");
  out = click("solFilBox");
  EXPECT_EQ(listedElements(out), std::vector<int>{2}) << out;
  EXPECT_NE(out.find(" Element     Tetrahedron          2    ->    Solution 1 extrema: [  1.0000000e+00   "
                     "6.0000000e+00] \n"),
            std::string::npos)
      << out;
  EXPECT_EQ(listedVertices(out), (std::vector<int>{5, 6})) << out;
  EXPECT_NE(out.find("  1 elements whose solution is between [1, 2]\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Here are 10 vertices whose solution is between  [ 1 , 2 ] \n"), std::string::npos)
      << out;
  EXPECT_TRUE(hasLabel("Solution:   1 elements whose solution is between [ 1 , 2 ]"));
  EXPECT_TRUE(hasLabel("Solution:   2 vertices whose solution is between [ 1 , 2 ]"));

  // Field per element: the elements follow it, the vertices still follow the vertex field.
  v()->curSol = 2;
  type("soln", "1,5");
  out = click("solFilBox");
  EXPECT_EQ(listedElements(out), std::vector<int>{1}) << out;
  EXPECT_NE(out.find(" Here are 1 elements"), std::string::npos) << out;
  EXPECT_EQ(listedVertices(out), (std::vector<int>{5, 6})) << out;

  // No current field: no element is selected.
  v()->curSol = 0;
  out = click("solFilBox");
  EXPECT_NE(out.find("  0 elements whose solution"), std::string::npos) << out;
}

TEST_F(SolutionFilterTest, SurfaceMeshFiltersVerticesOnly) {
  openWithFields(1, kSurface, kSurfaceField);
  type("solMin", "1");
  type("solMax", "2,5");
  const std::string out = click("solFilBox");
  EXPECT_NE(out.find("  0 elements whose solution is between [1, 2.5]\n"), std::string::npos) << out;
  EXPECT_TRUE(listedElements(out).empty()) << out;
  EXPECT_EQ(listedVertices(out), (std::vector<int>{2, 4})) << out;
}

// The extrema written into the range edits read back as the extrema: filtering right after them selects
// every vertex, those holding the extrema included, whatever their digits.
TEST_F(SolutionFilterTest, TheExtremaWrittenIntoTheRangeSelectEveryVertex) {
  const struct {
    const char *field;
    std::vector<int> vertices;
  } fields[] = {
      {"MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n1.2345651\n1.5\n2\n2.3456749\nEnd\n",
       {1, 2, 3, 4}},
      {"MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 "
       "1\n-2.3456749e20\n-1\n-0.5\n-0.12345651\nEnd\n",
       {1, 2, 3, 4}},
  };
  for (const auto &f : fields) {
    SCOPED_TRACE(f.field);
    openWithFields(1, kSurface, f.field);
    click("solMinMaxBox");
    type("solnver", "10");
    const std::string out = click("solFilBox");
    EXPECT_EQ(listedVertices(out), f.vertices) << out;
    guitest::closeQuietly(run);
    run.clear();
  }
}

TEST_F(SolutionFilterTest, VertexFieldOfTheWrongSizeCountsAsAbsent) {
  openWithFields(1, kTets, kTetFields);
  // The field claims fewer vertices than the mesh has: its values are not read.
  LumSolution *field = v()->mesh->Ver.sol;
  ASSERT_NE(field, nullptr);
  field->nbrEnt = 6;
  type("solMin", "1");
  type("solMax", "2");
  const std::string out = click("solFilBox");
  EXPECT_NE(out.find("error\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  0 elements whose solution"), std::string::npos) << out;
  EXPECT_NE(out.find("  0 vertices whose solution"), std::string::npos) << out;
  field->nbrEnt = 12;
}

TEST_F(SolutionFilterTest, ShowReplacesTheHighlightAndTheBoxFollowsTheViewer) {
  openWithFields(2, kTets, kTetFields);
  w()->resizeViewer(480, 360);
  lumtest::processEvents(100);
  // The view holds every tetrahedron, not only the triangle.
  const double all[6] = {0, 5, 0, 1, 0, 1};
  v()->initBoundingBox(all);
  v()->setBoundingBox(all);
  type("solMin", "1");
  type("solMax", "2");
  click("solShowBox");
  EXPECT_EQ(highlightObjects(), 1);
  EXPECT_FALSE(v()->customTriangleObjects.isEmpty()) << "faces of the selected tetrahedron";
  click("solShowBox");
  EXPECT_EQ(highlightObjects(), 1) << "replaced, not added";
  EXPECT_EQ(highlightPoints(), 2);
  QImage frame;
  console([&] { frame = lumtest::grabFrame(*v()); });
  ASSERT_FALSE(frame.isNull());
  lumtest::saveFrame(frame, "solution_filter_show.png");
  EXPECT_GT(highlightPixels(), 20);
  v()->renderOptions.PntSolFilOn = false;
  EXPECT_EQ(highlightPixels(), 0) << "drawn only while the box is checked";
  v()->renderOptions.PntSolFilOn = true;
  // No vertex in range: the highlight is an empty drawable, not every vertex.
  type("solMin", "100");
  type("solMax", "200");
  const std::string out = click("solShowBox");
  EXPECT_NE(out.find("  0 vertices"), std::string::npos) << out;
  EXPECT_EQ(highlightObjects(), 1);
  EXPECT_LE(highlightPoints(), 0);
  EXPECT_EQ(highlightPixels(), 0);

  // The display box: its slot sets the option here and in the linked window; an unknown state warns.
  QLumCheckBox *box = control<QLumCheckBox>(w(), "VerSolFilOnBox");
  console([&] { box->setCheckState(Qt::Checked); });
  console([&] { box->setCheckState(Qt::Unchecked); });
  EXPECT_FALSE(v()->renderOptions.PntSolFilOn);
  EXPECT_FALSE(run[1]->viewer->renderOptions.PntSolFilOn) << "propagated";
  EXPECT_EQ(console([&] { panel()->setPntSolFilOn(1); }), "%Warning: Menu: unknown check box status: 1 \n");
  // The refresh writes the option into the box without running its slot (the linked window keeps its own).
  v()->renderOptions.PntSolFilOn = true;
  console([&] { w()->updateWidgetSol(); });
  EXPECT_EQ(box->checkState(), Qt::Checked);
  EXPECT_FALSE(run[1]->viewer->renderOptions.PntSolFilOn);

  console([&] { w()->filterSolAct->trigger(); });
  type("solMin", "1");
  type("solMax", "2");
  click("solFilBox");
  lumtest::processEvents(100);
  panel()->grab().save(QString::fromStdString(lumtest::artifactPath("solution_filter_panel.png")));
}

TEST_F(SolutionFilterTest, WrittenCopyHoldsTheSelectedElementsAndVertices) {
  openWithFields(1, kTets, kTetFields);
  type("solMin", "1");
  type("solMax", "2");
  // The name gets ".meshb"; the console shows the vertex listing but no element listing.
  const QString base = folder.filePath("filtered");
  std::string out = console([&] { EXPECT_EQ(panel()->writeFilteredMesh(base), LUM_SUCCESS); });
  EXPECT_TRUE(listedElements(out).empty()) << out;
  EXPECT_EQ(listedVertices(out), (std::vector<int>{5, 6})) << out;
  EXPECT_NE(out.find("  %% Mesh written in "), std::string::npos) << out;
  ASSERT_TRUE(QFile::exists(base + ".meshb"));
  // The viewer's mesh is unchanged.
  EXPECT_EQ(v()->mesh->Tet.nbr, 3);

  LumObject *raw = nullptr;
  ASSERT_EQ(lum_NewInterface(&raw), LUM_SUCCESS);
  const LumObjectPtr back(raw);
  LumStatus status{};
  ASSERT_EQ(lum_OpenMesh(back.get(), (base + ".meshb").toUtf8().constData(), &status), LUM_SUCCESS)
      << status.message;
  EXPECT_EQ(back->Ver.nbr, 12);
  ASSERT_EQ(back->Tet.nbr, 1);
  EXPECT_EQ(std::vector<int>(back->Tet.nod + 4, back->Tet.nod + 8), (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(back->Tet.ref[1], 2);
  ASSERT_EQ(back->Cor.nbr, 2);
  EXPECT_EQ(std::vector<int>(back->Cor.nod + 1, back->Cor.nod + 3), (std::vector<int>{5, 6}));
  // The boundary rebuilt around the kept tetrahedron, on its vertices only.
  ASSERT_EQ(back->Tri.nbr, 4);
  for (int i = 3; i < 15; i++) EXPECT_TRUE(back->Tri.nod[i] >= 5 && back->Tri.nod[i] <= 8) << i;

  // An outside reader, where it is installed, sees the same linear mesh.
  const QString ascii = folder.filePath("filtered.mesh");
  console([&] { EXPECT_EQ(panel()->writeFilteredMesh(ascii), LUM_SUCCESS); });
  if (QProcess::execute("/usr/bin/python3", {"-c", "import meshio"}) != 0) return;
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import sys, meshio\nm = meshio.read(sys.argv[1])\n"
                "print(len(m.points), m.cells_dict['tetra'].tolist(), len(m.cells_dict['triangle']))",
                ascii});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(), "12 [[4, 5, 6, 7]] 4")
      << python.readAllStandardError().toStdString();
}

TEST_F(SolutionFilterTest, EmptyRangeOrFailedWriteWritesNothing) {
  openWithFields(1, kTets, kTetFields);
  type("solMin", "2");
  type("solMax", "1");
  const QString name = folder.filePath("empty.meshb");
  std::string out = console([&] { EXPECT_EQ(panel()->writeFilteredMesh(name), LUM_FAILURE); });
  EXPECT_EQ(out, "#ERROR min given 2 is greater than max given 1 \n");
  EXPECT_FALSE(QFile::exists(name));

  type("solMin", "1");
  type("solMax", "2");
  // No memory for the copy's corners: the copy is left as it was and nothing is reported as written.
  LumObject *raw = nullptr;
  ASSERT_EQ(lum_NewInterface(&raw), LUM_SUCCESS);
  const LumObjectPtr copy(raw);
  ASSERT_EQ(lum_CopyLumObject(v()->mesh, copy.get(), LUM_COPY_WITHOUT_SURFACE), LUM_SUCCESS);
  lum_FailAllocationAfter(1);
  out = console([&] { EXPECT_FALSE(panel()->filterSol(false, copy.get())); });
  lum_FailAllocationAfter(0);
  EXPECT_EQ(out, "  ## ERROR: no memory for the corners of 12 vertices\n");
  EXPECT_EQ(copy->Tet.nbr, 3);

  const QString unwritable = folder.filePath("no/such/folder/out.meshb");
  out = console([&] { EXPECT_EQ(panel()->writeFilteredMesh(unwritable), LUM_FAILURE); });
  EXPECT_NE(out.find(" lum_WriteMesh failed error "), std::string::npos) << out;
  EXPECT_EQ(out.find("Mesh written"), std::string::npos) << out;
  EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(SolutionFilterTest, WriteButtonAsksForTheNameInTheMeshDialog) {
  openWithFields(1, kTets, kTetFields);
  type("solMin", "1");
  type("solMax", "2");
  guitest::DialogSeen seen;
  guitest::answerFileDialog(&seen, folder.filePath("chosen"), true);
  click("genFilSolMeshBox");
  EXPECT_EQ(seen.title, "Choose an output mesh name");
  EXPECT_TRUE(seen.qtDialog);
  EXPECT_TRUE(QFile::exists(folder.filePath("chosen.meshb")));
}

TEST_F(SolutionFilterTest, CurvedTetrahedraKeptAreThoseWithANodeValueInRange) {
  QFile fixture(QString(LUM_TEST_DATA) + "/gui/curved_tets.mesh");
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  open(1, fixture.readAll().constData());
  // A field x + 2 y at the vertices.
  const LumObject *mesh = v()->mesh;
  const int nv = mesh->Ver.nbr;
  QString sol = QString("MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n%1\n1 1\n").arg(nv);
  std::vector<double> value(nv + 1);
  for (int i = 1; i <= nv; i++) {
    value[i] = mesh->crdVer[3 * i] + 2 * mesh->crdVer[3 * i + 1];
    sol += QString::number(value[i], 'g', 17) + "\n";
  }
  sol += "End\n";
  const QString solPath = guitest::writeText(folder, "curved.sol", sol.toUtf8().constData());
  console([&] { w()->openSolutionFile(solPath); });
  v()->curSol = 1;
  click("solMinMaxBox");
  const double lo = v()->solMin, hi = v()->solMax;
  const double min = lo + 0.3 * (hi - lo), max = lo + 0.45 * (hi - lo);
  type("solMin", QString::number(min, 'g', 17));
  type("solMax", QString::number(max, 'g', 17));
  type("soln", "1000");

  // The elements whose smallest or largest node value (in single precision) lies in the band.
  const double bandLo = min - std::fabs(min) * 1e-6, bandHi = max + std::fabs(max) * 1e-6;
  auto inBand = [&](double x) { return x >= bandLo && x <= bandHi; };
  std::vector<int> expected;
  const int k = 10;
  for (int e = 1; e <= mesh->TetP2.nbr; e++) {
    float a = INFINITY, b = -INFINITY;
    for (int j = 0; j < k; j++) {
      const float x = static_cast<float>(value[mesh->TetP2.nod[e * k + j]]);
      a = std::min(a, x);
      b = std::max(b, x);
    }
    if (inBand(a) || inBand(b)) expected.push_back(e);
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_LT(expected.size(), static_cast<size_t>(mesh->TetP2.nbr));
  const std::string out = click("solFilBox");
  EXPECT_EQ(listedElements(out), expected) << out;
  for (const std::string &line : guitest::linesStarting(out, " Element "))
    EXPECT_NE(line.find("TetrahedronP2 "), std::string::npos);

  // The copy keeps those elements, in order, with their nodes.
  const QString name = folder.filePath("curved_filtered.meshb");
  console([&] { EXPECT_EQ(panel()->writeFilteredMesh(name), LUM_SUCCESS); });
  LumObject *raw = nullptr;
  ASSERT_EQ(lum_NewInterface(&raw), LUM_SUCCESS);
  const LumObjectPtr back(raw);
  LumStatus status{};
  ASSERT_EQ(lum_OpenMesh(back.get(), name.toUtf8().constData(), &status), LUM_SUCCESS) << status.message;
  ASSERT_EQ(back->TetP2.nbr, static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); i++)
    EXPECT_EQ(std::vector<int>(back->TetP2.nod + (i + 1) * k, back->TetP2.nod + (i + 2) * k),
              std::vector<int>(mesh->TetP2.nod + expected[i] * k, mesh->TetP2.nod + (expected[i] + 1) * k))
        << i;
  int corners = 0;
  for (int i = 1; i <= nv; i++) corners += inBand(static_cast<float>(value[i])) ? 1 : 0;
  EXPECT_EQ(back->Cor.nbr, corners);
  EXPECT_GT(back->TriP2.nbr, 0);
}
