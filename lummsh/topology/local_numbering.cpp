/*
 * Reads one face of a volume type as local node numbers straight from lumElementFaceTables,
 * without any mesh. A type with a negative shape, or whose table has no faces, is reported through
 * status.
 */
#include "lummsh/topology/local_numbering.h"

#include "lummsh/topology/element_faces.h"

#include <cstring>

int lum_GetIthEntityTypLocalId(EntTyp typ, int face, int *nbrLoc, int loc[], LumStatus *status) {
  if (!status) return lum_ReportNullStatus();
  int shape = lum_Typ2Shape(typ), degree = lum_Typ2Degree(typ);
  const LumLocalLists *faces = shape >= 0 ? &lumElementFaceTables[shape][degree] : nullptr;
  if (!faces || faces->count == 0) {
    lum_SetStatus(status, "Type %d is not handled in lum_GetIthEntityTypLocalId ! \n", typ);
    return LUM_FAILURE;
  }
  // The unsigned cast rejects negative faces too. An out-of-range face fails with no message, and
  // nbrLoc and loc are left untouched.
  if (static_cast<unsigned>(face) >= static_cast<unsigned>(faces->count)) return LUM_FAILURE;
  *nbrLoc = faces->sizes[face];
  memcpy(loc, faces->nodes + faces->first[face], static_cast<size_t>(*nbrLoc) * sizeof(int));
  return LUM_SUCCESS;
}
