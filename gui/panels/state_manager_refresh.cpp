// The refresh of the state manager panel and of the controls of the other panels that mirror the state
// file: they show the viewer's settings. Every one of those controls is written with its signals blocked, so
// no slot runs and nothing is drawn; the plane shown in the coefficient edits is not fed back to the viewer
// (rounded text would move the user's plane at every refresh), and the edge-edit boxes are set together,
// each to its own mode, without running the slot that switches the other modes off.
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/state_manager_panel.h"
#include "gui/typed_number.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

Qt::CheckState checkState(bool on) {
  return on ? Qt::Checked : Qt::Unchecked;
}

} // namespace

const std::vector<QWidget *> &LumStateManagerPanel::mirroredControls() {
  QWidget *const panels[] = {this,
                             window->meshPanel,
                             window->viewPanel,
                             window->specificPanel,
                             window->solutionPanel,
                             window->localModifPanel};
  bool complete = true;
  for (QWidget *p : panels) complete = complete && p;
  if (complete && !mirrored.empty()) return mirrored;
  // The controls are the named children ("...:<window number>"), not the parts Qt builds inside them.
  mirrored.clear();
  const QString suffix = QString(":%1").arg(index);
  for (QWidget *p : panels)
    if (p)
      for (QWidget *w : p->findChildren<QWidget *>())
        if (w->objectName().endsWith(suffix)) mirrored.push_back(w);
  wasBlocked.assign(mirrored.size(), 0);
  return mirrored;
}

void LumStateManagerPanel::updateWidgetState() {
  if (!viewer || !UseCutPlaneBox || window->closed || refreshing) return;
  refreshing = true;
  const std::vector<QWidget *> &controls = mirroredControls();
  for (size_t i = 0; i < controls.size(); i++) wasBlocked[i] = controls[i]->blockSignals(true);
  refreshControls();
  for (size_t i = 0; i < controls.size(); i++) controls[i]->blockSignals(wasBlocked[i]);
  refreshing = false;
}

// The plane as the viewer holds it; the viewer's plane itself is left alone.
void LumStateManagerPanel::showPlane() {
  if (!viewer || !planeStateEdi[0] || window->closed) return;
  double plane[4];
  viewer->getCutPlaneEquation(plane);
  for (int i = 0; i < 4; i++) {
    const QSignalBlocker blocked(planeStateEdi[i]);
    planeStateEdi[i]->setText(planeCoefficientText(plane[i]));
    planeCoefficients[i] = plane[i];
  }
}

void LumStateManagerPanel::refreshControls() {
  enableStateSolWidgets();
  const LumRenderOption &o = viewer->renderOptions;
  viewer->updateContext();
  showPlane();

  // The shader programs take the solution defines once a solution display is first on.
  if (viewer->solutionShown && (o.IsoOn || o.SolOn || o.JacOn || o.JacIsoOn) && !solPrograms) {
    viewer->invalidatePrograms();
    solPrograms = true;
  }

  showStateFlags();
  PalOnStateBox->setCheckState(checkState(o.PalOn));
  UseCutPlaneBox->setCheckState(checkState(viewer->useCutPlane));
  CappingStateBox->setCheckState(checkState(viewer->capping));
  TessLevelStateBox->setValue(o.TessLevel);
  compVecStateBox->setCurrentIndex(viewer->vecComp + 1);

  if (const LumDrawPalette *palette = viewer->solutionPalette; palette && viewer->solutionShown) {
    for (int i = 0; i < 5; i++) palStateEdi[i]->setText(lumExactNumber(palette->levels[i]));
    setStatePalette();
    CutoffBelowStateEdi->setText(lumExactNumber(static_cast<float>(o.CutoffBelowVal)));
    CutoffAboveStateEdi->setText(lumExactNumber(static_cast<float>(o.CutoffAboveVal)));
    setCutoffStateVal();
    UsePalStateBox->setCheckState(checkState(palette->userFixed));
  }
  if (viewer->curSol == 1 || viewer->curSol == 2) {
    const bool atVertices = viewer->curSol == 1;
    curSolStateBox->setCurrentIndex(
        curSolStateBox->findText(atVertices ? "SOLVER" : "SOLELT", Qt::MatchExactly));
    ithSolStateBox->setCurrentIndex(atVertices ? viewer->vertexFieldIndex : viewer->elementFieldIndex);
  }

  SolOnStateBox->setCurrentIndex(o.SolOn + 1);
  IsoOnStateBox->setCurrentIndex(o.IsoOn + 1);
  ShaModStateBox->setCurrentIndex(o.ShaMod + 1);
  RenModStateBox->setCurrentIndex(((o.RenMod >> 1) & 7) + 1);
  RenEdgModStateBox->setCurrentIndex((o.RenEdgMod >> 1) & 7);
  WireSizStateBox->setValue(o.WireSiz);
  IsoSizStateBox->setValue(o.IsoSiz);
  colormapStateBox->setCurrentIndex(viewer->colormap + 1);

  // The other panels' mirrors of the state file.
  if (LumMeshPanel *mesh = window->meshPanel) mesh->updateWidgetMesh();
  if (LumSolutionPanel *solution = window->solutionPanel) {
    if (solution->MetOnBox) solution->MetOnBox->setCheckState(checkState(o.MetOn));
    if (solution->ellipsMetBox)
      solution->ellipsMetBox->setCheckState(
          checkState(window->settings.value("EllipsMet Pref", 0).toInt() != 0));
  }
  if (LumViewPanel *view = window->viewPanel) view->updateWidgetState();
  if (LumSpecificPanel *specific = window->specificPanel) specific->updateWidgetSpecific();
  // The edge-edit modes exclude one another: each box is set to its own mode with its signals blocked, so
  // that clearing one never runs the slot that would switch the others off.
  if (QWidget *local = window->localModifPanel) {
    const char *const names[3] = {":modeSwapEdgeBox:%1", ":modeSplitEdgeBox:%1", ":modeCollapseEdgeBox:%1"};
    const bool modes[3] = {viewer->swapEdgeOn, viewer->splitEdgeOn, viewer->collapseEdgeOn};
    for (int i = 0; i < 3; i++)
      if (QCheckBox *box = local->findChild<QCheckBox *>(lumControlName(names[i], index))) {
        const QSignalBlocker blocked(box);
        box->setCheckState(checkState(modes[i]));
      }
  }
}
