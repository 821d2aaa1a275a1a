// The file dialogs, the recent-file list and drag and drop of the main window.
#include "gl_test_harness.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "lummsh/io/mesh_io.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <vector>

using guitest::answerFileDialog;
using guitest::console;
using guitest::DialogSeen;
using guitest::expectSaidInPane;
using guitest::expectWaitShownAsItBegins;
using guitest::GuiTest;
using guitest::LockedFolderRow;
using guitest::SeenWhileWaiting;
using guitest::whileFolderLocked;
using guitest::writeText;
using W = LumMeshViewerWidget;

namespace {

const char *const TriangleMesh =
    "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
    "Triangles 1\n1 2 3 7\nEnd\n";
const char *const TetrahedronMesh = "MeshVersionFormatted 2\nDimension 3\nVertices 4\n0 0 0 0\n1 0 0 0\n"
                                    "0 1 0 0\n0 0 1 0\nTetrahedra 1\n1 2 3 4 5\nEnd\n";
// One scalar field at the vertices of either mesh (the tetrahedron's fourth value is read with it).
const char *const VertexField3 = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n3\n1 1\n0\n1\n2\nEnd\n";
const char *const VertexField4 =
    "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n0\n1\n2\n3\nEnd\n";

// One window of its own run, closed (never deleted) by the destructor, as the program does.
struct Window {
  // Owned by no one here: the destructor only closes the widget, so whatever the widget does on
  // close decides its fate.
  W *w;
  // Standard output is captured around the construction and the captured text is thrown away, so
  // the window's startup lines never reach the test log.
  Window() {
    testing::internal::CaptureStdout();
    w = new W(lumtest::surfaceFormat(0), 1, 1);
    testing::internal::GetCapturedStdout();
  }
  // Closing is captured too, so whatever the widget prints on close stays out of the log.
  ~Window() {
    testing::internal::CaptureStdout();
    w->close();
    testing::internal::GetCapturedStdout();
  }
  // Lets a test write `window->member` as if it held the widget pointer itself.
  W *operator->() const { return w; }
  // Opens a mesh, and a solution when one is given, without a word on the console.
  void open(const QString &mesh, const QString &field = QString()) {
    testing::internal::CaptureStdout();
    w->openMeshFile(mesh);
    if (!field.isEmpty()) w->openSolutionFile(field);
    testing::internal::GetCapturedStdout();
  }
};

// Returns -1 when no mesh is loaded, so a missing mesh can be told apart from a mesh with no
// vertices.
int vertexCount(W *w) {
  return w->viewer->mesh ? w->viewer->mesh->Ver.nbr : -1;
}

// The number of entities of `kind` in the mesh file `path`, -1 when it cannot be read.
int entitiesInFile(const QString &path, int kind) {
  // A fresh interface is made for each call and freed on both paths, whether or not the open
  // succeeds. The count keeps -1 only when the open fails.
  LumObject *object = nullptr;
  LumStatus status{};
  lum_NewInterface(&object);
  int count = -1;
  if (lum_OpenMesh(object, path.toUtf8().constData(), &status) == LUM_SUCCESS)
    lum_GetNumberOfEntities(object, kind, &count, &status);
  lum_FreeInterface(&object);
  return count;
}

// Reads the same settings key that the tests seed directly, so it shows what the widget stored.
QStringList storedRecentFiles() {
  return QSettings().value("recentFileList").toStringList();
}

// Only visible actions are taken, since the slots past the end of the stored list stay hidden.
// Each text is "&" followed by the bare file name.
QStringList visibleRecentTexts(W *w) {
  QStringList texts;
  for (QAction *a : w->recentFileActs)
    if (a->isVisible()) texts << a->text();
  return texts;
}

// The event is sent synchronously, so the widget has handled the drop by the time this returns.
// The mime data stays owned by the caller.
void drop(W *w, QMimeData *data) {
  QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

} // namespace

// Each push moves the path to the front and drops an earlier copy of it. Pushing a, b, a gives
// [a], then [b, a], then [a, b].
TEST(RecentFileList, NewestFirstWithoutDuplicatesAndAtMostThirty) {
  QStringList list;
  for (const char *path : {"a", "b", "a"}) list = W::pushRecentFile(list, path);
  EXPECT_EQ(list, QStringList({"a", "b"}));
  // The match is exact, so "b" leaves "B" in place and goes in front of both: three entries.
  EXPECT_EQ(W::pushRecentFile({"a", "B"}, "b"), QStringList({"b", "a", "B"})) << "exact, case-sensitive";

  QStringList full;
  // f0 to f29 fill the list, so the next push must drop one.
  for (int i = 0; i < 30; ++i) full << QString("f%1").arg(i);
  const QStringList pushed = W::pushRecentFile(full, "new");
  ASSERT_EQ(pushed.size(), W::MaxRecentFiles);
  EXPECT_EQ(pushed.first(), "new");
  // "new" in front makes thirty-one entries. Trimming to thirty drops f29 from the end and leaves
  // f28 last.
  EXPECT_EQ(pushed.last(), "f28") << "the oldest entry goes";
  EXPECT_EQ(W::pushRecentFile(full, "f12").size(), W::MaxRecentFiles) << "moving an entry drops nothing";
}

// The first window lives in its own scope, so it is closed before the second is built. The second
// then sees only what the settings hold.
TEST_F(GuiTest, RecentFilesAreSharedThroughTheSettingsAcrossWindows) {
  {
    Window first;
    for (const char *path : {"/data/a.meshb", "/data/b.meshb", "/data/a.meshb"})
      first->setCurrentFile(QString(path));
    // The repeated a.meshb moved to the front rather than being stored twice.
    EXPECT_EQ(storedRecentFiles(), QStringList({"/data/a.meshb", "/data/b.meshb"}));
    EXPECT_EQ(first->currentFile, "/data/a.meshb");
    EXPECT_EQ(first->windowFilePath(), "/data/a.meshb");
    EXPECT_EQ(visibleRecentTexts(first.w), QStringList({"&a.meshb", "&b.meshb"}));
    EXPECT_EQ(first->recentFileActs[1]->data().toString(), "/data/b.meshb");

    // The viewer's form: a bare name is taken from the current folder, a name with a folder as it is.
    first->setCurrentFile("wing.meshb");
    // A bare name gets the process's current folder put in front of it.
    EXPECT_EQ(first->currentFile, QDir::currentPath() + "/wing.meshb");
    first->setCurrentFile("runs/c.mesh");
    EXPECT_EQ(first->currentFile, "runs/c.mesh");
  }
  // Forty entries are written straight into the settings, past the limit, to check that a new
  // window shows only the first thirty.
  QStringList many;
  for (int i = 0; i < 40; ++i) many << QString("/gone/m%1.meshb").arg(i);
  QSettings().setValue("recentFileList", many);
  Window second;
  const QStringList texts = visibleRecentTexts(second.w);
  ASSERT_EQ(texts.size(), W::MaxRecentFiles) << "a new window shows the stored list, at most thirty";
  EXPECT_EQ(texts.first(), "&m0.meshb");
  EXPECT_EQ(texts.last(), "&m29.meshb");
}

// The stored list is seeded as [x.meshb, tri.mesh], so slot 1 holds the readable mesh before any
// trigger.
TEST_F(GuiTest, RecentFileActionOpensItsMeshAndMovesItFirst) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  QSettings().setValue("recentFileList", QStringList({"/elsewhere/x.meshb", mesh}));
  Window w;
  ASSERT_TRUE(w->recentFileActs[1]->isVisible());
  const std::string out = console([&] { w->recentFileActs[1]->trigger(); });
  // rfind from position 0 is a starts-with test: the scene is cleared before anything else is
  // printed.
  EXPECT_EQ(out.rfind("\n  Clearing scene \n", 0), 0u) << out;
  EXPECT_NE(out.find("\n  Loading mesh file " + mesh.toStdString() + "\n"), std::string::npos) << out;
  EXPECT_EQ(vertexCount(w.w), 3);
  EXPECT_EQ(w->windowTitle(), "[1] tri.mesh");
  // The opened file moved to the front, which leaves x.meshb in slot 1 for the next trigger.
  EXPECT_EQ(storedRecentFiles(), QStringList({mesh, "/elsewhere/x.meshb"}));
  EXPECT_EQ(w->recentFileActs[0]->text(), "&tri.mesh");

