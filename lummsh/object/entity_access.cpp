/*
 * Reads and writes a LumObject by type code. Each entry point checks the object and status,
 * resolves the code through lum_KindOfTyp to a table row, reaches that row's arrays with
 * lum_Arrays, and copies out of or points into the 1-based arrays. Normals (LUM_TYP_NOR) have no
 * row and are handled before the lookup, and several calls treat LUM_TYP_ANY as a no-op. The
 * macro-made per-kind getters forward to lum_GetNumberOfKind and lum_GetIthElement, and
 * lum_SetSolutionArray puts a record over the caller's values at the head of a kind's solution
 * list.
 */
#include "lummsh/object/entity_access.h"

#include <cstring>

namespace {

// The checks that open every accessor: a null object, then a null status. True when the call must stop.
bool refused(LumObject *object, LumStatus *status) {
  // Object first, then status, so a null object is reported through whatever status was given.
  if (!object) return lum_ReportNullObject(status) != LUM_SUCCESS;
  if (!status) return lum_ReportNullStatus() != LUM_SUCCESS;
  return false;
}

} // namespace

// Checks object, nbrEnt, status in that order. Vertices, corners and ridges have rows, so this
// counts them too; only normals bypass the table.
int lum_GetNumberOfKind(LumObject *object, EntTyp typ, int *nbrEnt, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!nbrEnt) {
    lum_SetStatus(status, "NULL (nbrEnt)   parameter on input\n");
    return LUM_FAILURE;
  }
  if (!status) return lum_ReportNullStatus();
  if (typ == LUM_TYP_NOR) {
    *nbrEnt = object->nbrNor;
    return LUM_SUCCESS;
  }
  const LumKind *kind = lum_KindOfTyp(typ);
  if (!kind) {
    lum_SetStatus(status, "lum_GetNumberOfEntities is undefined for Typ %d !\n", typ);
    return LUM_FAILURE;
  }
  *nbrEnt = lum_Arrays(object, *kind).nbr;
  return LUM_SUCCESS;
}

int lum_GetIthElement(LumObject *object, EntTyp typ, int i, int *nbrNod, int nodes[], int *ref,
                      LumStatus *status) {
  if (refused(object, status)) return LUM_FAILURE;
  const LumKind *kind = lum_KindOfTyp(typ);
  // Rows with a negative shape (vertices, corners, ridges) are not elements and are refused here.
  if (!kind || kind->shape < 0) {
    lum_SetStatus(status, "lum_GetEntityData is undefined for Typ %d !\n", typ);
    return LUM_FAILURE;
  }
  const LumEntityArrays &arrays = lum_Arrays(object, *kind);
  // Slot 0 holds no entity, so valid indices run 1..nbr; an empty kind refuses every i.
  if (i < 1 || i > arrays.nbr) {
    lum_SetStatus(status, "Index-out-of-bound for %s %d, must be in [%d %d]\n", kind->indexLabel, i, 1,
                  arrays.nbr);
    return LUM_FAILURE;
  }
  if (!arrays.nod || !arrays.ref) {
    lum_SetStatus(status, "%s arrays are wrongly allocated, cannot access %d\n", kind->arraysLabel, i);
    return LUM_FAILURE;
  }
  // nodes must hold kind->nodes ints, up to 125 for Q4 hexahedra. Element i starts at nod + k*i: a
  // triangle (k 3) with i 2 copies ints 6, 7 and 8.
  const int k = kind->nodes;
  *nbrNod = k;
  memcpy(nodes, arrays.nod + static_cast<size_t>(k) * i, static_cast<size_t>(k) * sizeof(int));
  *ref = arrays.ref[i];
  return LUM_SUCCESS;
}

// Each X entry of the header's lists becomes one named wrapper, e.g. X(Triangles, 5) yields
// lum_GetNumberOfTriangles calling lum_GetNumberOfKind with code 5.
#define LUM_DEFINE_COUNT(Name, typ)                                                                          \
  int lum_GetNumberOf##Name(LumObject *object, int *nbrEnt, LumStatus *status) {                             \
    return lum_GetNumberOfKind(object, typ, nbrEnt, status);                                                 \
  }
