// The plot-over-line panel: its controls, the decimal-comma normalisation, filling a point from the picked
// vertex, and the files it writes, compared with the -plotline tool on the same segment.
#include "file_fixtures.h"
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector4D>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using guitest::console;
using guitest::control;
using guitest::expectSaidInPane;
using guitest::expectWaitShownAsItBegins;
using guitest::LockedFolderRow;
using guitest::SeenWhileWaiting;
using guitest::whileFolderLocked;

namespace {

const char *const kTets = "MeshVersionFormatted 2\nDimension 3\nVertices 5\n0.1 0.2 0.30000000000000004 0\n"
                          "1 0 0 0\n0 1 0 0\n0 0 1 0\n1 1 1 0\nTetrahedra 2\n1 2 3 4 1\n2 3 4 5 2\nEnd\n";
const char *const kField = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n5\n1 1\n0\n1\n2\n3\n4\nEnd\n";

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The unit square of 4 x 4 cells, two triangles each, in the plane (Dimension 2), and the field x + 2 y at
// its vertices.
void writeSquare(const QTemporaryDir &folder) {
  QString mesh = "MeshVersionFormatted 2\nDimension 2\nVertices\n25\n", field;
  for (int j = 0; j <= 4; j++)
    for (int i = 0; i <= 4; i++) {
      mesh += QString("%1 %2 0\n").arg(i / 4.0).arg(j / 4.0);
      field += QString("%1\n").arg(i / 4.0 + j / 2.0);
    }
  mesh += "Triangles\n32\n";
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 4; i++) {
      const int a = 1 + i + 5 * j;
      mesh += QString("%1 %2 %3 1\n%1 %3 %4 1\n").arg(a).arg(a + 1).arg(a + 6).arg(a + 5);
    }
  guitest::writeText(folder, "sq.mesh", (mesh + "End\n").toUtf8().constData());
  guitest::writeText(folder, "sq.sol",
                     ("MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n25\n1 1\n" + field + "End\n")
                         .toUtf8()
                         .constData());
}

class PlotOverLineTest : public guitest::MeshRun {
protected:
  // The windows of the run; the panel of the last one is used.
  virtual int windows() const { return 1; }
  void SetUp() override {
    MeshRun::SetUp();
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    guitest::writeText(folder, "m.sol", kField);
    open(windows(), kTets);
    w = run.back();
    // The mesh again, with its vertex field.
    console([&] { w->viewer->displayMesh("m.mesh", "m.sol", true); });
  }
  void TearDown() override {
    QDir::setCurrent(previous);
    MeshRun::TearDown();
  }
  QLumLineEdit *edit(const char *name) { return control<QLumLineEdit>(w, name); }
  void typePoints(const QStringList &values) {
    const char *names[] = {"plotLineP1XEdi", "plotLineP1YEdi", "plotLineP1ZEdi",
                           "plotLineP2XEdi", "plotLineP2YEdi", "plotLineP2ZEdi"};
    for (int i = 0; i < 6; i++) control<QLumLineEdit>(w->plotLinePanel, names[i])->setText(values[i]);
  }
  void clickExtract() { control<QLumPushButton>(w->plotLinePanel, "plotLineExtractBox")->click(); }
  std::string extract() {
    return console([&] { clickExtract(); });
  }
  QString previous;
  LumMeshViewerWidget *w = nullptr;
};

} // namespace