  // A recent file that no longer opens is reported by the viewer and still goes first.
  const std::string missing = console([&] { w->recentFileActs[1]->trigger(); });
  EXPECT_NE(missing.find("lum_OpenMesh failed"), std::string::npos) << missing;
  EXPECT_EQ(w->windowTitle(), "[1] x.meshb");
  EXPECT_EQ(storedRecentFiles().first(), "/elsewhere/x.meshb");
}

// The list holds tri.mesh, then other.mesh twice, so it checks that only the first local URL opens
// and that a repeated one changes nothing.
TEST_F(GuiTest, DropOpensOnlyTheFirstLocalFile) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  const QString other = writeText(folder, "other.mesh", TetrahedronMesh);
  Window w;

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(mesh), QUrl::fromLocalFile(other), QUrl::fromLocalFile(other)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.w, &enter);
  // The enter event must be accepted as a copy, or no drop would follow it.
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

  const std::string out = console([&] { drop(w.w, &files); });
  EXPECT_EQ(vertexCount(w.w), 3) << out;
  EXPECT_EQ(w->currentFile, mesh);
  // Only the opened file reaches the recent list.
  EXPECT_EQ(storedRecentFiles(), QStringList({mesh}));
  EXPECT_EQ(out.find("other.mesh"), std::string::npos) << "the other files are ignored";

  // Plain text and URLs that are not local files open nothing.
  QMimeData text;
  text.setText(other);
  QMimeData remote;
  remote.setUrls({QUrl("http://example.invalid/other.mesh")});
  for (QMimeData *data : {&text, &remote}) {
    EXPECT_EQ(console([&] { drop(w.w, data); }), "");
    EXPECT_EQ(w->currentFile, mesh);
  }
}

