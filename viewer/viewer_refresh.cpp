// Refresh of the field shown on the surface-element objects: the geometry stays, only the values of the
// all-references object of each surface kind are replaced, in the group order its geometry was built in.
// The surfaces rebuilt from volume elements get theirs through the links of their faces.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

#include <cstdlib>
#include <vector>

int LumMeshViewer::updateSurfaceSolution(int /*nbrVer*/, int kind, int nbrEnt, const int *srf2Vol,
                                         LumStatus *status) {
  if (nbrEnt < 1 || !mesh) return 0;
  const int key = allReferencesSurfaceKey(kind);
  LumDrawObject *all = surfaceObjects.value(key, nullptr);
  if (!all) {
    lum_Printf("warning compobj not found key %d \n", key);
    return 0;
  }
  // The groups the geometry was built from: valid elements per reference, in the sub-object order.
  const RefEntityList *groups = nullptr;
  int nbrGroups = 0;
  for (const RefSlot &slot : refSlots())
    if (slot.kind == kind) {
      groups = this->*slot.list;
      nbrGroups = this->*slot.count;
    }
  int count = 0, k = 0;
  const int *nodes = lum_GetIndicesArray(mesh, kind, &count, &k, status);
  if (!nodes || !groups) return 0;

  int perElement = 0;
  double *values = elementValues(kind, nbrEnt, nodes, k, srf2Vol, kShortVertexError, &perElement, status);
  std::vector<double> joined;
  int nbrInvalid = 0;
  bool complete = values && perElement > 0;
  for (int g = 0; g < nbrGroups && complete; g++) {
    nbrInvalid += groups[g].nbrBad;
    for (int i = 0; i < groups[g].nbrEnt; i++) {
      const double *v = values + static_cast<size_t>(groups[g].lstEnt[i]) * perElement;
      joined.insert(joined.end(), v, v + perElement);
    }
  }
  free(values);
  LumDrawSolution *companion = solutionCompanion(all);
  const int nbrValid = perElement > 0 ? static_cast<int>(joined.size()) / perElement : 0;
  if (!complete || nbrValid == 0) {
    // No values: the object loses its colouring rather than showing the previous field.
    attachData(companion, all, nullptr, nullptr, all->nbrElements, 0, true);
    return 0;
  }
  attachData(companion, all, solutionPalette, joined.data(), nbrValid, perElement, true);
  if (nbrInvalid > 0)
    lum_Printf(" %s: %d topologically invalid entities are filtered !\n",
               LumDrawTyp2Name(LumMsh2DrawType(kind)), nbrInvalid);
  return nbrValid;
}

int LumMeshViewer::updateReconstructedSurfaceSolution(int degree, const int counts[4], const int volKinds[4],
                                                      const int *solKinds, LumStatus *status) {
  if (!mesh || degree < 1 || degree > 4) return 0;
  int refreshed = 0;
  for (int k = 0; k < 4; k++) {
    // The face field follows the kind tables; a kind listed out of their order is not refreshed.
    if (counts[k] < 1 || volKinds[k] != lumcut::kVolKinds[degree - 1][k] ||
        solKinds[k] != lumcut::kVolSolKinds[degree - 1][k])
      continue;
    for (int quads = 0; quads < 2; quads++) {
      QMap<int, LumDrawObject *> &map = quads ? srfQuadObjects : srfTriangleObjects;
      LumDrawObject *all = map.value(k + 4 * (degree - 4), nullptr);
      int nbrFac = 0, *nodes = nullptr, *links = nullptr;
      if (!all || !getSurfaceObjectFaces(all, &nbrFac, &nodes, &links)) continue;
      lumcut::Owned<int> ownNodes(nodes), ownLinks(links);
      int perFace = 0;
      lumcut::Owned<double> values = lumcut::faceField(
          *this, k, degree, quads, nbrFac, nodes, LumDrawTyp2Siz(all->drawType), links, &perFace, status);
      LumDrawSolution *companion = solutionCompanion(all);
      if (!values || perFace < 1) {
        // No field that fits: no colouring rather than the previous field's.
        attachData(companion, all, nullptr, nullptr, all->nbrElements, 0, true);
        continue;
      }
      attachData(companion, all, solutionPalette, values.get() + perFace, nbrFac, perFace, true);
      refreshed += nbrFac;
    }
  }
  return refreshed;
}
