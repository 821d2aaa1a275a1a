// Quality and Jacobian display: the Jacobians of curved elements and the quality of tetrahedra, computed by
// the validity services into the mesh object, shown as colours on the surface objects (through their
// surface-to-volume links for faces of volume elements) and on the reconstructed surface. The extrema are
// kept for the picking report and the panels; the resets free what the mesh object holds.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "lummsh/validity/validity.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using lumcut::kFaceKinds;
using lumcut::kSrf2VolLinks;
using lumcut::kVolKinds;
using lumcut::kVolSolKinds;
using lumcut::Owned;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

int countOf(LumObject *mesh, int kind) {
  LumStatus status{};
  int n = 0;
  lum_GetNumberOfEntities(mesh, kind, &n, &status);
  return n;
}

// The first Jacobian field of a kind when it is the only one and has one entity per element, else null.
const double *onlyJacobianField(LumObject *mesh, int kind, int nbrEnt, int *perElement, int *degree) {
  LumStatus status{};
  int count = 0, fieldTyp = 0, iteration = 0, other = 0, nbrNod = 0;
  double time = 0;
  const double *jac =
      lum_GetJacobiansArray(mesh, kind, 1, &count, &fieldTyp, &iteration, &time, degree, &nbrNod, &status);
  if (!jac) return nullptr;
  const bool second =
      lum_GetJacobiansArray(mesh, kind, 2, &other, &fieldTyp, &iteration, &time, &other, &other, &status);
  if (count != nbrEnt || nbrNod < 1 || second) {
    lum_Printf("error\n");
    return nullptr;
  }
  *perElement = nbrNod;
  return jac;
}

// True when the mesh has elements of one of the kinds of the grid (kinds by degree).
template <size_t N> bool hasElementsOf(LumObject *mesh, const int (&kinds)[4][N]) {
  for (const auto &ofDegree : kinds)
    for (int kind : ofDegree)
      if (countOf(mesh, kind) > 0) return true;
  return false;
}

// The dimension of the elements whose Jacobians are shown: a mesh with only surface (or only volume)
// elements gets theirs in any view, so that a flat surface stored with three coordinates gets its surface
// Jacobians; a mesh with both gets the volume ones in a 3-D view and the surface ones in a 2-D view. 0 for
// a mesh with neither.
int jacobianDimension(LumObject *mesh, int viewDimension) {
  const bool surface = hasElementsOf(mesh, kFaceKinds), volume = hasElementsOf(mesh, kVolKinds);
  if (surface && volume) return viewDimension == 2 ? 2 : 3;
  return volume ? 3 : surface ? 2 : 0;
}

// Every kind that may hold Jacobians or element values: the surface and volume kinds of degree 1 to 4.
template <class Fn> void forEachValidityKind(Fn fn) {
  for (int d = 0; d < 4; d++) {
    for (int kind : lumcut::kFaceKinds[d]) fn(kind);
    for (int kind : lumcut::kVolKinds[d]) fn(kind);
  }
}
} // namespace

// The smallest value of the Jacobians seen, with the kind and number of its element.
struct LumMeshViewer::JacobianExtrema {
  int minKind = 0, minElement = 0;
};

LumDrawJacobian *LumMeshViewer::jacobianCompanion(LumDrawObject *obj) {
  if (LumDrawObject *known = jacobianObjects.value(obj, nullptr))
    return static_cast<LumDrawJacobian *>(known);
  auto *companion = new LumDrawJacobian(0);
  ownedObjects.emplace_back(companion);
  addObject(companion);
  return companion;
}

LumDrawValue *LumMeshViewer::valueCompanion(LumDrawObject *obj) {
  if (LumDrawObject *known = valueObjects.value(obj, nullptr)) return static_cast<LumDrawValue *>(known);
  auto *companion = new LumDrawValue(0);
  ownedObjects.emplace_back(companion);
  addObject(companion);
  return companion;
}