TEST_F(PlotOverLineTest, ControlsCommaAndFill) {
  EXPECT_EQ(w->plotLinePanel->windowTitle(), "[1] Plot Over Line");
  QLumLineEdit *p1x = w->plotLinePanel->findChild<QLumLineEdit *>("plotLineP1XEdi_1");
  ASSERT_NE(p1x, nullptr);
  EXPECT_EQ(p1x->size(), QSize(75, 15));
  EXPECT_EQ(w->plotLinePanel->findChild<QLumPushButton *>("plotLineP1FillBox:1")->text(),
            "Fill Point 1 with picked");
  // Return in one edit normalises all six.
  typePoints({"0,5", "1", "", "", "2,25", "3"});
  QLumLineEdit *p2y = w->plotLinePanel->findChild<QLumLineEdit *>("plotLineP2YEdi_1");
  console([&] { emit p1x->returnPressed(); });
  EXPECT_EQ(p1x->text(), "0.5");
  EXPECT_EQ(p2y->text(), "2.25");
  // An empty field: warned, nothing computed.
  EXPECT_EQ(extract(), "  %% WARNING: one field (P1 or P2) is empty \n");

  // The picked vertex, to 17 digits; a pick of another kind fills nothing.
  LumDrawObject vertex(0, 0);
  vertex.pickedElement = 0;
  w->viewer->pickedObjects.append(&vertex);
  console([&] { w->plotLinePanel->findChild<QLumPushButton *>("plotLineP1FillBox:1")->click(); });
  EXPECT_EQ(p1x->text(), "0.10000000000000001");
  EXPECT_EQ(p1x->text().toDouble(), 0.1);
  EXPECT_EQ(w->plotLinePanel->findChild<QLumLineEdit *>("plotLineP1ZEdi_1")->text().toDouble(),
            0.30000000000000004);
  bool label = false;
  for (QLabel *l : w->plotLinePanel->findChildren<QLabel *>()) label = label || l->text() == "1";
  EXPECT_TRUE(label);
  LumDrawObject tet(8, 0);
  tet.pickedElement = 1;
  w->viewer->pickedObjects.append(&tet);
  console([&] { w->plotLinePanel->findChild<QLumPushButton *>("plotLineP2FillBox:1")->click(); });
  EXPECT_EQ(w->plotLinePanel->findChild<QLumLineEdit *>("plotLineP2XEdi_1")->text(), "");
  w->viewer->pickedObjects.clear();
  w->plotLinePanel->show();
  lumtest::processEvents(100);
  w->plotLinePanel->grab().save(QString::fromStdString(lumtest::artifactPath("plot_over_line_panel.png")));
}

