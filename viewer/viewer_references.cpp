// The viewer's side of the mesh panel's reference selectors: the groupings by reference of the surface and
// edge kinds, and the centre of the drawables of one reference.
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"

#include <algorithm>

const RefEntityList *LumMeshViewer::referenceGroups(int drawType, int *count) const {
  *count = 0;
  for (const RefSlot &slot : refSlots())
    if (LumMsh2DrawType(slot.kind) == drawType) {
      *count = this->*slot.list ? this->*slot.count : 0;
      return this->*slot.list;
    }
  return nullptr;
}

void LumMeshViewer::referenceCenter(int drawType, int ref, double centre[3]) {
  centre[0] = centre[1] = centre[2] = 0;
  // A drawable of reference `ref` holds the valid elements of that reference's group, in the group's order.
  int nbrGroups = 0;
  const RefEntityList *groups = referenceGroups(drawType, &nbrGroups);
  const RefEntityList *group = nullptr;
  for (int g = 0; g < nbrGroups; g++)
    if (groups[g].ref == ref) group = &groups[g];
  const int nodes = LumDrawTyp2Siz(drawType);
  if (!group || !mesh || nodes < 1) return;
  LumStatus status{};
  int nbrVer = 0, nbrEnt = 0, k = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  const int *meshNodes = lum_GetIndicesArray(mesh, LumDraw2MshType(drawType), &nbrEnt, &k, &status);
  if (!xyz || !meshNodes || k < nodes) return;
  for (LumDrawObject *obj : objects.value(drawType)) {
    if (!obj || obj->ref != ref || obj->nbrElements <= 0) continue;
    const int n = std::min(obj->nbrElements, group->nbrEnt);
    const double weight = 1.0 / (static_cast<double>(obj->nbrElements) * nodes);
    for (int e = 0; e < n; e++) {
      const int element = group->lstEnt[e];
      if (element < 1 || element > nbrEnt) continue;
      for (int j = 0; j < nodes; j++) {
        const int v = meshNodes[static_cast<size_t>(element) * k + j];
        if (v < 1 || v > nbrVer) continue;
        for (int c = 0; c < 3; c++) centre[c] += xyz[3 * static_cast<size_t>(v) + c] * weight;
      }
    }
  }
}