// The marks are matched case-sensitively and anywhere in the name. "runs.mesh.d/out" is kept
// because the folder part holds ".mesh", while "out.MESH" still gets ".meshb" added.
TEST(FileNameCompletion, EachRuleLooksForItsMarkAnywhereInTheName) {
  struct Case {
    const char *name;
    W::FileNameKind kind;
    const char *completed;
  } cases[] = {
      {"out", W::MeshFileName, "out.meshb"},
      {"out.mesh", W::MeshFileName, "out.mesh"},
      {"out.meshb.bak", W::MeshFileName, "out.meshb.bak"},
      {"runs.mesh.d/out", W::MeshFileName, "runs.mesh.d/out"},
      {"out.MESH", W::MeshFileName, "out.MESH.meshb"},
      {"run", W::SolutionFileName, "run.solb"},
      {"run.sol", W::SolutionFileName, "run.sol"},
      {"run.solb", W::SolutionFileName, "run.solb"},
      {"run.mesh", W::SolutionFileName, "run.mesh.solb"},
      {"view", W::StateFileName, "view.state"},
      {"view.state", W::StateFileName, "view.state"},
      {"view.stat", W::StateFileName, "view.stat.state"},
  };
  // Each failure is labelled with the name it was given.
  for (const Case &c : cases) EXPECT_EQ(W::completeFileName(c.name, c.kind), c.completed) << c.name;

  struct Pair {
    const char *mesh, *solution;
  } pairs[] = {{"run.meshb", "run.solb"},
               {"run.mesh", "run.solb"},
               {"a/b.mesh", "a/b.solb"},
               {"run", "run.solb"},
               {"x.sol.mesh", "x.sol"}};
  // A mesh extension is replaced by .solb, a name without one gets .solb added, and "x.sol.mesh"
  // keeps its inner ".sol" as it is.
  for (const Pair &p : pairs) EXPECT_EQ(W::solutionNameOfMesh(p.mesh), p.solution) << p.mesh;
}