#define LUM_DEFINE_ITH(Name, typ)                                                                            \
  int lum_GetIth##Name(LumObject *object, int i, int *nbrNod, int nodes[], int *ref, LumStatus *status) {    \
    return lum_GetIthElement(object, typ, i, nbrNod, nodes, ref, status);                                    \
  }
LUM_COUNTED_KINDS(LUM_DEFINE_COUNT)
LUM_ELEMENT_GETTERS(LUM_DEFINE_ITH)
#undef LUM_DEFINE_COUNT
#undef LUM_DEFINE_ITH

int lum_GetIthVertex(LumObject *object, int i, int *nbrVal, double xyz[3], int *ref, LumStatus *status) {
  // Hands back three values from crdVer + 3*i, z included, with the vertex's reference.
  if (refused(object, status)) return LUM_FAILURE;
  if (i < 1 || i > object->Ver.nbr) {
    lum_SetStatus(status, "Index-out-of-bound for vertex %d, must be in [%d %d]\n", i, 1, object->Ver.nbr);
    return LUM_FAILURE;
  }
  if (!object->crdVer || !object->Ver.ref) {
    lum_SetStatus(status, "Vertex arrays are wrongly allocated, cannot access %d\n", i);
    return LUM_FAILURE;
  }
  *nbrVal = 3;
  memcpy(xyz, object->crdVer + 3 * static_cast<size_t>(i), 3 * sizeof(double));
  *ref = object->Ver.ref[i];
  return LUM_SUCCESS;
}

// nbrVal is written before any check, so it must point somewhere even when the call fails. xyz
// needs 3n doubles and refs n ints: list {4, 7} fills six coordinates and two references and
// leaves nbrVal at 6.
int lum_GetVertices(LumObject *object, int n, const int *list, int *nbrVal, double xyz[], int refs[],
                    LumStatus *status) {
  *nbrVal = 0;
  if (refused(object, status)) return LUM_FAILURE;
  if (n < 1) return LUM_SUCCESS;
  if (!object->crdVer || !object->Ver.ref) {
    lum_SetStatus(status, "Vertex arrays are wrongly allocated, cannot access %d\n", list[0]);
    return LUM_FAILURE;
  }
  // A bad index stops the loop with failure, but the entries before it are already written and
  // counted in nbrVal.
  for (int j = 0; j < n; j++) {
    int v = list[j];
    if (v < 1 || v > object->Ver.nbr) {
      lum_SetStatus(status, "Index-out-of-bound for vertex %d, must be in [%d %d]\n", v, 1, object->Ver.nbr);
      return LUM_FAILURE;
    }
    memcpy(xyz + *nbrVal, object->crdVer + 3 * static_cast<size_t>(v), 3 * sizeof(double));
    refs[j] = object->Ver.ref[v];
    *nbrVal += 3;
  }
  return LUM_SUCCESS;
}

int lum_GetNumberOfEntities(LumObject *object, EntTyp typ, int *nbrEnt, LumStatus *status) {
  // Zeroing the count first means every failure, and LUM_TYP_ANY, leaves 0.
  if (nbrEnt) *nbrEnt = 0;
  if (refused(object, status)) return LUM_FAILURE;
  if (typ == LUM_TYP_ANY) return LUM_SUCCESS;
  return lum_GetNumberOfKind(object, typ, nbrEnt, status);
}

// Only the count changes and nothing is allocated: the kind's arrays must already hold n + 1
// entries, since the accessors index up to nbr.
int lum_SetNumberOfEntities(LumObject *object, EntTyp typ, int n, LumStatus *status) {
  if (refused(object, status)) return LUM_FAILURE;
  if (typ == LUM_TYP_ANY) return LUM_SUCCESS;
  if (typ == LUM_TYP_NOR) {
    object->nbrNor = n;
    return LUM_SUCCESS;
  }
  const LumKind *kind = lum_KindOfTyp(typ);
  if (!kind) {
    lum_SetStatus(status, "lum_SetNumberOfEntities is undefined for Typ %d !\n", typ);
    return LUM_FAILURE;
  }
  lum_Arrays(object, *kind).nbr = n;
  return LUM_SUCCESS;
}

