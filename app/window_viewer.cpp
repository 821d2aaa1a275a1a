// The viewer of one main window as the start-ups and the batch modes use it.
#include "app/window_viewer.h"

#include "gui/mesh_viewer_widget.h"
#include "lummsh/core/core.h"
#include "viewer/mesh_viewer.h"

#include <algorithm>

void LumWindowViewer::missing(const char *operation) {
  if (reported_.insert(operation).second)
    lum_Printf("  ## ERROR: %s is not part of this build of Lumoq 4\n", operation);
}

// What the mesh viewer does.
void LumWindowViewer::clearScene() {
  window_->viewer->clearScene();
}
void LumWindowViewer::displayMesh(const std::string &mesh, const std::string &solution) {
  window_->viewer->displayMesh(mesh.c_str(), solution.c_str(), true);
}
void LumWindowViewer::updateContext() {
  window_->viewer->updateContext();
}
void LumWindowViewer::renderNow() {
  // In the batch modes every frame asked for is followed by a picture, which draws the same scene.
  if (!foldFramesIntoPictures_) window_->viewer->renderNow();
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
void LumWindowViewer::requestScreenshot(const std::string &image) {
  LumMeshViewer *viewer = window_->viewer;
  viewer->screenshotName = image;
  viewer->screenshotRequested = true;
  viewer->renderNow();
}
bool LumWindowViewer::mergeLinkedBoundingBoxes(double box[6]) {
  LumMeshViewer *viewer = window_->viewer;
  const bool changed = viewer->mergeLinkedBoundingBoxes();
  std::copy(viewer->boundingBox, viewer->boundingBox + 6, box);
  return changed;
}

// What it does not do yet: state files, solution lists.
void LumWindowViewer::readStateFile(const std::string &) {
  missing("Reading a state file");
}
void LumWindowViewer::applyRequestedWarp() {}
void LumWindowViewer::loadSolution(const std::string &) {
  missing("Loading a solution alone");
}
void LumWindowViewer::readSolutionList(const std::string &) {
  missing("Reading a list of solutions");
}
void LumWindowViewer::playAllSolutions() {
  missing("Playing a list of solutions");
}