// Each writer is called through a pointer to member with a path inside the temporary folder. Each
// must return LUM_SUCCESS, print its full "written in" line and leave every listed file on disk.
TEST_F(GuiTest, WritersCompleteTheNameAndSayWhatTheyWrote) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  const QString field = writeText(folder, "tri.sol", VertexField3);
  Window w;
  w.open(mesh, field);
  ASSERT_EQ(vertexCount(w.w), 3);
  const std::string dir = folder.path().toStdString() + "/";

  struct Case {
    // Every writer takes the chosen path and returns a LUM status code.
    int (W::*write)(const QString &);
    const char *name;
    std::vector<const char *> files;
    std::string console;
  } cases[] = {
      {&W::writeMeshFile, "out", {"out.meshb"}, "  %% Mesh written in " + dir + "out.meshb\n"},
      {&W::writeMeshFile, "out.mesh", {"out.mesh"}, "  %% Mesh written in " + dir + "out.mesh\n"},
      {&W::writeSolutionFile, "s", {"s.solb"}, "  %% Solution written in " + dir + "s.solb\n"},
      {&W::writeSolutionFile, "s.sol", {"s.sol"}, "  %% Solution written in " + dir + "s.sol\n"},
      {&W::writeMeshAndSolutionFiles,
       "both",
       {"both.meshb", "both.solb"},
       "  %% Mesh written in " + dir + "both.meshb\n  %% Solution written in " + dir + "both.solb\n"},
      {&W::writeMeshAndSolutionFiles,
       "pair.mesh",
       {"pair.mesh", "pair.solb"},
       "  %% Mesh written in " + dir + "pair.mesh\n  %% Solution written in " + dir + "pair.solb\n"},
  };
  for (const Case &c : cases) {
    int result = -1;
    // `->*` calls the writer of this case on the raw widget pointer.
    const std::string out = console([&] { result = (w.w->*c.write)(folder.filePath(c.name)); });
    EXPECT_EQ(result, LUM_SUCCESS) << c.name;
    EXPECT_NE(out.find(c.console), std::string::npos) << c.name << "\n" << out;
    for (const char *file : c.files) EXPECT_TRUE(QFileInfo::exists(folder.filePath(file))) << file;
  }
  // Reading the file back through the library checks its contents, not only that it exists: the
  // single triangle survived the write.
  EXPECT_EQ(entitiesInFile(folder.filePath("out.meshb"), LUM_TYP_TRI), 1);

  // A cancelled dialog writes nothing.
  EXPECT_EQ(console([&] { EXPECT_EQ(w->writeMeshFile(""), LUM_FAILURE); }), "");
}

// With no mesh loaded, both the state writer and the capping writer print an error and fail, and
// no state file is created.
TEST_F(GuiTest, FailedWritesSayWhyAndAreNotSuccesses) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  Window w;
  std::string out = console([&] { EXPECT_EQ(w->writeStateFile(folder.filePath("view")), LUM_FAILURE); });
  EXPECT_NE(out.find("## ERROR"), std::string::npos) << "no mesh, no state: " << out;
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("view.state")));
  out = console([&] { EXPECT_EQ(w->writeCappingMeshFile(folder.filePath("cap")), LUM_FAILURE); });
  EXPECT_NE(out.find("## ERROR"), std::string::npos) << out;

  w.open(mesh);
  const QString missingFolder = folder.filePath("no/such/folder/out");
  out = console([&] { EXPECT_EQ(w->writeMeshFile(missingFolder), LUM_FAILURE); });
  // The library's failure line must come first, matched exactly with its spacing and code. No
  // success line may follow it.
  EXPECT_EQ(out.rfind(" lum_WriteMesh failed error   2 : ", 0), 0u) << out;
  EXPECT_EQ(out.find("written in"), std::string::npos) << out;

  // The solutions are still tried after a failed mesh write, and the pair is a failure.
  out = console([&] { EXPECT_EQ(w->writeMeshAndSolutionFiles(missingFolder), LUM_FAILURE); });
  // Both library failures appear in one run: the solution write is still attempted after the mesh
  // write failed.
  EXPECT_NE(out.find(" lum_WriteMesh failed error   2 : "), std::string::npos) << out;
  EXPECT_NE(out.find(" lum_WriteSolution failed error   2 : "), std::string::npos) << out;

  // A name longer than the file library takes is refused whole, never cut.
  const QString longName = folder.filePath(QString(1100, 'n'));
  for (auto write : {&W::writeMeshFile, &W::writeSolutionFile, &W::writeStateFile}) {
    out = console([&] { EXPECT_EQ((w.w->*write)(longName), LUM_FAILURE); });
    EXPECT_NE(out.find("refused"), std::string::npos) << out;
  }
  // No file whose name starts with the long run of n's exists, so no shortened name was written
  // either.
  EXPECT_TRUE(QDir(folder.path()).entryList({"nnn*"}).isEmpty());
  out = console([&] { w->openMeshFile(longName); });
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
  // A refused open leaves the loaded three-vertex mesh in place.
  EXPECT_EQ(vertexCount(w.w), 3) << "the mesh shown stays";
}

