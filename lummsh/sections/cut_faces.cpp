/*
 * Releases the six arrays of a CutFaceArrays record, then resets every count and pointer to zero.
 */
#include "lummsh/sections/cut_faces.h"

#include <cstdlib>

void lum_FreeCutFaceArrays(CutFaceArrays *faces) {
  if (!faces) return;
  free(faces->crdCutTriFac);
  free(faces->locCutTriFac);
  free(faces->lnkCutTriFac);
  free(faces->crdCutQuaFac);
  free(faces->locCutQuaFac);
  free(faces->lnkCutQuaFac);
  *faces = CutFaceArrays{};
}
