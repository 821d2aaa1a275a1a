// The viewer of one main window as the start-ups and the batch modes use it.
//
// LumWindowViewer forwards each operation to the window's mesh viewer.
#pragma once

#include "app/batch_modes.h"

#include <string>

class LumMeshViewerWidget;

class LumWindowViewer : public LumBatchViewer {
public:
  explicit LumWindowViewer(LumMeshViewerWidget *window) : window_(window) {}

  void clearScene() override;
  LumMeshLoad displayMesh(const std::string &mesh, const std::string &solution) override;
  std::string parameterFile() override;
  bool readStateFile(const std::string &state) override;
  bool applyRequestedWarp() override;
  bool loadSolution(const std::string &solution) override;
  void updateContext() override;
  void drawFrame() override;
  LumPictureResult requestScreenshot(const std::string &image) override;
  LumWindowSize windowSize() override;
  void resizeWindow(LumWindowSize size) override;
  double elapsedSeconds() override;

  void readSolutionList(const std::string &list);
  void playAllSolutions();
  // A line in the window's terminal pane.
  void printTerminal(const char *text);
  // Gives every linked viewer the union of their boxes; true, with the common box, when a box changed.
  bool mergeLinkedBoundingBoxes(double box[6]);
  // Resets the camera, then moves the scene and plane centre to `center`.
  void resetViewAt(const double center[3]);
  // The preference "Prop Bb Pref" (on by default) as the window's viewer holds it.
  bool propagatesBoundingBox() const;

  LumMeshViewerWidget *window() const { return window_; }
  // The viewer holds a mesh with vertices.
  bool showsMesh() const;
  // While on, no frame is drawn but the pictures' (each draws its frame once): batch modes and start-ups.
  void holdFrames(bool on);

private:
  LumMeshViewerWidget *window_;
};