LumDrawObject *LumMeshViewer::validitySurfaceObject(int kind, const char *caller, bool reconstructedMap) {
  const int key = allReferencesSurfaceKey(kind);
  if (LumDrawObject *all = surfaceObjects.value(key, nullptr)) return all;
  lum_Printf("Warning:%s LumDrawObject should exist ? \n", caller);
  const int drawType = LumMsh2DrawType(kind);
  LumDrawObject *all = drawType < 0 ? nullptr : newSceneObject(drawType, -1);
  if (!all) return nullptr;
  addToDrawList(all);
  if (reconstructedMap)
    srfTriangleObjects.insert(key, all);
  else
    surfaceObjects.insert(key, all);
  return all;
}

// The groups (by reference) that the kind's geometry was built from, in sub-object order; null when none.
const RefEntityList *LumMeshViewer::builtGroups(int kind, int *nbrGroups) const {
  for (const RefSlot &slot : refSlots())
    if (slot.kind == kind) {
      *nbrGroups = this->*slot.count;
      return this->*slot.list;
    }
  *nbrGroups = 0;
  return nullptr;
}

void LumMeshViewer::noteJacobianExtrema(int kind, const double *values, int perElement, int nbrEnt,
                                        const int *nodes, int nodesPerElement, int nbrVer,
                                        JacobianExtrema &extrema) {
  for (int e = 1; e <= nbrEnt; e++) {
    if (nodes && !lum_CheckIndices(nodesPerElement, nbrVer, nodes + static_cast<size_t>(e) * nodesPerElement))
      continue;
    const double *v = values + static_cast<size_t>(e) * perElement;
    for (int i = 0; i < perElement; i++) {
      if (v[i] < jacMin) {
        jacMin = v[i];
        extrema.minKind = kind;
        extrema.minElement = e;
      }
      jacMax = std::max(jacMax, v[i]);
    }
  }
}

void LumMeshViewer::printJacobianExtrema(const JacobianExtrema &extrema) {
  lum_Printf("  Jacobian extrema: [%15.7e %15.7e] \n", jacMin, jacMax);
  lum_Printf("  Jacobian minimal computed on %s: %d \n",
             LumDrawTyp2Name(extrema.minKind ? LumMsh2DrawType(extrema.minKind) : -1), extrema.minElement);
}

void LumMeshViewer::raiseJacobianDegree(int degree) {
  if (degree <= jacobianDegree) return;
  jacobianDegree = degree;
  invalidatePrograms();
}

// Values per element (`perElement`, element e at e * perElement) of a kind, joined in the order of the
// groups its geometry was built from and attached to the kind's all-references object. False when a group
// has no values.
bool LumMeshViewer::attachGroupedValues(LumDrawObject *all, int kind, const double *values, int perElement,
                                        bool jacobian) {
  int nbrGroups = 0;
  const RefEntityList *groups = builtGroups(kind, &nbrGroups);
  if (!all || !values || perElement < 1 || !groups) return false;
  std::vector<double> joined;
  for (int g = 0; g < nbrGroups; g++)
    for (int i = 0; i < groups[g].nbrEnt; i++) {
      const double *v = values + static_cast<size_t>(groups[g].lstEnt[i]) * perElement;
      joined.insert(joined.end(), v, v + perElement);
    }
  const int n = static_cast<int>(joined.size()) / perElement;
  if (n < 1) return false;
  if (jacobian)
    attachData(jacobianCompanion(all), all, jacobianPalette, joined.data(), n, perElement);
  else
    attachData(valueCompanion(all), all, valuePalette, joined.data(), n, perElement);
  return true;
}

void LumMeshViewer::attachFaceValues(LumDrawObject *all, int kind, int nbrFaces, const int *links) {
  LumStatus status{};
  const double *values = lum_GetValuesArrray(mesh, kind, &status);
  if (!all || !values || nbrFaces < 1 || !links) return;
  const int nbrEnt = countOf(mesh, kind);
  std::vector<double> faces(static_cast<size_t>(nbrFaces));
  for (int f = 0; f < nbrFaces; f++) {
    const int e = links[LUM_FACES_LINK_INTS * f + 1];
    faces[f] = e >= 1 && e <= nbrEnt ? values[e] : 0.0;
  }
  attachData(valueCompanion(all), all, valuePalette, faces.data(), nbrFaces, 1);
}

