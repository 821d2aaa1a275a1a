// The viewer of one main window as the start-ups and the batch modes use it.
#include "app/window_viewer.h"

#include "app/tools/tool_conventions.h"
#include "gui/mesh_viewer_widget.h"
#include "viewer/mesh_viewer.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace {
// A regular file that can be opened for reading.
bool regularFile(const std::string &name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FILE *file = std::fopen(name.c_str(), "r");
  if (file) std::fclose(file);
  return file != nullptr;
}
} // namespace

// What the mesh viewer does.
void LumWindowViewer::clearScene() {
  window_->viewer->clearScene();
}
// A mesh that cannot be read gives no object, or one without vertices. The viewer names the solution file it
// opened: a name left empty tells a solution that could not be read.
LumMeshLoad LumWindowViewer::displayMesh(const std::string &mesh, const std::string &solution) {
  LumMeshViewer *viewer = window_->viewer;
  const std::string previousSolution = viewer->solFileName;
  viewer->solFileName.clear();
  LumObject *object = viewer->displayMesh(mesh.c_str(), solution.c_str(), true);
  if (!object) viewer->solFileName = previousSolution; // the viewer kept what it showed
  if (!object || object->Ver.nbr < 1) return LumMeshLoad::Unreadable;
  const LumMeshLoad shown =
      viewer->parameterValueRefused ? LumMeshLoad::ParameterRefused : LumMeshLoad::Shown;
  if (viewer->solFileName == solution) return shown;
  // No solution read: fine when none was asked for, that is when the solution is the mesh name and no file
  // of the names its reader tries exists.
  if (solution != mesh) return LumMeshLoad::Unreadable;
  const std::string base = cutFileNameAt(solution, ".mesh");
  for (const char *extension : {"", ".solb", ".sol"})
    if (regularFile(base + extension)) return LumMeshLoad::Unreadable;
  return shown;
}
bool LumWindowViewer::showsMesh() const {
  const LumObject *object = window_->viewer->mesh;
  return object && object->Ver.nbr >= 1;
}
void LumWindowViewer::updateContext() {
  window_->viewer->updateContext();
}
void LumWindowViewer::drawFrame() {
  window_->viewer->drawNow();
}
bool LumWindowViewer::loadSolution(const std::string &solution) {
  LumMeshViewer *viewer = window_->viewer;
  viewer->solFileName.clear();
  viewer->loadSolution(solution.c_str());
  return viewer->mesh && viewer->solFileName == solution;
}
// In the batch modes every frame asked for (the viewer's own ones included) is followed by a picture, which
// draws the same scene; a start-up draws once after its state file.
void LumWindowViewer::holdFrames(bool on) {
  window_->viewer->framesHeld = on;
}
double LumWindowViewer::elapsedSeconds() {
  return window_->viewer->startTime.elapsed() / 1000.0;
}
void LumWindowViewer::printTerminal(const char *text) {
  window_->viewer->printTerminal(text);
}
void LumWindowViewer::resetViewAt(const double center[3]) {
  window_->viewer->resetView();
  window_->viewer->setSceneAndPlaneCenter(center);
}
// The batch modes have just drawn the scene: one more frame, read back at its end, is the picture (a
// frame of a big curved mesh costs seconds under a software renderer).
LumPictureResult LumWindowViewer::requestScreenshot(const std::string &image) {
  LumMeshViewer *viewer = window_->viewer;
  viewer->screenshotName = image;
  viewer->screenshotRequested = true;
  viewer->screenshotWritten = false;
  viewer->screenshotOutOfMemory = false;
  const bool held = viewer->framesHeld;
  viewer->framesHeld = false;
  viewer->drawNow();
  viewer->framesHeld = held;
  // A frame that was not drawn leaves the request pending and writes nothing.
  const bool drawn = !viewer->screenshotRequested;
  viewer->screenshotRequested = false;
  if (drawn && viewer->screenshotWritten) return LumPictureResult::Written;
  return drawn && viewer->screenshotOutOfMemory ? LumPictureResult::NoMemory : LumPictureResult::NotWritten;
}
LumWindowSize LumWindowViewer::windowSize() {
  return {window_->viewer->width(), window_->viewer->height()};
}
void LumWindowViewer::resizeWindow(LumWindowSize size) {
  window_->viewer->resizeWindow(size.width, size.height);
}
bool LumWindowViewer::propagatesBoundingBox() const {
  return window_->viewer->propBb != 0;
}

bool LumWindowViewer::mergeLinkedBoundingBoxes(double box[6]) {
  LumMeshViewer *viewer = window_->viewer;
  const bool changed = viewer->mergeLinkedBoundingBoxes();
  std::copy(viewer->boundingBox, viewer->boundingBox + 6, box);
  return changed;
}

bool LumWindowViewer::readStateFile(const std::string &state) {
  return window_->viewer->readStateFile(state.c_str(), true);
}
bool LumWindowViewer::applyRequestedWarp() {
  return window_->viewer->applyRequestedWarp();
}
std::string LumWindowViewer::parameterFile() {
  return window_->viewer->parameterFileName;
}
void LumWindowViewer::readSolutionList(const std::string &list) {
  window_->viewer->readSolutionList(list.c_str());
}
void LumWindowViewer::playAllSolutions() {
  window_->viewer->playAllSolutions();
}
