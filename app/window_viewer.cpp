// The viewer of one main window as the start-ups and the batch modes use it.
#include "app/window_viewer.h"

#include "gui/mesh_viewer_widget.h"
#include "viewer/mesh_viewer.h"

#include <algorithm>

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
  window_->viewer->renderNow();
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
void LumWindowViewer::requestScreenshot(const std::string &image) {
  LumMeshViewer *viewer = window_->viewer;
  viewer->screenshotName = image;
  viewer->screenshotRequested = true;
  const bool held = viewer->framesHeld;
  viewer->framesHeld = false;
  viewer->renderNow();
  viewer->framesHeld = held;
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

void LumWindowViewer::readStateFile(const std::string &state) {
  window_->viewer->readStateFile(state.c_str(), true);
}
void LumWindowViewer::applyRequestedWarp() {
  window_->viewer->applyRequestedWarp();
}
void LumWindowViewer::loadSolution(const std::string &solution) {
  window_->viewer->loadSolution(solution.c_str());
}
void LumWindowViewer::readSolutionList(const std::string &list) {
  window_->viewer->readSolutionList(list.c_str());
}
void LumWindowViewer::playAllSolutions() {
  window_->viewer->playAllSolutions();
}
