// The file dialogs of the File and State menus and of the context menu's capping action.
//
// Each slot asks for a name in Qt's own dialog (not the platform's), started in the current folder, and hands
// the first name chosen to a member that acts on it; tests drive those members without a dialog. A name
// reaches the viewer and the file library as UTF-8 of at most MaxFileNameBytes bytes: a longer one is
// refused with a message rather than cut. A write that fails prints why and returns LUM_FAILURE.
#include "gui/file_dialogs.h"
#include "gui/mesh_viewer_widget.h"

#include "lummsh/core/core.h"

#include <QDir>
#include <QFileDialog>

using lumdialogs::askFileName;
using lumdialogs::DialogMode;
using lumdialogs::DialogRow;
using lumdialogs::SaveMeshDialog;

namespace {

const char *const MeshFilter = "RMF Mesh (*.meshb *.mesh);;All Files (*.*)";
const char *const SolutionFilter = "RMF Solution (*.solb *.sol);;All Files (*.*)";
const char *const MeshSolutionFilter = "RMF Mesh/Solution (*.meshb *.mesh *.solb *.sol);;All Files (*.*)";
const char *const StateFilter = "State (*.state)";

const DialogRow OpenMeshDialog = {DialogMode::Open, "Select one mesh file to open",
                                  "RMF Mesh (*.mesh *.meshb);;CGNS Mesh (*.cgns *.hdf);;All Files (*.*)"};
const DialogRow OpenSolutionDialog = {DialogMode::Open, "Select one solution file to open",
                                      "RMF Solution (*.solb *.sol);;All Files (*.*)"};
const DialogRow SaveImageDialog = {DialogMode::Save, "Choose a file name",
                                   "Image (*.png *.jpg *.jpeg *.bmp)"};
const DialogRow SaveSolutionDialog = {DialogMode::Save, "Choose an output solution name", SolutionFilter};
const DialogRow SaveMeshSolutionDialog = {
    DialogMode::Save, "Choose an output name (for mesh and solution files)", MeshSolutionFilter};
const DialogRow LoadStateDialog = {DialogMode::Open, "Select one state file to open", StateFilter};
const DialogRow WriteStateDialog = {DialogMode::Save, "Choose an output state name", StateFilter};

// The name as the file library takes it; false when it is empty, or too long, which is refused in the
// window's terminal pane `pane` too.
bool libraryName(LumViewerTerminal *pane, const QString &name, std::string *bytes) {
  if (name.isEmpty()) return false;
  const QByteArray utf8 = name.toUtf8();
  if (utf8.size() > LumMeshViewerWidget::MaxFileNameBytes) {
    lumRefuseGesture(pane, "  ## ERROR: file name of %d bytes refused: at most %d bytes\n", utf8.size(),
                     LumMeshViewerWidget::MaxFileNameBytes);
    return false;
  }
  *bytes = utf8.toStdString();
  return true;
}

// One write of the viewer: its function, the library call named in the failure line and the word of the
// success line.
struct Writer {
  int (LumMeshViewer::*write)(const char *name, LumStatus *status);
  const char *call;
  const char *what;
};

const Writer MeshWriter = {&LumMeshViewer::writeMesh, "lum_WriteMesh", "Mesh"};
const Writer SolutionWriter = {&LumMeshViewer::writeSolutions, "lum_WriteSolution", "Solution"};

int writeWith(const Writer &writer, LumMeshViewer *viewer, const QString &name) {
  return lumdialogs::writeReported(
      viewer->terminal, name, writer.call, writer.what,
      [&](const char *bytes, LumStatus *status) { return (viewer->*writer.write)(bytes, status); });
}

} // namespace

namespace lumdialogs {

const DialogRow SaveMeshDialog = {DialogMode::Save, "Choose an output mesh name", MeshFilter};

// The first name chosen in the dialog of `row`, or an empty name when it was cancelled. Open dialogs allow
// several files; Qt's save dialog asks before overwriting a file.
QString askFileName(QWidget *parent, const DialogRow &row) {
  const auto options = QFileDialog::DontUseNativeDialog;
  if (row.mode == DialogMode::Save)
    return QFileDialog::getSaveFileName(parent, row.title, QDir::currentPath(), row.filter, nullptr, options);
  const QStringList names =
      QFileDialog::getOpenFileNames(parent, row.title, QDir::currentPath(), row.filter, nullptr, options);
  return names.isEmpty() ? QString() : names.first();
}

int writeReported(LumViewerTerminal *pane, const QString &name, const char *call, const char *what,
                  const WriteCall &write) {
  std::string bytes;
  if (!libraryName(pane, name, &bytes)) return LUM_FAILURE;
  LumStatus status{};
  const int code = write(bytes.c_str(), &status);
  if (code != LUM_SUCCESS) {
    lum_Printf(" %s failed error %3d : %s\n", call, code, status.message);
    return LUM_FAILURE;
  }
  lum_Printf("  %%%% %s written in %s\n", what, status.detail);
  return LUM_SUCCESS;
}

} // namespace lumdialogs

QString LumMeshViewerWidget::completeFileName(const QString &name, FileNameKind kind) {
  struct Rule {
    const char *mark, *suffix;
  };
  static const Rule rules[] = {{".mesh", ".meshb"}, {".sol", ".solb"}, {".state", ".state"}};
  const Rule &rule = rules[kind];
  return name.contains(rule.mark) ? name : name + rule.suffix;
}

