// The specific panel's "Save visible elements mesh" buttons: their dialog, the file they write, what they
// print, and failures.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "lummsh/io/mesh_io.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

using guitest::answerFileDialog;
using guitest::closeQuietly;
using guitest::console;
using guitest::DialogSeen;
using guitest::GuiTest;
using guitest::openRun;
using guitest::writeText;

namespace {

// Two triangles of references 1 and 2 sharing no vertex.
const char *const TwoTriangles =
    "MeshVersionFormatted 2\nDimension 3\nVertices 6\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
    "5 5 0 0\n6 5 0 0\n5 6 0 0\nTriangles 2\n1 2 3 1\n4 5 6 2\nEnd\n";

// Vertex and triangle counts of a mesh file, -1 each when it cannot be read.
std::pair<int, int> countsInFile(const QString &path) {
  // Opens the file through a fresh interface, which is freed on every path. Both counts stay -1 if
  // the open fails.
  LumObject *object = nullptr;
  LumStatus status{};
  lum_NewInterface(&object);
  std::pair<int, int> counts(-1, -1);
  if (lum_OpenMesh(object, path.toUtf8().constData(), &status) == LUM_SUCCESS)
    counts = {object->Ver.nbr, object->Tri.nbr};
  lum_FreeInterface(&object);
  return counts;
}

// Each test gets one window showing two triangles that share no vertex, loaded from a temporary
// folder with console output swallowed. The object found by findObject(7, 1) is hidden, which
// leaves one triangle visible.
class SaveVisible : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    run = openRun(1);
    w = run[0];
    const QString mesh = writeText(folder, "two.mesh", TwoTriangles);
    console([&] { w->openMeshFile(mesh); });
    // Stops the test before the null object would be dereferenced.
    ASSERT_NE(w->viewer->findObject(7, 1), nullptr);
    w->viewer->findObject(7, 1)->visible = false;
  }
  // Closing the window here runs before the temporary folder, a member, removes itself.
  void TearDown() override { closeQuietly(run); }
  QTemporaryDir folder;
  std::vector<LumMeshViewerWidget *> run;
  LumMeshViewerWidget *w = nullptr;
};

TEST_F(SaveVisible, EachButtonWritesTheVisibleElementsUnderTheCompletedName) {
  const std::string dir = folder.path().toStdString() + "/";
  const struct {
    bool clean;
    const char *name, *file;
    std::pair<int, int> counts;
  } cases[] = {{false, "all", "all.meshb", {6, 1}},
               {true, "clean", "clean.meshb", {3, 1}},
               {true, "ascii.mesh", "ascii.mesh", {3, 1}}};
  for (const auto &c : cases) {
    int result = -1;
    const std::string out =
        console([&] { result = w->writeVisibleElementsFile(folder.filePath(c.name), c.clean); });
    EXPECT_EQ(result, LUM_SUCCESS) << c.name;
    EXPECT_NE(out.find("  %% Mesh written in " + dir + c.file + "\n"), std::string::npos) << out;
    EXPECT_EQ(countsInFile(folder.filePath(c.file)), c.counts) << c.name;
  }
  // The displayed mesh keeps its elements and vertices.
  EXPECT_EQ(w->viewer->mesh->Ver.nbr, 6);
  EXPECT_EQ(w->viewer->mesh->Tri.nbr, 2);
  // A cancelled dialog writes nothing.
  EXPECT_EQ(console([&] { EXPECT_EQ(w->writeVisibleElementsFile("", true), LUM_FAILURE); }), "");
}

TEST_F(SaveVisible, FailedWriteSaysWhyAndIsNotASuccess) {
  // The folder doesn't exist, so the write fails with error 2 whether or not clean is set.
  const QString missing = folder.filePath("no/such/folder/out");
  for (bool clean : {false, true}) {
    const std::string out =
        console([&] { EXPECT_EQ(w->writeVisibleElementsFile(missing, clean), LUM_FAILURE); });
    EXPECT_NE(out.find("\n lum_WriteMesh failed error   2 : "), std::string::npos) << out;
    EXPECT_EQ(out.find("written in"), std::string::npos) << out;
  }
  const std::string out = console([&] {
    // An 1100-character name is refused rather than written.
    EXPECT_EQ(w->writeVisibleElementsFile(folder.filePath(QString(1100, 'n')), false), LUM_FAILURE);
  });
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
}

TEST_F(SaveVisible, CleanButtonAsksForAMeshNameAndWritesIt) {
  DialogSeen seen;
  // The next file dialog is recorded in seen and answered with the given path, accepted.
  answerFileDialog(&seen, folder.filePath("chosen"), true);
  const std::string out =
      console([&] { guitest::control<QLumPushButton>(w, "saveVisibleElementsCleanBox")->click(); });
  EXPECT_EQ(seen.title, "Choose an output mesh name");
  EXPECT_EQ(seen.directory, QDir::currentPath());
  EXPECT_EQ(seen.filters, QStringList({"RMF Mesh (*.meshb *.mesh)", "All Files (*.*)"}));
  EXPECT_TRUE(seen.qtDialog);
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
  EXPECT_EQ(countsInFile(folder.filePath("chosen.meshb")), std::make_pair(3, 1)) << out;

  // This time the dialog is cancelled, so the non-clean button prints nothing and writes no file.
  answerFileDialog(&seen, folder.filePath("cancelled"), false);
  EXPECT_EQ(console([&] { guitest::control<QLumPushButton>(w, "saveVisibleElementsBox")->click(); }), "");
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("cancelled.meshb")));
}

} // namespace
