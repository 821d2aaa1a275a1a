// The viewer of one main window as the start-ups and the batch modes use it.
#include "app/window_viewer.h"

#include "gui/mesh_viewer_widget.h"
#include "lummsh/core/core.h"
#include "scene/scene_window.h"
#include "viewer/mesh_viewer.h"

void LumWindowViewer::missing(const char *operation) {
  if (reported_.insert(operation).second)
    lum_Printf("  ## ERROR: %s: the mesh viewer is not part of this build\n", operation);
}

void LumWindowViewer::clearScene() {
  missing("clearScene");
}
void LumWindowViewer::displayMesh(const std::string &, const std::string &) {
  missing("displayMesh");
}
void LumWindowViewer::readStateFile(const std::string &) {
  missing("readStateFile");
}
void LumWindowViewer::applyRequestedWarp() {
  missing("applyRequestedWarp");
}
void LumWindowViewer::loadSolution(const std::string &) {
  missing("loadSolution");
}
void LumWindowViewer::requestScreenshot(const std::string &) {
  missing("requestScreenshot");
}
void LumWindowViewer::readSolutionList(const std::string &) {
  missing("readSolutionList");
}
void LumWindowViewer::playAllSolutions() {
  missing("playAllSolutions");
}
bool LumWindowViewer::mergeLinkedBoundingBoxes(double *) {
  return false;
}
void LumWindowViewer::resetViewAt(const double *) {
  missing("resetView");
}

void LumWindowViewer::updateContext() {
  window_->viewer->updateContext();
}
void LumWindowViewer::renderNow() {
  window_->viewer->renderNow();
}
double LumWindowViewer::elapsedSeconds() {
  return window_->viewer->startTime.elapsed() / 1000.0;
}
void LumWindowViewer::printTerminal(const char *text) {
  window_->terminal.append(text);
}