TEST_F(GuiTest, CappingMeshIsWrittenWithItsSolution) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tet.mesh", TetrahedronMesh);
  const QString field = writeText(folder, "tet.sol", VertexField4);
  Window w;
  w.open(mesh, field);
  ASSERT_EQ(vertexCount(w.w), 4);
  // The test expects the capping written with this plane to hold at least one triangle and to get
  // a .solb beside it.
  w->viewer->trackball.setPlaneEquation(QVector4D(1, 0, 0, -0.25));
  int result = -1;
  const std::string out = console([&] { result = w->writeCappingMeshFile(folder.filePath("cap")); });
  EXPECT_EQ(result, LUM_SUCCESS) << out;
  EXPECT_GT(entitiesInFile(folder.filePath("cap.meshb"), LUM_TYP_TRI), 0) << out;
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("cap.solb"))) << out;
}

// A capping whose folder another process holds locked (here the test, as `flock dir sleep 600` would) says in
// the terminal pane what standard output says: the wait for the folder, as it begins, under the busy cursor,
// and, when the lock is held past the wait, why nothing was written, with no line that says a file written.
// A lock let go during the wait leaves the files written and the wait said, then the files said written.
TEST_F(GuiTest, ACappingIntoALockedFolderSaysWhyInThePane) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tet.mesh", TetrahedronMesh);
  const QString field = writeText(folder, "tet.sol", VertexField4);
  Window w;
  w.open(mesh, field);
  w->viewer->trackball.setPlaneEquation(QVector4D(1, 0, 0, -0.25));
  const std::string shown = folder.path().toStdString();
  // The exact wait line, with the folder path, that both rows expect in standard output and in the
  // pane.
  const std::string waiting =
      "  %% Folder " + shown + " is locked by another process: waiting for it (at most 10 s)";
  // Each row has a label, whether the lock is released during the wait, and the lines the pane
  // must repeat from standard output.
  const LockedFolderRow rows[] = {
      {"held past the wait",
       false,
       {waiting,
        "  ERROR: folder " + shown + " is still locked by another process after 10 s: nothing written"}},
      {"let go during the wait", true, {waiting}},
  };
  for (const LockedFolderRow &row : rows) {
    SCOPED_TRACE(row.name);
    // Clearing the pane and letting events run means the pane holds only this row's lines.
    w->terminal.clear();
    QTest::qWait(100);
    int result = -1;
    SeenWhileWaiting seen;
    // The capping runs while the helper keeps the folder locked. It fills in what was seen during
    // the wait so the busy cursor and the first pane line can be checked.
    const std::string out = whileFolderLocked(folder.path(), row.letGo, &w->terminal, &seen, [&] {
      result = w->writeCappingMeshFile(folder.filePath("cap"));
    });
    EXPECT_EQ(result, row.letGo ? LUM_SUCCESS : LUM_FAILURE) << out;
    const QString pane = w->terminal.toPlainText();
    expectSaidInPane(out, pane, row.lines);
    expectWaitShownAsItBegins(seen, pane, waiting);
    EXPECT_EQ(pane.contains("ERROR"), !row.letGo) << pane.toStdString();
    // In neither row does the pane carry a "written in" line, even when the files were written.
    EXPECT_FALSE(pane.contains("written in")) << pane.toStdString();
    for (const char *file : {"  %% Mesh written in ", "  %% Solution written in "}) {
      const size_t said = out.find(file);
      // Standard output names each written file only when the lock is released. When it does, that
      // line comes after the wait line.
      EXPECT_EQ(said != std::string::npos, row.letGo) << out;
      if (said != std::string::npos) {
        EXPECT_GT(said, out.find(waiting)) << out;
      }
    }
    // The files exist exactly when the lock was released in time.
    EXPECT_EQ(QFileInfo::exists(folder.filePath("cap.meshb")), row.letGo);
    EXPECT_EQ(QFileInfo::exists(folder.filePath("cap.solb")), row.letGo);
  }
}

