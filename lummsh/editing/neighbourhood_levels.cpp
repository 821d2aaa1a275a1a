#include "lummsh/editing/neighbourhood_levels.h"

#include "lummsh/editing/invalid_elements.h"

#include <cstdlib>
#include <cstring>

namespace {

// The kinds that carry the layers: surfaces, then volumes, by degree.
const EntTyp layerKinds[] = {5,  7,  13, 14, 20, 21, 27, 28, 8,  9,  10, 11,
                             15, 17, 18, 16, 22, 24, 25, 23, 29, 31, 32, 30};

// The level array, grown to the current vertex count when the mesh gained vertices; null without memory.
int *levels(LumObject *obj) {
  const int nbrVer = obj->Ver.nbr;
  if (obj->levelVer && obj->levelVer[0] >= nbrVer) return obj->levelVer;
  const int old = obj->levelVer ? obj->levelVer[0] : 0;
  int *grown = lum_ReallocArray(obj->levelVer, static_cast<size_t>(nbrVer) + 1);
  if (!grown) return nullptr;
  memset(grown + old + 1, 0, static_cast<size_t>(nbrVer - old) * sizeof(int));
  grown[0] = nbrVer;
  obj->levelVer = grown;
  return grown;
}

template <typename Visit> void forEachLayerElement(LumObject *obj, Visit visit) {
  for (EntTyp typ : layerKinds) {
    LumEntityArrays &a = lum_Arrays(obj, *lum_KindOfTyp(typ));
    const int k = lum_KindOfTyp(typ)->nodes;
    for (int e = 1; e <= a.nbr && a.nod; e++) visit(a.nod + static_cast<int64_t>(k) * e, k);
  }
}

} // namespace

int lum_ResetMiniMeshLevels(LumObject *obj) {
  if (!obj) return LUM_FAILURE;
  lum_FreeMiniMeshLevels(obj);
  obj->miniMeshLevel = 0;
  return levels(obj) ? LUM_SUCCESS : LUM_FAILURE;
}

void lum_FreeMiniMeshLevels(LumObject *obj) {
  if (!obj) return;
  free(obj->levelVer);
  obj->levelVer = nullptr;
}

namespace {
// One layer more; the number of vertices it gave a level to in *added.
int growLayer(LumObject *obj, int64_t *added) {
  *added = 0;
  if (!obj) return LUM_FAILURE;
  int *level = levels(obj);
  if (!level) return LUM_FAILURE;
  const int cur = obj->miniMeshLevel, nbrVer = obj->Ver.nbr;
  forEachLayerElement(obj, [&](int *nod, int k) {
    bool touches = false;
    for (int m = 0; m < k && !touches; m++) touches = nod[m] >= 1 && nod[m] <= nbrVer && level[nod[m]] == cur;
    if (!touches) return;
    for (int m = 0; m < k; m++)
      if (nod[m] >= 1 && nod[m] <= nbrVer && level[nod[m]] < 1) {
        level[nod[m]] = cur + 1;
        ++*added;
      }
  });
  obj->miniMeshLevel = cur + 1;
  return LUM_SUCCESS;
}
} // namespace

int lum_GrowMiniMeshLevel(LumObject *obj) {
  int64_t added = 0;
  return growLayer(obj, &added);
}

int lum_ShrinkMiniMeshLevel(LumObject *obj) {
  if (!obj) return LUM_FAILURE;
  const int cur = obj->miniMeshLevel;
  if (cur < 2) return LUM_SUCCESS;
  int *level = levels(obj);
  if (!level) return LUM_FAILURE;
  for (int v = 1; v <= obj->Ver.nbr; v++)
    if (level[v] >= cur) level[v] = 0;
  obj->miniMeshLevel = cur - 1;
  return LUM_SUCCESS;
}

int lum_SeedMiniMeshLevel(LumObject *obj, int typ, int index, LumStatus *status) {
  if (!obj) return lum_ReportNullObject(status);
  const int nbrVer = obj->Ver.nbr;
  int count = 0, k = 1;
  const int *nodes = nullptr;
  if (typ == LUM_TYP_VER)
    count = nbrVer;
  else
    nodes = lum_GetIndicesArray(obj, typ, &count, &k, status);
  if (index < 1 || index > count || (typ != LUM_TYP_VER && (!nodes || k < 1))) {
    lum_SetStatus(status, "lum_SeedMiniMeshLevel: entity %d of type %d does not exist\n", index, typ);
    return LUM_FAILURE;
  }
  int *level = levels(obj);
  if (!level) {
    lum_SetStatus(status, "lum_SeedMiniMeshLevel: not enough memory for %d levels\n", nbrVer);
    return LUM_FAILURE;
  }
  if (typ == LUM_TYP_VER) {
    level[index] = 1;
  } else {
    for (int m = 0; m < k; m++) {
      const int v = nodes[static_cast<int64_t>(k) * index + m];
      if (v >= 1 && v <= nbrVer) level[v] = 1;
    }
  }
  obj->miniMeshLevel = 1;
  return LUM_SUCCESS;
}

int lum_ExtractMiniMesh(LumObject *obj, int typ, int index, int nbrLevels, LumStatus *status) {
  if (!obj) return lum_ReportNullObject(status);
  const int nbrVer = obj->Ver.nbr;
  if (lum_ResetMiniMeshLevels(obj) != LUM_SUCCESS) {
    lum_SetStatus(status, "lum_ExtractMiniMesh: not enough memory for %d levels\n", nbrVer);
    return LUM_FAILURE;
  }
  if (lum_SeedMiniMeshLevel(obj, typ, index, status) != LUM_SUCCESS) return LUM_FAILURE;
  // A vertex alone holds no element: its ball is the first level that shows something.
  if (typ == LUM_TYP_VER) lum_GrowMiniMeshLevel(obj);
  // A layer that adds no vertex ends the growth: every later one would add none either.
  int64_t added = 1;
  for (int l = 1; l < nbrLevels && added > 0; l++)
    if (growLayer(obj, &added) != LUM_SUCCESS) break;
  const int cur = obj->miniMeshLevel;
  const int *level = obj->levelVer;
  forEachLayerElement(obj, [&](int *nod, int n) {
    bool inside = true;
    for (int m = 0; m < n && inside; m++)
      inside = nod[m] >= 1 && nod[m] <= nbrVer && level[nod[m]] >= 1 && level[nod[m]] <= cur;
    if (!inside) memset(nod, 0, static_cast<size_t>(n) * sizeof(int));
  });
  // The zeroed elements go, so that the extract is a mesh that can be written and read back.
  lum_RemoveInvalidElements(obj, 0, status);
  return LUM_SUCCESS;
}