// The panel writes what the tool writes on the same segment, each row on the segment at its height, with
// Length-P1 growing along it: across a planar square with P2 at a height far above it (1e20 once refused as
// overflowing single precision), through vertices of the square (whose rows once took the square's height),
// then through the tetrahedra.
TEST_F(PlotOverLineTest, ExtractWritesWhatTheToolWrites) {
  writeSquare(folder);
  struct Case {
    const char *mesh, *solution;
    QStringList points;
  };
  const Case cases[] = {
      {"sq.mesh", "sq.sol", {"-1", "0.3", "0", "2", "0.9", "1e13"}},
      {"sq.mesh", "sq.sol", {"0.375", "-0.375", "0", "1", "1.5", "1e20"}},
      {"m.mesh", "m.sol", {"0.05", "0.05", "0.05", "0.9", "0.9", "0.9"}},
  };
  QTemporaryDir other;
  QByteArray edges;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mesh);
    console([&] { w->viewer->displayMesh(c.mesh, c.solution, true); });
    typePoints(c.points);
    const std::string plotted = extract();
    const QByteArray table = readAll(folder.filePath("plotline.dat"));
    ASSERT_FALSE(table.isEmpty()) << plotted;
    edges = readAll(folder.filePath("edges.mesh"));
    EXPECT_FALSE(edges.isEmpty());
    const double x1 = c.points[0].toDouble(), y1 = c.points[1].toDouble(), z1 = c.points[2].toDouble();
    const double dx = c.points[3].toDouble() - x1, dy = c.points[4].toDouble() - y1,
                 dz = c.points[5].toDouble() - z1;
    double previous = 0;
    for (const QByteArray &line : table.split('\n')) {
      const QList<QByteArray> row = line.simplified().split(' ');
      if (row.size() < 5 || line.startsWith('#')) continue;
      const double x = row[1].toDouble(), y = row[2].toDouble(),
                   t = ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy);
      EXPECT_NEAR(((x - x1) * dy - (y - y1) * dx) / std::hypot(dx, dy), 0, 1e-12) << line.constData();
      EXPECT_NEAR(row[3].toDouble(), z1 + t * dz, 1e-9 * std::max(1.0, std::fabs(dz))) << line.constData();
      EXPECT_GE(row[0].toDouble(), previous) << line.constData();
      previous = row[0].toDouble();
    }

    for (const char *file : {c.mesh, c.solution}) {
      QFile::remove(other.filePath(file));
      QFile::copy(folder.filePath(file), other.filePath(file));
    }
    QProcess tool;
    tool.setWorkingDirectory(other.path());
    tool.start(QCoreApplication::applicationDirPath() + "/../app/lumoq4",
               QStringList{"-plotline", "-in", c.mesh, "-p1"} + c.points.mid(0, 3) + QStringList{"-p2"} +
                   c.points.mid(3) + QStringList{"-out", "plotline"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardOutput().constData();
    EXPECT_EQ(readAll(other.filePath("plotline.dat")), table);
    EXPECT_EQ(readAll(other.filePath("edges.mesh")), edges);
  }
  // Both line meshes in version 2, read by Gmsh and meshio where they are installed.
  EXPECT_TRUE(edges.startsWith("MeshVersionFormatted 2\n")) << edges.constData();
  for (const QString &written : {folder.filePath("edges.mesh"), other.filePath("edges.mesh")}) {
    SCOPED_TRACE(written.toStdString());
    if (const PeerRead gmsh = gmshCheck(written.toStdString()); gmsh.ran) {
      EXPECT_EQ(gmsh.code, 0) << gmsh.out;
      EXPECT_EQ(gmsh.out.find("Error"), std::string::npos) << gmsh.out;
    }
    if (const PeerRead meshio = meshioRead(written.toStdString()); meshio.ran) {
      EXPECT_EQ(meshio.code, 0) << meshio.out;
      EXPECT_EQ(meshio.out, "2 [('line', 1)]\n");
    }
  }

  // P1 = P2 is refused with the sampler's message.
  typePoints({"1", "1", "1", "1", "1", "1"});
  const std::string out = extract();
  EXPECT_NE(out.find("P1 and P2 must be two different points"), std::string::npos) << out;
  // A write that fails is reported as a failure.
  QFile::remove(folder.filePath("plotline.dat"));
  ASSERT_TRUE(QDir(folder.path()).mkdir("plotline.dat"));
  typePoints({"0.05", "0.05", "0.05", "0.9", "0.9", "0.9"});
  const std::string failed = extract();
  EXPECT_NE(failed.find("ERROR: plot over line failed"), std::string::npos) << failed;
}

// Each coordinate is one finite number (a decimal comma reads as a point): anything else is refused, naming
// the field and the text, and nothing is written.
TEST_F(PlotOverLineTest, TypedPointsAreOneFiniteNumberOrRefused) {
  const char *const fields[6] = {"P1 X", "P1 Y", "P1 Z", "P2 X", "P2 Y", "P2 Z"};
  for (int i : {0, 5})
    for (const char *typed : {"abc", "1e999", "nan", "0x10", "1.5.5", "2;3"}) {
      QStringList points = {"0.05", "0.05", "0.05", "0.9", "0.9", "0.9"};
      points[i] = typed;
      typePoints(points);
      EXPECT_EQ(extract(), std::string("  %% WARNING: ") + fields[i] + ": \"" + typed +
                               "\" is not a finite number, nothing changed \n");
      EXPECT_FALSE(QFile::exists(folder.filePath("plotline.dat"))) << typed;
      EXPECT_FALSE(QFile::exists(folder.filePath("edges.mesh"))) << typed;
    }
  typePoints({"0,05", "0.05", "0.05", "0.9", "0.9", "0,9"});
  extract();
  EXPECT_TRUE(QFile::exists(folder.filePath("plotline.dat")));
}