// The two windows are linked and show the same mesh. A state is written with fovy 21 and then read
// back with Prop Keys off and then on.
TEST_F(GuiTest, StateIsWrittenAndReadBackInEveryWindowWithPropKeys) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  Window first, second;
  linkViewerWidgets(first.w, second.w);
  first.open(mesh);
  second.open(mesh);
  first->viewer->fovy = 21;
  std::string out = console([&] { EXPECT_EQ(first->writeStateFile(folder.filePath("view")), LUM_SUCCESS); });
  ASSERT_TRUE(QFileInfo::exists(folder.filePath("view.state"))) << out;

  const QString state = folder.filePath("view.state");
  // Both windows are reset to 40, so a read shows up as a return to 21.
  first->viewer->fovy = second->viewer->fovy = 40;
  first->viewer->propKeys = 0;
  out = console([&] { first->loadStateFile(state); });
  EXPECT_NE(out.find("\n  Loading state file " + state.toStdString() + "\n"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(first->viewer->fovy, 21);
  // With propKeys 0 the read changes only the window it was made in.
  EXPECT_DOUBLE_EQ(second->viewer->fovy, 40) << "Prop Keys off: only this window";

  first->viewer->fovy = 40;
  first->viewer->propKeys = 1;
  console([&] { first->loadStateFile(state); });
  EXPECT_DOUBLE_EQ(first->viewer->fovy, 21);
  // With propKeys 1 the linked window takes the read state as well.
  EXPECT_DOUBLE_EQ(second->viewer->fovy, 21) << "Prop Keys on: the linked window reads it too";
  EXPECT_EQ(console([&] { first->loadStateFile(""); }), "") << "a cancelled dialog reads nothing";
}

// The real dialog of "&Write Mesh file", filled and accepted by a timer; then cancelled.
TEST_F(GuiTest, WriteMeshDialogAsksInTheCurrentFolderAndWritesTheChosenName) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  Window w;
  w.open(mesh);

  DialogSeen seen;
  // The dialog is answered with a path that has no extension, so the written file shows the name
  // completion.
  answerFileDialog(&seen, folder.filePath("chosen"), true);
  const std::string out = console([&] { w->saveMeshAct->trigger(); });
  EXPECT_EQ(seen.title, "Choose an output mesh name");
  // The save dialog opens in the process's current folder, not in the folder of the mesh.
  EXPECT_EQ(seen.directory, QDir::currentPath());
  EXPECT_EQ(seen.filters, QStringList({"RMF Mesh (*.meshb *.mesh)", "All Files (*.*)"}));
  EXPECT_TRUE(seen.qtDialog);
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
  // "chosen" was completed to chosen.meshb before writing.
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("chosen.meshb"))) << out;

  answerFileDialog(&seen, folder.filePath("cancelled"), false);
  EXPECT_EQ(console([&] { w->saveMeshAct->trigger(); }), "");
  // A cancelled dialog prints nothing and creates no file.
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("cancelled.meshb")));
}

