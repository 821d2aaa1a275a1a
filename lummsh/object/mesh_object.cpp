/*
 * Defines lumKindArrays, the member-pointer table that lum_Arrays indexes by a kind's slot, and
 * the creation and release of LumObject. lum_FreeObjectArrays empties the object for a refill;
 * lum_FreeInterface calls it, then frees what it keeps (the corner solution list, polygon tables
 * and keyword-read flags) and the record itself.
 */
#include "lummsh/object/mesh_object.h"

#include "lummsh/rmf/rmf.h"

#include <cstdlib>

namespace {} // namespace

// The arrays of each kind, in the order of the kind table (LumKind::slot).
LumEntityArrays LumObject::*const lumKindArrays[LUM_NBR_KINDS] = {
    &LumObject::Ver,   &LumObject::Cor,   &LumObject::Rid,   &LumObject::Edg,   &LumObject::Tri,
    &LumObject::Qua,   &LumObject::Tet,   &LumObject::Pyr,   &LumObject::Pri,   &LumObject::Hex,
    &LumObject::EdgP2, &LumObject::EdgP3, &LumObject::EdgP4, &LumObject::TriP2, &LumObject::TriP3,
    &LumObject::TriP4, &LumObject::QuaQ2, &LumObject::QuaQ3, &LumObject::QuaQ4, &LumObject::TetP2,
    &LumObject::TetP3, &LumObject::TetP4, &LumObject::HexQ2, &LumObject::HexQ3, &LumObject::HexQ4,
    &LumObject::PyrP2, &LumObject::PyrP3, &LumObject::PyrP4, &LumObject::PriP2, &LumObject::PriP3,
    &LumObject::PriP4,
};

namespace {

template <typename T> void release(T *&pointer) {
  free(pointer);
  pointer = nullptr;
}

void releaseList(LumSolution *&list) {
  lum_FreeSolutionList(list);
  list = nullptr;
}

} // namespace

int lum_CheckFileArguments(const LumObject *object, const char *name, const char *nullNameLine,
                           LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!name) {
    lum_SetStatus(status, "%s", nullNameLine);
    return LUM_FAILURE;
  }
  if (!status) return lum_ReportNullStatus();
  return LUM_SUCCESS;
}

int lum_NewInterface(LumObject **object) {
  // On failure *object is left as it was.
  auto *created = lum_NewRecord<LumObject>();
  if (!created) return LUM_FAILURE;
  *object = created;
  return LUM_SUCCESS;
}

int lum_FreeInterface(LumObject **object) {
  if (!object || !*object) return LUM_FAILURE;
  LumObject *mesh = *object;
  lum_FreeObjectArrays(mesh);
  // What the array release leaves in place for a refill goes with the record.
  releaseList(mesh->Cor.sol);
  RmfFreePolygonTables(mesh->polygons);
  // Freed only here, so the keyword flags outlive each lum_FreeObjectArrays between reads.
  release(mesh->kwdReadFlags);
  free(mesh);
  *object = nullptr;
  return LUM_SUCCESS;
}

int lum_FreeObjectArrays(LumObject *object) {
  // Returns 1 on a null object and 0 otherwise, not the LUM_ status codes.
  if (!object) return 1;
  object->dim = 0;
  release(object->crdVerFlt);
  release(object->crdNorFlt);
  release(object->crdVer);
  release(object->Ver.ref);
  releaseList(object->Ver.sol);
  release(object->crdNor);
  release(object->norAtVer);
  object->Ver.nbr = object->Ver.max = 0;
  object->nbrNor = object->maxNor = object->nbrNorAtVer = 0;
  for (const LumKind &kind : lumAllKinds()) {
    if (kind.typ == LUM_TYP_VER) continue;
    LumEntityArrays &arrays = lum_Arrays(object, kind);
    release(arrays.nod);
    release(arrays.ref);
    if (kind.typ != LUM_TYP_COR) releaseList(arrays.sol);
    releaseList(arrays.jac);
    release(arrays.val);
    arrays.nbr = arrays.max = 0;
  }
  release(object->crdVerSaved);
  // The count is reset with its array, so it never describes freed coordinates.
  object->nbrVerSaved = 0;
  if (object->polygons) {
    releaseList(object->solBoundaryPolygons);
    releaseList(object->solPolyhedra);
  }
  object->refLists = FreeHashTable(object->refLists);
  return 0;
}

int lum_FreeAllSolutions(LumObject *object) {
  // Corner and ridge lists are outside lumElementKinds and stay, as do Jacobian lists and values.
  if (!object) return 1;
  releaseList(object->Ver.sol);
  for (const LumKind &kind : lumElementKinds()) releaseList(lum_Arrays(object, kind).sol);
  if (object->polygons) {
    releaseList(object->solBoundaryPolygons);
    releaseList(object->solPolyhedra);
  }
  return 0;
}