// Like the -plotline tool, the panel never writes over the mesh it shows: viewing ./edges.mesh, the run is
// refused with the tool's message and the file stays as it was.
TEST_F(PlotOverLineTest, TheMeshShownIsNeverOverwritten) {
  const QByteArray original = readAll(folder.filePath("m.mesh"));
  ASSERT_TRUE(QFile::copy(folder.filePath("m.mesh"), folder.filePath("edges.mesh")));
  console([&] { w->viewer->displayMesh("edges.mesh", "m.sol", true); });
  typePoints({"0.05", "0.05", "0.05", "0.9", "0.9", "0.9"});
  EXPECT_EQ(extract(), "  ERROR: the output edges.mesh would overwrite the input edges.mesh \n");
  EXPECT_EQ(readAll(folder.filePath("edges.mesh")), original);
  EXPECT_FALSE(QFile::exists(folder.filePath("plotline.dat")));
  // The same mesh shown without its extension is the same file.
  console([&] { w->viewer->displayMesh("edges", "m.sol", true); });
  EXPECT_EQ(extract(), "  ERROR: the output edges.mesh would overwrite the input edges.mesh \n");
  EXPECT_EQ(readAll(folder.filePath("edges.mesh")), original);
}

// What makes the panel write nothing is said in the window's terminal pane as on standard output: a mesh
// without the kinds plot over line samples (curved triangles only), P1 = P2, a segment that crosses no
// element, points so far out that their use overflows single precision (the point farther out is named,
// both when they are as far), ends of a planar mesh at heights whose difference overflows a double, ends so
// far beyond a mesh of size 1e-9 that the line cannot be placed on it.
TEST_F(PlotOverLineTest, WhatWritesNothingIsSaidInTheTerminalPane) {
  writeSquare(folder);
  const char *const curved = "MeshVersionFormatted 2\nDimension 3\nVertices\n9\n0 0 0 0\n1 0 0 0\n1 1 0 0\n"
                             "0 1 0 0\n0.5 0 0 0\n0.5 0.5 0 0\n0 0.5 0 0\n1 0.5 0 0\n0.5 1 0 0\n"
                             "TrianglesP2\n2\n1 2 3 5 8 6 1\n1 3 4 6 9 7 1\nEnd\n";
  guitest::writeText(folder, "p2.mesh", curved);
  guitest::writeText(
      folder, "tiny.mesh",
      "MeshVersionFormatted 2\nDimension 3\nVertices 5\n1e-10 2e-10 3e-10 0\n1e-9 0 0 0\n0 1e-9 0 0\n"
      "0 0 1e-9 0\n1e-9 1e-9 1e-9 0\nTetrahedra 2\n1 2 3 4 1\n2 3 4 5 2\nEnd\n");
  const double x = 1.2345678912345e18, far[3] = {-x, -0.3317 * x, -0.6123 * x};
  QStringList farPoints;
  for (int k = 0; k < 6; k++)
    farPoints << QString::number(k < 3 ? far[k] : std::ldexp(-far[k - 3], -40), 'g', 17);
  struct Case {
    const char *mesh;
    QStringList points;
    std::string said;
  };
  const Case cases[] = {
      {"p2.mesh",
       {"0", "0", "0", "1", "1", "0"},
       "  ERROR: nothing to do: this tool handles only (degree 1) Tetrahedra, or Triangles Quadrilaterals "
       "whose "
       "vertices share one z \n  The mesh has P2-Triangles \n"},
      {"m.mesh",
       {"0.2", "0.2", "0.2", "0.2", "0.2", "0.2"},
       "  ERROR: P1 and P2 must be two different points \n"},
      {"m.mesh",
       {"2", "2", "2", "3", "3", "3"},
       "  ERROR: the segment crosses no element from side to side between P1 and P2: nothing written \n"},
      {"m.mesh",
       {"0.05", "0.05", "0.05", "1e30", "0.9", "0.9"},
       "  %% WARNING: P2 1e+30 0.9 0.9: the segment overflows single precision on the mesh box, nothing "
       "written \n"},
      {"m.mesh",
       {"-1e300", "0.05", "0.05", "0.9", "0.9", "0.9"},
       "  %% WARNING: P1 -1e+300 0.05 0.05: the segment overflows single precision on the mesh box, nothing "
       "written \n"},
      {"m.mesh",
       {"-1e20", "0.5", "0.5", "1e20", "0.5", "0.5"},
       "  %% WARNING: P1 -1e+20 0.5 0.5 and P2 1e+20 0.5 0.5: the segment overflows single precision on the "
       "mesh box, nothing written \n"},
      {"sq.mesh",
       {"0.375", "-0.375", "-1e308", "1", "1.5", "1e308"},
       "  %% WARNING: P1 0.375 -0.375 -1e+308 and P2 1 1.5 1e+308: the heights of P1 and P2 lie too far "
       "apart: their difference overflows a double, nothing written \n"},
      {"tiny.mesh", farPoints,
       "  ERROR: the ends of the line lie too far from the mesh to place the line on it: nothing written \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.said);
    console([&] { w->viewer->displayMesh(c.mesh, "m.sol", true); });
    typePoints(c.points);
    w->terminal.clear();
    EXPECT_NE(extract().find(c.said), std::string::npos);
    EXPECT_EQ(w->terminal.toPlainText().simplified(), QString::fromStdString(c.said).simplified());
    EXPECT_FALSE(QFile::exists(folder.filePath("plotline.dat")));
    EXPECT_FALSE(QFile::exists(folder.filePath("edges.mesh")));
  }
}

// A folder that another process holds locked (here the test, as `flock . sleep 600` would) is said in the
// terminal pane as on standard output: the wait for it, as it begins, under the busy cursor, and, when the
// lock is held past the wait, why nothing was written. A lock let go during the wait leaves the files written
// and the wait said.
TEST_F(PlotOverLineTest, ALockedFolderIsSaidInTheTerminalPane) {
  const std::string waiting = "  %% Folder . is locked by another process: waiting for it (at most 10 s)";
  const LockedFolderRow rows[] = {
      {"held past the wait",
       false,
       {waiting, "  ERROR: folder . is still locked by another process after 10 s: nothing written",
        "  %% ERROR: plot over line failed: \"plotline.dat\" or \"edges.mesh\" not written"}},
      {"let go during the wait", true, {waiting}},
  };
  typePoints({"0.05", "0.05", "0.05", "0.9", "0.9", "0.9"});
  for (const LockedFolderRow &row : rows) {
    SCOPED_TRACE(row.name);
    QFile::remove(folder.filePath("plotline.dat"));
    QFile::remove(folder.filePath("edges.mesh"));
    w->terminal.clear();
    QTest::qWait(100);
    SeenWhileWaiting seen;
    const std::string out =
        whileFolderLocked(folder.path(), row.letGo, &w->terminal, &seen, [&] { clickExtract(); });
    const QString pane = w->terminal.toPlainText();
    expectSaidInPane(out, pane, row.lines);
    expectWaitShownAsItBegins(seen, pane, waiting);
    EXPECT_EQ(pane.contains("ERROR"), !row.letGo) << pane.toStdString();
    EXPECT_EQ(QFile::exists(folder.filePath("plotline.dat")), row.letGo);
    EXPECT_EQ(QFile::exists(folder.filePath("edges.mesh")), row.letGo);
  }
}

// Nothing that changes what the window shows runs while one of its writes waits for a folder that another
// process holds locked (here the test, as `flock . sleep 6` would): not a step of the playing solutions
// player whose time came as the write began, nor a call queued before it. Both run once the write is done;
// the wait is said at once all the same, under the busy cursor. For each write (plot over line, the capping)
// and each change, the window shows after the write the solution it showed at the click.
TEST_F(PlotOverLineTest, NothingChangesWhatIsShownWhileAWriteWaits) {
  guitest::writeText(folder, "m2.sol",
                     "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n5\n1 1\n10\n11\n12\n13\n14\nEnd\n");
  const QByteArray names = (folder.filePath("m.sol") + "\n" + folder.filePath("m2.sol") + "\n").toUtf8();
  const QString list = guitest::writeText(folder, "list.txt", (names + names).constData());
  console([&] {
    w->allSolsPanel->allSolsLoadList(list);
    w->allSolsPanel->setallSolsInterval(1); // 50 ms
  });
  w->viewer->trackball.setPlaneEquation(QVector4D(1, 0, 0, -0.25));
  typePoints({"0.05", "0.05", "0.05", "0.9", "0.9", "0.9"});
  int changes = 0; // the changes that ran
  const QMetaObject::Connection stepped =
      QObject::connect(&w->viewer->playAllTimer, &QTimer::timeout, w, [&] { changes++; });
  const struct {
    const char *name;
    std::string waiting;
    std::function<void()> write;
  } writes[] = {
      {"plot over line", "  %% Folder . is locked by another process: waiting for it (at most 10 s)",
       [&] { clickExtract(); }},
      {"capping",
       "  %% Folder " + folder.path().toStdString() +
           " is locked by another process: waiting for it (at most 10 s)",
       [&] { w->writeCappingMeshFile(folder.filePath("cap")); }},
  };
  const struct {
    const char *name;
    std::function<void()> arm, disarm;
  } rows[] = {
      {"a step of the player, due as the write begins",
       [&] {
         console([&] { w->allSolsPanel->allSolsPlay(); });
         std::this_thread::sleep_for(std::chrono::milliseconds(120));
       },
       [&] { console([&] { w->allSolsPanel->allSolsPlay(); }); }},
      {"a step queued before the write",
       [&] {
         QMetaObject::invokeMethod(
             w->viewer,
             [&] {
               changes++;
               w->allSolsPanel->allSolsNext();
             },
             Qt::QueuedConnection);
       },
       [] {}},
  };
  for (const auto &write : writes)
    for (const auto &row : rows) {
      SCOPED_TRACE(std::string(write.name) + ": " + row.name);
      console([&] { w->allSolsPanel->allSolsGoTo1(); });
      w->terminal.clear();
      QTest::qWait(100);
      const int at = w->viewer->curSolFile;
      const std::string shown = w->viewer->solFileName;
      changes = 0;
      row.arm();
      SeenWhileWaiting seen;
      const std::string out = whileFolderLocked(folder.path(), true, &w->terminal, &seen, write.write);
      EXPECT_EQ(changes, 0) << out;
      EXPECT_EQ(w->viewer->curSolFile, at);
      EXPECT_EQ(w->viewer->solFileName, shown);
      expectWaitShownAsItBegins(seen, w->terminal.toPlainText(), write.waiting);
      for (int k = 0; k < 50 && changes == 0; k++) QTest::qWait(20);
      EXPECT_GT(changes, 0) << "the change runs once the write is done";
      row.disarm();
    }
  QObject::disconnect(stepped);
}

namespace {
class PlotOverLineTwoWindowsTest : public PlotOverLineTest {
protected:
  int windows() const override { return 2; }
};
} // namespace

// The panel of one window never writes over what another window of the run shows: window 1 shows the mesh
// ./edges.mesh, then a solution that ./edges.mesh links to; plot over line in window 2 is refused and the
// files stay.
TEST_F(PlotOverLineTwoWindowsTest, NothingShownByAnotherWindowIsOverwritten) {
  ASSERT_EQ(run.size(), 2u);
  ASSERT_TRUE(QFile::copy(folder.filePath("m.mesh"), folder.filePath("edges.mesh")));
  const QByteArray shownMesh = readAll(folder.filePath("edges.mesh"));
  console([&] { run[0]->viewer->displayMesh("edges.mesh", "m.sol", true); });
  typePoints({"0.05", "0.05", "0.05", "0.9", "0.9", "0.9"});
  EXPECT_EQ(extract(), "  ERROR: the output edges.mesh would overwrite the input edges.mesh \n");
  EXPECT_EQ(readAll(folder.filePath("edges.mesh")), shownMesh);
  EXPECT_FALSE(QFile::exists(folder.filePath("plotline.dat")));

  // A solution shown in window 1, which ./edges.mesh links to.
  ASSERT_TRUE(QFile::copy(folder.filePath("m.sol"), folder.filePath("w1.sol")));
  console([&] { run[0]->viewer->displayMesh("m.mesh", "w1.sol", true); });
  ASSERT_EQ(run[0]->viewer->solFileName, "w1.sol");
  ASSERT_TRUE(QFile::remove(folder.filePath("edges.mesh")));
  ASSERT_TRUE(QFile::link("w1.sol", folder.filePath("edges.mesh")));
  EXPECT_EQ(extract(), "  ERROR: the output edges.mesh would overwrite the input w1.sol \n");
  EXPECT_EQ(readAll(folder.filePath("w1.sol")), QByteArray(kField));
  EXPECT_FALSE(QFile::exists(folder.filePath("plotline.dat")));
}
