// The state manager panel's slots. Each changes one setting of the viewer and renders; under "Propagate
// Buttons" the same control of every linked window's state panel follows, whose own slot then applies the
// change there. The palette, cut-off and component buttons run the solution panel's operations on this
// panel's edits.
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/state_manager_panel.h"
#include "gui/typed_number.h"
#include "lummsh/core/core.h"

#include <QVector3D>
#include <cmath>

namespace {

const char *const kStateMenu = "%%Warning: State Menu: unknown check box status: %d \n";
const char *const kTwoBlanks = "%%Warning:  Menu: unknown check box status: %d \n";

// What a check box needs besides writing its flag, for the states 0 and 2 only.
enum class Extra {
  None,
  EdgeVisibility, // after writing: the viewer shows or hides its edge drawables
  // after writing: per-element colours rebuilt and the depth rule of the new setting applied (applied before,
  // turning transparency off would leave the depth test off)
  Textures,
};

enum StateFlagId {
  kShowCut,
  kLineOn,
  kTessOn,
  kEdgeOn,
  kCutoffBelow,
  kCutoffAbove,
  kCutoffDiscard,
  kHideSolSurf,
  kHideSolVol,
  kTextOn,
  kLineSurf,
  kHideSurf,
  kTransOn,
  kNbrStateFlags
};

Qt::CheckState checkState(bool on) {
  return on ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// One check box of the panel: the box, its display option, the warning of an unknown state, the extra step.
struct LumStateManagerPanel::StateFlag {
  QLumCheckBox *LumStateManagerPanel::*box;
  bool LumRenderOption::*flag;
  const char *warning;
  Extra extra;
};

namespace {

using P = LumStateManagerPanel;
using O = LumRenderOption;

const P::StateFlag kStateFlags[kNbrStateFlags] = {
    {&P::ShowCutBox, &O::ShowCut, kStateMenu, Extra::None},
    {&P::LineOnStateBox, &O::LineOn, kStateMenu, Extra::None},
    {&P::TessOnStateBox, &O::TessOn, kStateMenu, Extra::None},
    {&P::EdgeOnStateBox, &O::EdgeOn, kStateMenu, Extra::EdgeVisibility},
    {&P::CutoffBelowOnStateBox, &O::CutoffBelowOn, kStateMenu, Extra::None},
    {&P::CutoffAboveOnStateBox, &O::CutoffAboveOn, kStateMenu, Extra::None},
    {&P::CutoffDiscardOnStateBox, &O::CutoffDiscardOn, kStateMenu, Extra::None},
    {&P::HideSolSurfOnStateBox, &O::HideSolSurfOn, kTwoBlanks, Extra::None},
    {&P::HideSolVolOnStateBox, &O::HideSolVolOn, kTwoBlanks, Extra::None},
    {&P::TextOnBox, &O::TextOn, kStateMenu, Extra::None},
    {&P::LineSurfOnStateBox, &O::LineSurfOn, kStateMenu, Extra::None},
    {&P::HideSurfOnStateBox, &O::HideSurfOn, kStateMenu, Extra::None},
    {&P::TransOnStateBox, &O::TransOn, kStateMenu, Extra::Textures},
};

} // namespace

void LumStateManagerPanel::setStateFlag(int id, int state) {
  const StateFlag &f = kStateFlags[id];
  const bool known = state == 0 || state == 2;
  if (!known) lum_Printf(f.warning, state);
  if (known) viewer->renderOptions.*f.flag = state == 2;
  if (known && f.extra == Extra::Textures) viewer->refreshRefTextures();
  if (known && f.extra == Extra::EdgeVisibility) viewer->updateEdgeVisibility();
  window->renderViewer(viewer);
  window->forOtherWindows(LumShare::Keys, [&f, state](LumMeshViewerWidget *w) {
    if (QLumCheckBox *linked = w->statePanel ? w->statePanel->*f.box : nullptr)
      linked->setCheckState(checkState(state == 2));
  });
}

void LumStateManagerPanel::setShowCut(int state) {
  setStateFlag(kShowCut, state);
}
void LumStateManagerPanel::setLineOnState(int state) {
  setStateFlag(kLineOn, state);
}
void LumStateManagerPanel::setTessOnState(int state) {
  setStateFlag(kTessOn, state);
}
void LumStateManagerPanel::setEdgeOnState(int state) {
  setStateFlag(kEdgeOn, state);
}
void LumStateManagerPanel::setCutoffStateBelowOn(int state) {
  setStateFlag(kCutoffBelow, state);
}
void LumStateManagerPanel::setCutoffStateAboveOn(int state) {
  setStateFlag(kCutoffAbove, state);
}
void LumStateManagerPanel::setCutoffStateDiscardOn(int state) {
  setStateFlag(kCutoffDiscard, state);
}
void LumStateManagerPanel::setHideSolSurfStateOn(int state) {
  setStateFlag(kHideSolSurf, state);
}
void LumStateManagerPanel::setHideSolVolStateOn(int state) {
  setStateFlag(kHideSolVol, state);
}
void LumStateManagerPanel::setTextOn(int state) {
  setStateFlag(kTextOn, state);
}
void LumStateManagerPanel::setLineSurfOnState(int state) {
  setStateFlag(kLineSurf, state);
}
void LumStateManagerPanel::setHideSurfOnState(int state) {
  setStateFlag(kHideSurf, state);
}
void LumStateManagerPanel::setTransOnState(int state) {
  setStateFlag(kTransOn, state);
}

// The clipped (or capped) objects are built the first time the plane turns on, and rebuilt when the field
// changed while it was off. Every linked window's box follows, whatever the propagation preferences.
void LumStateManagerPanel::setUseCutPlane(int state) {
  if (state == 0 || state == 2)
    viewer->useCutPlane = state == 2;
  else
    lum_Printf(kStateMenu, state);
  auto rebuild = [this] { viewer->capping ? viewer->updateCapping() : viewer->updateClipping(); };
  if (viewer->useCutPlane && !viewer->clipOn) {
    rebuild();
    viewer->clipOn = true;
  } else if (viewer->useCutPlane && viewer->cutRefreshPending) {
    rebuild();
    viewer->cutRefreshPending = false;
  }
  window->renderViewer(viewer);
  window->forOtherWindows([state](LumMeshViewerWidget *w) {
    if (w->statePanel && w->statePanel->UseCutPlaneBox)
      w->statePanel->UseCutPlaneBox->setCheckState(checkState(state == 2));
  });
}

void LumStateManagerPanel::setUseStatePalette(int state) {
  if (state == 0 || state == 2) {
    if (viewer->solutionPalette) viewer->solutionPalette->userFixed = state == 2;
  } else {
    lum_Printf(kStateMenu, state);
  }
  window->renderViewer(viewer);
  window->forOtherWindows(LumShare::Keys, [state](LumMeshViewerWidget *w) {
    if (w->statePanel && w->statePanel->UsePalStateBox)
      w->statePanel->UsePalStateBox->setCheckState(checkState(state == 2));
  });
}

// --- Spin boxes ---

void LumStateManagerPanel::setTesselOnState(int value) {
  viewer->renderOptions.TessLevel = static_cast<int8_t>(value);
  window->renderViewer(viewer);
  window->forOtherWindows(LumShare::Keys, [value](LumMeshViewerWidget *w) {
    if (w->viewer) w->viewer->renderOptions.TessLevel = static_cast<int8_t>(value);
    if (w->statePanel && w->statePanel->TessLevelStateBox) w->statePanel->TessLevelStateBox->setValue(value);
  });
}

void LumStateManagerPanel::setWireSizState(double value) {
  viewer->renderOptions.WireSiz = static_cast<float>(value);
  window->renderViewer(viewer);
  if (!viewer->propKeys) return;
  const float size = viewer->renderOptions.WireSiz;
  window->forOtherWindows([size](LumMeshViewerWidget *w) {
    if (w->viewer) w->viewer->renderOptions.WireSiz = size;
    if (w->statePanel && w->statePanel->WireSizStateBox) w->statePanel->WireSizStateBox->setValue(size);
  });
}

void LumStateManagerPanel::setIsoSizState(double value) {
  viewer->renderOptions.IsoSiz = static_cast<float>(value);
  window->renderViewer(viewer);
  if (!viewer->propKeys) return;
  const float size = viewer->renderOptions.IsoSiz;
  window->forOtherWindows([size](LumMeshViewerWidget *w) {
    if (w->statePanel && w->statePanel->IsoSizStateBox) w->statePanel->IsoSizStateBox->setValue(size);
    if (w->viewer) w->renderViewer(w->viewer);
  });
}

// --- The cut plane ---

void LumStateManagerPanel::setStateParameters() {
  readTypedStatePlane();
}

bool LumStateManagerPanel::readTypedStatePlane() {
  for (const QLumLineEdit *e : planeStateEdi)
    if (!e) return false;
  double plane[4];
  if (!readPlaneEdits(planeStateEdi, plane)) return false;
  for (int i = 0; i < 4; i++) planeCoefficients[i] = plane[i];
  viewer->setCutPlaneEquation(plane[0], plane[1], plane[2], plane[3]);
  return true;
}

void LumStateManagerPanel::setStateUpdateClip() {
  viewer->updateContext();
  if (!readTypedStatePlane()) return;
  const std::array<double, 4> &p = planeCoefficients;
  viewer->updateCutPlaneObject(p[0], p[1], p[2], p[3]);
  viewer->useCutPlane = true;
  viewer->capping ? viewer->updateCapping() : viewer->updateClipping();
  // The plane's marker goes with the plane, as from the cut-plane panel.
  const QVector3D c = viewer->trackball.planeCenter();
  const double centre[3] = {c.x(), c.y(), c.z()};
  viewer->moveCutPlaneMarker(centre, nullptr);
  window->renderViewer(viewer);
  viewer->syncLinkedCutPlane();
}

// --- Palette, cut-offs and vector component, by the solution panel's rules ---

void LumStateManagerPanel::setStatePalette() {
  if (LumSolutionPanel *s = window->solutionPanel) s->readPaletteEdits(palStateEdi);
}

void LumStateManagerPanel::setUpdateStatePal() {
  if (LumSolutionPanel *s = window->solutionPanel) s->updateTypedLevels(palStateEdi);
}

void LumStateManagerPanel::resetStatePal() {
  if (LumSolutionPanel *s = window->solutionPanel) s->resetPal();
}

void LumStateManagerPanel::setInterpolateStatePal() {
  if (LumSolutionPanel *s = window->solutionPanel) s->interpolateLevels(palStateEdi);
}

void LumStateManagerPanel::setlogStatePal() {
  if (LumSolutionPanel *s = window->solutionPanel) s->logLevels(palStateEdi);
}

void LumStateManagerPanel::setCutoffStateVal() {
  if (LumSolutionPanel *s = window->solutionPanel)
    s->readCutoffEdits(CutoffBelowStateEdi, CutoffAboveStateEdi);
}

void LumStateManagerPanel::setUpdateStateCutOff() {
  if (LumSolutionPanel *s = window->solutionPanel) s->applyCutoffs(CutoffBelowStateEdi, CutoffAboveStateEdi);
}

void LumStateManagerPanel::setcompStateVec() {
  if (LumSolutionPanel *s = window->solutionPanel) s->applyVectorComponent(compVecStateBox->currentText());
}

void LumStateManagerPanel::showStateFlags() {
  for (const StateFlag &f : kStateFlags)
    (this->*f.box)->setCheckState(checkState(viewer->renderOptions.*f.flag));
}