QString LumMeshViewerWidget::solutionNameOfMesh(const QString &meshName) {
  const int cut = meshName.indexOf(".mesh");
  return completeFileName(cut < 0 ? meshName : meshName.left(cut), SolutionFileName);
}

void LumMeshViewerWidget::openMesh() {
  openMeshFile(askFileName(this, OpenMeshDialog));
}

void LumMeshViewerWidget::openSolution() {
  openSolutionFile(askFileName(this, OpenSolutionDialog));
}

void LumMeshViewerWidget::saveImage() {
  saveImageFile(askFileName(this, SaveImageDialog));
}

void LumMeshViewerWidget::saveMesh() {
  writeMeshFile(askFileName(this, SaveMeshDialog));
}

void LumMeshViewerWidget::saveSol() {
  writeSolutionFile(askFileName(this, SaveSolutionDialog));
}

void LumMeshViewerWidget::saveMeshSol() {
  writeMeshAndSolutionFiles(askFileName(this, SaveMeshSolutionDialog));
}

void LumMeshViewerWidget::saveCappingMesh() {
  writeCappingMeshFile(askFileName(this, SaveMeshSolutionDialog));
}

void LumMeshViewerWidget::loadState() {
  loadStateFile(askFileName(this, LoadStateDialog));
}

void LumMeshViewerWidget::writeState() {
  writeStateFile(askFileName(this, WriteStateDialog));
}

// The mesh file is read as the solution file too, so that fields stored in the mesh file are shown. Also the
// road of the recent files and of drops. The viewer clears its scene only once the file has opened: a file
// that fails keeps the mesh shown (the title and the recent list still name the file asked for).
void LumMeshViewerWidget::openMeshFile(const QString &name) {
  std::string bytes;
  if (libraryName(viewer->terminal, name, &bytes)) {
    lum_Printf("\n  Clearing scene \n");
    lum_Printf("\n  Loading mesh file %s\n", bytes.c_str());
    setTitle(bytes.c_str());
    viewer->displayMesh(bytes.c_str(), bytes.c_str(), true);
  }
  viewer->invalidatePrograms();
  viewer->announceChange();
}

void LumMeshViewerWidget::openSolutionFile(const QString &name) {
  std::string bytes;
  if (libraryName(viewer->terminal, name, &bytes)) {
    lum_Printf("\n  Loading solution file %s\n", bytes.c_str());
    viewer->loadSolution(bytes.c_str());
  }
  if (solutionPanel) solutionPanel->setcompVecBox();
  if (statePanel) statePanel->setcompStateVecBox();
  viewer->invalidatePrograms();
  viewer->announceChange();
}

// The viewer writes its next frame to the file, in the format of its extension.
void LumMeshViewerWidget::saveImageFile(const QString &name) {
  std::string bytes;
  if (libraryName(viewer->terminal, name, &bytes)) viewer->requestScreenshot(bytes.c_str());
}

int LumMeshViewerWidget::writeMeshFile(const QString &name) {
  if (name.isEmpty()) return LUM_FAILURE;
  return writeWith(MeshWriter, viewer, completeFileName(name, MeshFileName));
}

int LumMeshViewerWidget::writeSolutionFile(const QString &name) {
  if (name.isEmpty()) return LUM_FAILURE;
  return writeWith(SolutionWriter, viewer, completeFileName(name, SolutionFileName));
}

// The solutions are written even when the mesh could not be.
int LumMeshViewerWidget::writeMeshAndSolutionFiles(const QString &name) {
  if (name.isEmpty()) return LUM_FAILURE;
  const QString meshName = completeFileName(name, MeshFileName);
  const int meshWritten = writeWith(MeshWriter, viewer, meshName);
  const int solutionWritten = writeWith(SolutionWriter, viewer, solutionNameOfMesh(meshName));
  return meshWritten == LUM_SUCCESS && solutionWritten == LUM_SUCCESS ? LUM_SUCCESS : LUM_FAILURE;
}

// Cuts and caps the volume elements by the current cut plane; the capping writes the mesh, derives the
// solution name itself and prints its own messages.
int LumMeshViewerWidget::writeCappingMeshFile(const QString &name) {
  std::string bytes;
  if (name.isEmpty() || !libraryName(viewer->terminal, completeFileName(name, MeshFileName), &bytes))
    return LUM_FAILURE;
  return viewer->writeCappingMesh(bytes.c_str());
}

// With the Prop Keys preference on, every later window, then every earlier one, reads the same file.
void LumMeshViewerWidget::loadStateFile(const QString &name) {
  std::string bytes;
  const bool named = libraryName(viewer->terminal, name, &bytes);
  auto load = [&](LumMeshViewerWidget *window) {
    if (named) {
      lum_Printf("\n  Loading state file %s\n", bytes.c_str());
      window->viewer->readStateFile(bytes.c_str(), true);
    }
    window->viewer->announceChange();
  };
  load(this);
  forOtherWindows(LumShare::Keys, load);
}

int LumMeshViewerWidget::writeStateFile(const QString &name) {
  std::string bytes;
  if (name.isEmpty() || !libraryName(viewer->terminal, completeFileName(name, StateFileName), &bytes))
    return LUM_FAILURE;
  // The viewer writes no state of a window without a mesh, and says nothing of it.
  if (!viewer->mesh || viewer->mesh->Ver.nbr < 1) {
    lum_Printf("  ## ERROR: no mesh displayed: state file %s not written\n", bytes.c_str());
    return LUM_FAILURE;
  }
  return viewer->saveState(bytes.c_str(), true) == LUM_SUCCESS ? LUM_SUCCESS : LUM_FAILURE;
}