int lum_GetEntityData(LumObject *object, EntTyp typ, int i, int *nbrNod, int nodes[], int *ref,
                      LumStatus *status) {
  if (refused(object, status)) return LUM_FAILURE;
  // Vertices, corners and ridges are refused by name; other codes go to lum_GetIthElement, which
  // refuses unknown ones.
  switch (typ) {
  case LUM_TYP_ANY:
    return LUM_SUCCESS;
  case LUM_TYP_VER:
    lum_SetStatus(status, "Vertex type is not allowed for generic function Lum_GetEntityData \n");
    return LUM_FAILURE;
  case LUM_TYP_COR:
    lum_SetStatus(status, "Corner type is not allowed for generic function Lum_GetEntityData \n");
    return LUM_FAILURE;
  case LUM_TYP_RID:
    lum_SetStatus(status, "Ridge type is not allowed for generic function Lum_GetEntityData \n");
    return LUM_FAILURE;
  default:
    return lum_GetIthElement(object, typ, i, nbrNod, nodes, ref, status);
  }
}

const int *lum_GetIndicesArray(LumObject *object, EntTyp typ, int *nbrEnt, int *nodesPerEnt,
                               LumStatus *status) {
  // Outputs are zeroed first, so a failure leaves a 0 count with null returned.
  if (nbrEnt) *nbrEnt = 0;
  if (nodesPerEnt) *nodesPerEnt = 0;
  if (refused(object, status)) return nullptr;
  if (typ == LUM_TYP_ANY) return nullptr;
  if (typ == LUM_TYP_NOR) {
    // Normals are doubles, never handed out through an int pointer: lum_GetNormalsArray gives them.
    *nbrEnt = object->nbrNor;
    *nodesPerEnt = 1;
    return nullptr;
  }
  const LumKind *kind = lum_KindOfTyp(typ);
  // Vertex coordinates are in crdVer, not nod, so vertices are refused; corners and ridges return
  // their nod of one number per entity.
  if (!kind || typ == LUM_TYP_VER) {
    lum_SetStatus(status, " lum_GetIndicesArray is undefined for Typ %d !\n", typ);
    return nullptr;
  }
  const LumEntityArrays &arrays = lum_Arrays(object, *kind);
  *nbrEnt = arrays.nbr;
  *nodesPerEnt = kind->nodes;
  return arrays.nod;
}

const double *lum_GetNormalsArray(LumObject *object, int *nbrNor, LumStatus *status) {
  if (nbrNor) *nbrNor = 0;
  if (refused(object, status)) return nullptr;
  if (nbrNor) *nbrNor = object->nbrNor;
  return object->crdNor;
}

const int *lum_GetReferenceArray(LumObject *object, EntTyp typ, LumStatus *status) {
  if (refused(object, status)) return nullptr;
  // LUM_TYP_ANY gives null without a status line; any code with a row, vertices included, gives
  // that row's ref array.
  if (typ == LUM_TYP_ANY) return nullptr;
  const LumKind *kind = lum_KindOfTyp(typ);
  if (!kind) {
    lum_SetStatus(status, " lum_GetReferenceArray is undefined for Typ %d !\n", typ);
    return nullptr;
  }
  return lum_Arrays(object, *kind).ref;
}

const double *lum_GetCoordinatesArray(LumObject *object, int *nbrVer, LumStatus *status) {
  if (nbrVer) *nbrVer = 0;
  if (refused(object, status)) return nullptr;
  *nbrVer = object->Ver.nbr;
  // The status gets a line with the vertex count even on success.
  lum_SetStatus(status, " lum_GetCoordinatesArray contains %d vertices \n", object->Ver.nbr);
  return object->crdVer;
}