// Each computation starts from fresh extrema and a fresh range of the Jacobian palette.
void LumMeshViewer::startJacobianExtrema() {
  jacMin = kInf;
  jacMax = -kInf;
  if (jacobianPalette) jacobianPalette->reset();
}

// The palette, made from the values this computation attached, stays within the extrema computed (the
// refined minimum of a curved element's polynomial may lie below its samples) and is held as it is: the cut
// faces attached later use it.
void LumMeshViewer::holdJacobianRange() {
  if (jacobianPalette) jacobianPalette->holdWithin(jacMin, jacMax);
}

void LumMeshViewer::add2DJacobian() {
  if (!mesh) return;
  startJacobianExtrema();
  LumStatus status{};
  JacobianExtrema extrema;
  int nbrVer = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  for (int d = 1; d <= 4; d++)
    for (int quads = 0; quads < 2; quads++) {
      const int kind = kFaceKinds[d - 1][quads];
      const int nbrEnt = countOf(mesh, kind);
      if (nbrEnt < 1) continue;
      LumDrawObject *all = validitySurfaceObject(kind, "add2DJacobian", false);
      int perElement = 0, degree = 0;
      const double *jac = onlyJacobianField(mesh, kind, nbrEnt, &perElement, &degree);
      if (!jac) continue;
      int nodesPerElement = 0, nbr = 0;
      const int *nodes = lum_GetIndicesArray(mesh, kind, &nbr, &nodesPerElement, &status);
      noteJacobianExtrema(kind, jac, perElement, nbrEnt, nodes, nodesPerElement, nbrVer, extrema);
      attachGroupedValues(all, kind, jac, perElement, true);
    }
  holdJacobianRange();
  printJacobianExtrema(extrema);
}

void LumMeshViewer::reconstructForValidity() {
  if (checkSurface) return;
  reconstructSurface();
  updateContext();
  updateSolution(0);
  checkSurface = 1;
}