// Open dialogs allow several files and use the first: the state dialog with two files reads only the first.
TEST_F(GuiTest, LoadStateDialogReadsOnlyTheFirstFileChosen) {
  // Two states are written, with fovy 21 and then 25, and the live value is set to 40. The
  // resulting fovy shows which file was read.
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  Window w;
  w.open(mesh);
  w->viewer->fovy = 21;
  console([&] { w->writeStateFile(folder.filePath("first")); });
  w->viewer->fovy = 25;
  console([&] { w->writeStateFile(folder.filePath("second")); });
  w->viewer->fovy = 40;

  const QString previous = QDir::currentPath();
  // The dialog opens in the current folder and the answer gives relative names, so the folder is
  // made current only for the trigger.
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  DialogSeen seen;
  // Both names are quoted in the one text line, the form a multi-file dialog takes.
  answerFileDialog(&seen, "\"first.state\" \"second.state\"", true);
  const std::string out = console([&] { w->loadStateAct->trigger(); });
  QDir::setCurrent(previous);
  EXPECT_EQ(seen.title, "Select one state file to open");
  // The folder is compared in canonical form because the current folder is reported with links
  // resolved.
  EXPECT_EQ(seen.directory, QFileInfo(folder.path()).canonicalFilePath());
  EXPECT_EQ(seen.filters, QStringList({"State (*.state)"}));
  EXPECT_TRUE(seen.qtDialog);
  EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFiles);
  // fovy back at 21 proves that the first file was read and the second ignored.
  EXPECT_DOUBLE_EQ(w->viewer->fovy, 21) << out;
  EXPECT_NE(out.find("first.state"), std::string::npos) << out;
  EXPECT_EQ(out.find("second.state"), std::string::npos) << out;
}

// The scene is a window of its own inside the main window: a mesh dropped on it opens too.
TEST_F(GuiTest, DropOnTheSceneOpensTheMesh) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  Window w;
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(mesh)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w->viewer, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent event(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  console([&] { QCoreApplication::sendEvent(w->viewer, &event); });
  EXPECT_EQ(vertexCount(w.w), 3);
  EXPECT_EQ(w->currentFile, mesh);
}

// A file of another format goes to the same reader: its failure is printed, and the title and the recent
// list still name it.
TEST_F(GuiTest, OpeningAnUnreadableFileStillNamesIt) {
  // A file with unrelated content and a foreign extension goes through the mesh reader all the
  // same.
  QTemporaryDir folder;
  const QString other = writeText(folder, "wing.cgns", "not a mesh");
  Window w;
  const std::string out = console([&] { w->openMeshFile(other); });
  EXPECT_NE(out.find("lum_OpenMesh failed"), std::string::npos) << out;
  EXPECT_EQ(w->windowTitle(), "[1] wing.cgns");
  // The failed open still puts the file at the front of the recent list.
  EXPECT_EQ(storedRecentFiles(), QStringList({other}));
}

// The image is saved from the next frame drawn, so events run for 100 ms before it is read. Its
// format comes from the file extension.
TEST_F(GuiTest, SaveImageWritesTheNextFrameInTheFormatOfItsName) {
  QTemporaryDir folder;
  const QString mesh = writeText(folder, "tri.mesh", TriangleMesh);
  Window w;
  w.open(mesh);
  for (const char *name : {"shot.png", "shot.bmp"}) {
    w->saveImageFile(folder.filePath(name));
    lumtest::processEvents(100);
    const QImage image(folder.filePath(name));
    EXPECT_FALSE(image.isNull()) << name;
    // The saved frame is as wide as the viewer.
    EXPECT_EQ(image.width(), w->viewer->width()) << name;
  }
  // An over-long image name is refused, as the mesh and state writers refuse theirs.
  const std::string out = console([&] { w->saveImageFile(folder.filePath(QString(1100, 'i') + ".png")); });
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
}
