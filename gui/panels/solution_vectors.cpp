// The solution panel's vector-arrow and metric slots. The arrows are built by the viewer at its next frame
// after a reset; these slots set its flags, reset the arrows and render.
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/solution_panel.h"
#include "lummsh/core/core.h"

void LumSolutionPanel::refreshVecArrows() {
  viewer->resetVectorArrows();
  window->forOtherWindows([](LumMeshViewerWidget *w) {
    if (w->viewer) w->viewer->resetVectorArrows();
  });
}

// The arrow boxes reach every linked window whatever the propagation preferences.
void LumSolutionPanel::setArrowFlag(bool LumSceneWindow::*flag, QLumCheckBox *LumSolutionPanel::*box,
                                    int state) {
  if (state == 0 || state == 2)
    viewer->*flag = state == 2;
  else
    lum_Printf("%%Warning: Cut Plane Menu: unknown check box status: %d \n", state);
  refreshVecArrows();
  window->renderViewer(viewer);
  window->forOtherWindows([box, state](LumMeshViewerWidget *w) {
    if (w->solutionPanel && w->solutionPanel->*box)
      (w->solutionPanel->*box)->setCheckState(state == 2 ? Qt::Checked : Qt::Unchecked);
    if (w->viewer) w->renderViewer(w->viewer);
  });
}

void LumSolutionPanel::setDisplayVectorArrows(int state) {
  setArrowFlag(&LumSceneWindow::displayVectorArrows, &LumSolutionPanel::disVecArrowsBox, state);
}

void LumSolutionPanel::setColorVectorArrows(int state) {
  setArrowFlag(&LumSceneWindow::colorVectorArrows, &LumSolutionPanel::colorVecArrowsBox, state);
}

void LumSolutionPanel::setModeVec(int index) {
  const int mode = index >= 1 ? index - 1 : 0;
  viewer->ModeVecArrow = mode;
  refreshVecArrows();
  window->renderViewer(viewer);
  window->forOtherWindows(LumShare::Fields, [mode](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    w->viewer->ModeVecArrow = mode;
    w->renderViewer(w->viewer);
  });
}

// Every linked window rebuilds its arrows with its own scale; only this one takes the new scale.
void LumSolutionPanel::setVecArrowsSli(int value) {
  refreshVecArrows();
  viewer->vecArrowSize = value;
  window->renderViewer(viewer);
}

void LumSolutionPanel::setMetOn(int state) {
  setSolutionFlag(&LumRenderOption::MetOn, &LumSolutionPanel::MetOnBox, state);
}

void LumSolutionPanel::setEllipsoidsMetrix(int state) {
  if (state == 0 || state == 2)
    viewer->renderOptions.EllipsMetOn = state == 2;
  else
    lum_Printf("%%Warning: Menu: unknown check box status: %d \n", state);
  window->renderViewer(viewer);
}

void LumSolutionPanel::setShowMetrix() {
  lum_Printf(" setShowMetrix \n");
  window->renderViewer(viewer);
}

void LumSolutionPanel::setUnifVec() {
  viewer->showUniformVectorArrows();
  window->renderViewer(viewer);
}