// Element values of the volume kinds of degree d (Jacobians of field `jacobian`, or the per-element values)
// carried to the surface elements of degree d through their surface-to-volume links, then to the
// reconstructed surface objects.
void LumMeshViewer::carryVolumeValues(int d, bool jacobian, const char *caller) {
  LumStatus status{};
  const double *values[4] = {nullptr, nullptr, nullptr, nullptr};
  int degrees[4] = {0, 0, 0, 0};
  EntTyp volTyps[4];
  SolTyp solTyps[4];
  int degMax = 0;
  for (int k = 0; k < 4; k++) {
    volTyps[k] = static_cast<EntTyp>(kVolKinds[d - 1][k]);
    solTyps[k] = static_cast<SolTyp>(kVolSolKinds[d - 1][k]);
    const int nbrEnt = countOf(mesh, volTyps[k]);
    if (nbrEnt < 1) continue;
    if (jacobian) {
      int count = 0, fieldTyp = 0, iteration = 0, nbrNod = 0;
      double time = 0;
      const double *jac = lum_GetJacobiansArray(mesh, volTyps[k], 1, &count, &fieldTyp, &iteration, &time,
                                                &degrees[k], &nbrNod, &status);
      if (jac && count == nbrEnt) values[k] = jac;
    } else {
      values[k] = lum_GetValuesArrray(mesh, volTyps[k], &status);
      if (!values[k] && volTyps[k] == LUM_TYP_TET) lum_Printf(" %s failed as %s\n", caller, status.message);
    }
    if (values[k]) degMax = std::max(degMax, degrees[k]);
  }
  for (int quads = 0; quads < 2; quads++) {
    const int kind = kFaceKinds[d - 1][quads];
    const int nbrSrf = countOf(mesh, kind);
    const int *srf2Vol = this->*kSrf2VolLinks[d - 1][quads];
    if (nbrSrf < 1 || !srf2Vol) continue;
    LumDrawObject *all = validitySurfaceObject(kind, caller, jacobian);
    if (!all) continue;
    if (jacobian) {
      Owned<double> faces(lum_GetSurfaceSolutionFromVolumeSolutionDegMax(
          degrees, degMax, degMax, solTyps, values, volTyps, 4, static_cast<EntTyp>(kind), nbrSrf, srf2Vol,
          &status));
      const int perFace = lum_SolTyp2NbrNod(lumcut::kFaceSolKinds[d - 1][quads], degMax);
      if (faces && perFace > 0) attachGroupedValues(all, kind, faces.get(), perFace, true);
    } else {
      // One value per face: that of the volume element the face lies on.
      std::vector<double> faces(static_cast<size_t>(nbrSrf) + 1, 0.0);
      for (int e = 1; e <= nbrSrf; e++) {
        const int *row = srf2Vol + static_cast<size_t>(e) * LUM_SRF2VOL_INTS;
        for (int k = 0; k < 4; k++)
          if (values[k] && row[0] == volTyps[k] && row[1] >= 1 && row[1] <= countOf(mesh, volTyps[k]))
            faces[e] = values[k][row[1]];
      }
      attachGroupedValues(all, kind, faces.data(), 1, false);
    }
  }
  // The reconstructed surface: faces rebuilt from their links.
  for (int k = 0; k < 4; k++) {
    if (!values[k]) continue;
    for (int quads = 0; quads < 2; quads++) {
      QMap<int, LumDrawObject *> &map = quads ? srfQuadObjects : srfTriangleObjects;
      LumDrawObject *all = map.value(k + 4 * (d - 4), nullptr);
      int nbrFac = 0, *nodes = nullptr, *links = nullptr;
      if (!all || !getSurfaceObjectFaces(all, &nbrFac, &nodes, &links)) continue;
      Owned<int> ownNodes(nodes), ownLinks(links);
      if (jacobian) {
        attachFaceJacobian(all, k, d, quads, nbrFac, links, &status);
        continue;
      }
      attachFaceValues(all, volTyps[k], nbrFac, links);
    }
  }
}

void LumMeshViewer::add3DJacobian() {
  if (!mesh) return;
  reconstructForValidity();
  startJacobianExtrema();
  LumStatus status{};
  JacobianExtrema extrema;
  int nbrVer = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  for (int d = 1; d <= 4; d++) {
    for (int k = 0; k < 4; k++) {
      const int kind = kVolKinds[d - 1][k];
      const int nbrEnt = countOf(mesh, kind);
      if (nbrEnt < 1) continue;
      int perElement = 0, degree = 0;
      const double *jac = onlyJacobianField(mesh, kind, nbrEnt, &perElement, &degree);
      if (!jac) continue;
      int nodesPerElement = 0, nbr = 0;
      const int *nodes = lum_GetIndicesArray(mesh, kind, &nbr, &nodesPerElement, &status);
      noteJacobianExtrema(kind, jac, perElement, nbrEnt, nodes, nodesPerElement, nbrVer, extrema);
    }
    carryVolumeValues(d, true, "add3DJacobian");
  }
  holdJacobianRange();
  printJacobianExtrema(extrema);
}