int lum_GetDimension(LumObject *object, int *dim, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!dim) {
    lum_SetStatus(status, "NULL (dim)   parameter on input\n");
    return LUM_FAILURE;
  }
  if (!status) return lum_ReportNullStatus();
  *dim = object->dim;
  return LUM_SUCCESS;
}

int lum_GetMaxReference(LumObject *object, EntTyp typ, int *maxRef, LumStatus *status) {
  if (maxRef) *maxRef = 0;
  if (refused(object, status)) return LUM_FAILURE;
  // Largest reference of one kind over entities 1..n, or 0 for an empty kind, a missing ref array,
  // or when no reference is positive: refs 3, -1, 7 give 7; refs -2, 0 give 0.
  auto kindMax = [&](EntTyp t) {
    int n = 0;
    if (lum_GetNumberOfEntities(object, t, &n, status) != LUM_SUCCESS || n < 1) return 0;
    const int *refs = lum_GetReferenceArray(object, t, status);
    if (!refs) return 0;
    int best = refs[1];
    for (int i = 2; i <= n; i++)
      if (refs[i] > best) best = refs[i];
    return best > 0 ? best : 0;
  };
  if (typ != LUM_TYP_ANY) {
    *maxRef = kindMax(typ);
  } else {
    // For LUM_TYP_ANY each code from 1 to LUM_TYP_REF is tried; codes without a row contribute 0.
    for (int t = 1; t <= LUM_TYP_REF; t++) {
      int m = kindMax(t);
      if (m > *maxRef) *maxRef = m;
    }
  }
  return LUM_SUCCESS;
}

int lum_SetSolutionArray(LumObject *object, EntTyp typ, FieldTyp fieldTyp, int height, int degree, int nbrNod,
                         int width, int iteration, double time, double *solArray, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!solArray) {
    lum_SetStatus(status, "NULL (solArray) parameter on input\n");
    return LUM_FAILURE;
  }
  if (!status) {
    lum_SetStatus(nullptr, "NULL (status) parameter on input\n");
    return LUM_FAILURE;
  }
  int n = 0;
  // An unknown code or an empty kind leaves n at 0, and the call then succeeds without adding a
  // record.
  lum_GetNumberOfEntities(object, typ, &n, status);
  if (n <= 0) return LUM_SUCCESS;
  // width is the values per entity, nbrNod times the per-node components for this dim and field
  // type: 4 nodes of a 3-component field need 12. height must equal the entity count.
  if (width != nbrNod * lum_FieldComponents(object->dim, fieldTyp)) {
    lum_SetStatus(status, " Invalid solutions size (width) \n");
    return LUM_FAILURE;
  }
  if (height != n) {
    lum_SetStatus(status, " Invalid solutions size (height) \n");
    return LUM_FAILURE;
  }
  const LumKind *kind = lum_KindOfTyp(typ);
  // Vertices and non-edge elements of degree up to 3 are accepted; edges, P4 and Q4 kinds, corners
  // and ridges are refused.
  bool supported =
      typ == LUM_TYP_VER || (kind && kind->shape != LUM_EDGE && kind->shape >= 0 && kind->degree <= 3);
  if (!supported) {
    lum_SetStatus(status, "solution creation not implemented \n");
    return LUM_FAILURE;
  }
  LumSolution *record = lum_NewSolution();
  if (!record) {
    lum_SetStatus(status, " lum_SetSolutionArray: out of memory\n");
    return LUM_FAILURE;
  }
  record->dim = object->dim;
  record->fieldTyp = fieldTyp;
  record->nbrEnt = n;
  record->values = solArray;
  // ownsValues 0 marks solArray as the caller's, so it must outlive the record.
  record->ownsValues = 0;
  record->iteration = iteration;
  record->nbrNod = nbrNod;
  record->degree = degree;
  record->time = time;
  // The new record heads the kind's list; the former records stay behind it.
  LumSolution *&list = lum_Arrays(object, *kind).sol;
  record->next = list;
  list = record;
  return LUM_SUCCESS;
}
