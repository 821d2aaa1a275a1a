// The warp of the coordinates by a vector field at the vertices: position + factor x vector.
//
// The first warp of a mesh object saves its coordinates (crdVerSaved, made for nbrVerSaved vertices), so
// that every later warp starts from them: unwarp, then warp with the current field, number and factor. A
// field is accepted only when it has one value of the mesh's dimension per vertex for every vertex; the
// warped state (the viewer's warpApplied) is entered only then, and a refused field leaves the box unticked.
// An edit that changes the vertex count leaves saved coordinates that no longer match the vertices: they are
// dropped with a warning instead of being copied. A scaling that would move a vertex beyond single precision
// (a blank view) moves nothing and leaves the box unticked, with a warning naming it.
#include "gui/panels/mesh_modifications_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/typed_number.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

#include <QLabel>
#include <QSignalBlocker>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The coordinates of vertices 1..n, first `dim` components, from `from` into `to` (three per vertex).
void copyCoordinates(double *to, const double *from, int n, int dim) {
  for (int i = 1; i <= n; i++)
    for (int j = 0; j < dim; j++) to[3 * static_cast<size_t>(i) + j] = from[3 * static_cast<size_t>(i) + j];
}

// Whether the coordinates of vertices 1..n moved by `scale` times their vectors stay finite in single
// precision, in which the scene draws them and keeps its planes and centres.
bool warpFits(const double *xyz, const double *vectors, int n, int dim, double scale) {
  for (int i = 1; i <= n; i++)
    for (int j = 0; j < dim; j++) {
      const double moved =
          xyz[3 * static_cast<size_t>(i) + j] + scale * vectors[static_cast<size_t>(i) * dim + j];
      if (!(std::fabs(moved) <= FLT_MAX)) return false;
    }
  return true;
}

} // namespace

bool LumMeshModificationsPanel::savedCoordinatesFit(LumObject *mesh) {
  if (!mesh->crdVerSaved) return false;
  if (mesh->nbrVerSaved == mesh->Ver.nbr) return true;
  lum_Printf("%%Warning: Warp: the saved coordinates hold %d vertices and the mesh %d: they are dropped \n",
             mesh->nbrVerSaved, mesh->Ver.nbr);
  free(mesh->crdVerSaved);
  mesh->crdVerSaved = nullptr;
  mesh->nbrVerSaved = 0;
  return false;
}