void LumMeshViewer::showJacobians(bool minimal) {
  if (!mesh) return;
  const BusyCursor busy(this);
  const int dim = jacobianDimension(mesh, getDimension());
  // A Jacobian of the other dimension (computed in another view, or on the mesh shown before) gives way.
  if (jacobianState != -1 && jacobianState != dim) resetJacobianValues(mesh);
  if (dim == 0) {
    lum_Printf("  No surface or volume element: no Jacobian to show\n");
    announceChange();
    return;
  }
  int degree = 0;
  if (dim == 2) {
    const int done =
        minimal ? lum_ComputeSurfaceMinJacobians(mesh, &degree) : lum_ComputeSurfaceJacobians(mesh, &degree);
    if (done > 0) {
      jacobianState = 2;
      jacobianKind = minimal ? 2 : 1;
      add2DJacobian();
      raiseJacobianDegree(degree);
    }
    noteFieldOverJacobian();
    announceChange();
    return;
  }
  if (jacobianState == -1)
    lum_Printf("  Computation Jacobian of the elements. This may take a while in 3D ....\n");
  QElapsedTimer clock;
  clock.start();
  const int done =
      minimal ? lum_ComputeVolumeMinJacobians(mesh, &degree) : lum_ComputeVolumeJacobians(mesh, &degree);
  if (done > 0) {
    lum_Printf("  Computation Jacobian done in %5.2f s \n", clock.elapsed() / 1000.0);
    add3DJacobian();
    jacobianState = 3;
    jacobianKind = minimal ? 2 : 1;
    raiseJacobianDegree(degree);
  } else if (jacobianState == -1) {
    return;
  }
  // The cut objects take the Jacobian: the faces of a clipping from their elements, a section (capping) by
  // being cut again, which evaluates it inside the elements it cuts.
  if (clipOn && capping)
    updateCapping();
  else if (clipOn)
    updateClippingJacobian();
  noteFieldOverJacobian();
  announceChange();
}

void LumMeshViewer::noteFieldOverJacobian() {
  if (!renderOptions.JacOn || jacobianState == -1 || !fieldShownOverValidity()) return;
  static const char note[] =
      "  The field is shown over the Jacobian: the Jacobian shows once the field is off "
      "(keys m and o)\n";
  lum_Printf("%s", note);
  printTerminal(note);
}

void LumMeshViewer::performJacobianComputation() {
  showJacobians(false);
}

void LumMeshViewer::performJacobianMinMax() {
  showJacobians(true);
}

void LumMeshViewer::performQualityMinMax() {
  if (!mesh) return;
  const BusyCursor busy(this);
  const int nbrTet = countOf(mesh, LUM_TYP_TET);
  QElapsedTimer clock;
  clock.start();
  if (nbrTet > 0) {
    double *quality = nullptr;
    lum_ComputeQualityOfTetrahedra(mesh, &quality);
    if (quality) {
      tetQuality.assign(quality, quality + nbrTet + 1);
      qualityState = 3;
    }
  }
  lum_Printf("  Time to compute quality for tetrahedra %5.2f s \n", clock.elapsed() / 1000.0);
  qualMin = kInf;
  qualMax = -kInf;
  double sum = 0;
  const int n = qualityState == 3 ? nbrTet : 0;
  for (int e = 1; e <= n; e++) {
    sum += tetQuality[e];
    qualMin = std::min(qualMin, tetQuality[e]);
    qualMax = std::max(qualMax, tetQuality[e]);
  }
  // No straight tetrahedron: the mean is 0 / 0, which the quality panel reports with the curved ones.
  qualMean = n > 0 ? sum / n : std::numeric_limits<double>::quiet_NaN();
}

void LumMeshViewer::performQuality() {
  if (!mesh) return;
  const BusyCursor busy(this);
  performQualityMinMax();
  reconstructForValidity();
  for (int d = 1; d <= 4; d++) carryVolumeValues(d, false, "performQuality");
  lum_Printf("  Quality extrema: [%15.7e %15.7e] \n", qualMin, qualMax);
  renderOptions.ValOn = true;
  announceChange();
}

void LumMeshViewer::resetJacobianValues(LumObject *object) {
  lum_Printf("  Reset jacobian values \n");
  jacobianState = -1;
  startJacobianExtrema();
  if (!object) return;
  LumStatus status{};
  forEachValidityKind(
      [&](int kind) { lum_SetJacobian(object, static_cast<EntTyp>(kind), nullptr, &status); });
}

void LumMeshViewer::resetQualityValues(LumObject *object) {
  qualityState = -1;
  qualMin = kInf;
  qualMax = -kInf;
  qualMean = kInf;
  tetQuality.clear();
  if (!object) return;
  LumStatus status{};
  forEachValidityKind([&](int kind) { lum_SetValues(object, static_cast<EntTyp>(kind), nullptr, &status); });
}
