#include "lummsh/editing/renumber.h"

#include "lummsh/rmf/rmf.h"

#include <cstdlib>
#include <cstring>

namespace {

template <typename T> T *allocate(int64_t count) {
  return lum_NewRawArray<T>(static_cast<size_t>(count > 0 ? count : 1));
}

// Per-vertex data of `width` values: new vertex i takes old vertex new2old[i]'s values (zeros for an old
// vertex beyond nOld). Null when memory runs out.
template <typename T> T *gather(const T *old, int width, int nOld, int nNew, const int *new2old) {
  T *out = allocate<T>((int64_t(nNew) + 1) * width);
  if (!out) return nullptr;
  memset(out, 0, static_cast<size_t>(width) * sizeof(T));
  for (int i = 1; i <= nNew; i++) {
    int v = new2old[i];
    T *to = out + int64_t(i) * width;
    const T *from = v >= 1 && v <= nOld ? old + int64_t(v) * width : nullptr;
    for (int c = 0; c < width; c++) to[c] = from ? from[c] : T(0);
  }
  return out;
}

// Translates n vertex numbers in place; a number outside 1..nOld becomes 0.
void translate(int *numbers, int64_t n, int nOld, const int *old2new) {
  for (int64_t k = 0; k < n; k++)
    numbers[k] = numbers[k] >= 1 && numbers[k] <= nOld ? old2new[numbers[k]] : 0;
}

// The vertex fields follow their vertices; a field of unknown kind stays as it was.
bool carryVertexFields(LumObject *object, int nOld, int nNew, const int *new2old) {
  bool ok = true;
  for (LumSolution *sol = object->Ver.sol; sol; sol = sol->next) {
    int components = lum_FieldTyp2Siz(object->dim, sol->fieldTyp); // warns for an unknown kind
    if (components == 0) continue;
    int width = components * (sol->nbrNod > 0 ? sol->nbrNod : 1);
    int held = sol->nbrEnt < nOld ? sol->nbrEnt : nOld;
    double *values = sol->values ? gather(sol->values, width, held, nNew, new2old) : nullptr;
    if (sol->values && !values) {
      ok = false;
      continue;
    }
    if (sol->ownsValues) free(sol->values);
    sol->values = values;
    sol->ownsValues = 1;
    sol->nbrEnt = nNew;
  }
  return ok;
}

void translatePolygons(RmfPolygonTables *tables, int nOld, int nNew, const int *old2new) {
  if (!tables) return;
  if (tables->BndVer) translate(tables->BndVer + 1, tables->NmbBndVer, nOld, old2new);
  if (tables->InrVer) translate(tables->InrVer + 1, tables->NmbInrVer, nOld, old2new);
  tables->NmbVer = nNew;
}

} // namespace

int lum_RenumberVertices(LumObject *object, int nNew, const double *oldCrd, const int *old2new,
                         const int *new2old, const int *oldRef) {
  if (!object || nNew < 0 || !old2new || !new2old) return LUM_FAILURE;
  const int nOld = object->Ver.nbr;
  // Saved coordinates made for another vertex count cannot follow the renumbering: they go.
  if (object->crdVerSaved && object->nbrVerSaved != nOld) {
    free(object->crdVerSaved);
    object->crdVerSaved = nullptr;
    object->nbrVerSaved = 0;
  }

  if (object->crdVer || object->crdVerFlt) {
    // New arrays first, so that running out of memory leaves the object whole.
    double *crd = object->crdVer ? gather(oldCrd ? oldCrd : object->crdVer, 3, nOld, nNew, new2old) : nullptr;
    int *ref =
        gather(oldRef ? oldRef : object->Ver.ref, 1, object->Ver.ref || oldRef ? nOld : 0, nNew, new2old);
    float *flt = object->crdVerFlt ? gather(object->crdVerFlt, 3, nOld, nNew, new2old) : nullptr;
    double *saved = object->crdVerSaved ? gather(object->crdVerSaved, 3, nOld, nNew, new2old) : nullptr;
    if ((object->crdVer && !crd) || !ref || (object->crdVerFlt && !flt) || (object->crdVerSaved && !saved)) {
      free(crd);
      free(ref);
      free(flt);
      free(saved);
      return LUM_FAILURE;
    }
    free(object->crdVer);
    free(object->Ver.ref);
    free(object->crdVerFlt);
    free(object->crdVerSaved);
    object->crdVer = crd;
    object->Ver.ref = ref;
    object->crdVerFlt = flt;
    object->crdVerSaved = saved;
    if (saved) object->nbrVerSaved = nNew;
    object->Ver.nbr = object->Ver.max = nNew;
  }

  for (const LumKind &kind : lumAllKinds()) {
    if (kind.typ == LUM_TYP_VER || kind.typ == LUM_TYP_RID) continue; // ridges number edges
    LumEntityArrays &arrays = lum_Arrays(object, kind);
    if (arrays.nod && arrays.nbr > 0)
      translate(arrays.nod + kind.nodes, int64_t(arrays.nbr) * kind.nodes, nOld, old2new);
  }
  if (object->norAtVer)
    for (int p = 1; p <= object->nbrNorAtVer; p++) translate(&object->norAtVer[2 * p], 1, nOld, old2new);
  translatePolygons(object->polygons, nOld, nNew, old2new);

  return carryVertexFields(object, nOld, nNew, new2old) ? LUM_SUCCESS : LUM_FAILURE;
}