void LumMeshModificationsPanel::setWarpBox(bool checked) {
  const QSignalBlocker blocker(warpCrdBox);
  warpCrdBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void LumMeshModificationsPanel::applyWarpCrd() {
  LumObject *mesh = viewer->mesh;
  if (!mesh || viewer->warpField < 1) return;
  setWarpscalingparam();
  lum_Printf("  Warp with vector field %d with scaling %g \n", viewer->warpField, viewer->warpScale);
  LumStatus status{};
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  const double *values = lum_GetSolutionArray(mesh, LUM_SOL_VER, viewer->warpField, &nbrEnt, &fieldTyp,
                                              &iteration, &time, &degree, &nbrNod, &status);
  const int dim = mesh->dim == 2 ? 2 : 3, n = mesh->Ver.nbr;
  const int perVertex = lum_GetSolutionSize(dim, fieldTyp, nbrNod);
  if (!values || perVertex != dim || nbrEnt < n || !mesh->crdVer) {
    lumRefuseGesture(viewer->terminal,
                     "%%Warning: Warp: field %d is no vector field of the %d vertices: nothing moves \n",
                     viewer->warpField, n);
    setWarpBox(false);
    return;
  }
  const double s = viewer->warpScale;
  if (!warpFits(mesh->crdVer, values, n, dim, s)) {
    lumRefuseGesture(viewer->terminal,
                     "%%Warning: Warp: scaling %g moves vertices beyond single precision: nothing moves \n",
                     s);
    setWarpBox(false);
    return;
  }
  // Set before the rebuild: its end asks for a warp while the coordinates are not warped.
  viewer->warpApplied = true;
  if (!savedCoordinatesFit(mesh)) {
    mesh->crdVerSaved = static_cast<double *>(calloc(3 * (static_cast<size_t>(n) + 1), sizeof(double)));
    if (!mesh->crdVerSaved) {
      lum_Printf("%%Warning: Warp: no memory to save the coordinates: nothing moves \n");
      viewer->warpApplied = false;
      setWarpBox(false);
      return;
    }
    mesh->nbrVerSaved = n;
    if (n == 0) {
      viewer->clearScene();
      viewer->lum_displayObject(mesh, false);
      window->renderViewer(viewer);
      return;
    }
    copyCoordinates(mesh->crdVerSaved, mesh->crdVer, n, dim);
  }
  for (int i = 1; i <= n; i++)
    for (int j = 0; j < dim; j++)
      mesh->crdVer[3 * static_cast<size_t>(i) + j] += s * values[static_cast<size_t>(i) * dim + j];
  viewer->clearScene();
  viewer->lum_displayObject(mesh, false);
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::undoWarpCrd() {
  LumObject *mesh = viewer->mesh;
  if (!mesh || !viewer->warpApplied || !mesh->crdVerSaved) return;
  if (savedCoordinatesFit(mesh) && mesh->crdVer)
    copyCoordinates(mesh->crdVer, mesh->crdVerSaved, mesh->Ver.nbr, mesh->dim == 2 ? 2 : 3);
  viewer->clearScene();
  viewer->lum_displayObject(mesh, false);
  viewer->warpApplied = false;
}

void LumMeshModificationsPanel::redoWarpCrd() {
  undoWarpCrd();
  applyWarpCrd();
}

void LumMeshModificationsPanel::useWarpCrd(int state) {
  if (!viewer->mesh) return;
  if (state == Qt::Checked) {
    applyWarpCrd();
  } else if (state == Qt::Unchecked) {
    undoWarpCrd();
  } else {
    lum_Printf("%%Warning: Menu: unknown check box status: %d \n", state);
    window->renderViewer(viewer);
    return;
  }
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::resetWarpCrd() {
  viewer->reloadMesh();
  viewer->warpApplied = false;
  warpCrdBox->setCheckState(Qt::Unchecked);
}

void LumMeshModificationsPanel::checkWarpCrdBox() {
  if (warpCrdBox->checkState() == Qt::Unchecked) warpCrdBox->setCheckState(Qt::Checked);
}

void LumMeshModificationsPanel::setwarpithSol() {
  viewer->warpField = atoi(warpithSolBox->currentText().toLocal8Bit().constData());
}

void LumMeshModificationsPanel::setWarpscalingparam() {
  QString text = warpScaleEdi->text();
  text.replace(",", ".");
  warpScaleEdi->setText(text);
  window->setFocus(Qt::OtherFocusReason);
  double scale = 0;
  if (lumReadTypedReal(viewer->terminal, {"Scale Factor Warp"}, text, &scale))
    viewer->warpScale = scale;
  else
    warpScaleEdi->setText(lumExactNumber(viewer->warpScale)); // the scaling in force, as the refresh shows it
}

void LumMeshModificationsPanel::setwarpithSolBox() {
  warpithSolBox->clear();
  warpithSolBox->addItem("Vector to warp", -1);
  if (viewer->mesh && viewer->curSol == 1) {
    for (int f = 1; f <= viewer->nbrVertexFields; f++) {
      LumStatus status{};
      int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
      double time = 0;
      if (lum_GetSolutionArray(viewer->mesh, LUM_SOL_VER, f, &nbrEnt, &fieldTyp, &iteration, &time, &degree,
                               &nbrNod, &status) &&
          fieldTyp == LUM_VECTOR)
        warpithSolBox->addItem(QString("%1 %2 at Vertices ").arg(f).arg(tr("Vector")), f - 1);
    }
  }
  for (int i = 0; i < warpithSolBox->count(); i++)
    if (atoi(warpithSolBox->itemText(i).toLocal8Bit().constData()) == viewer->warpField) {
      warpithSolBox->setCurrentIndex(i);
      break;
    }
  warpScaleEdi->setText(lumExactNumber(viewer->warpScale));
}

void LumMeshModificationsPanel::enableWarpWidgets() {
  const bool on = viewer && viewer->solutionShown;
  for (QWidget *w : std::initializer_list<QWidget *>{warpCrdBox, warpithSolBox, warpResetCrdBox,
                                                     warpScaleLabel, warpScaleEdi})
    w->setEnabled(on);
}
