/*
 * Produces one scalar per vertex for iso-levels. It reads the vertex solution and rejects it
 * unless its entity count equals the vertex count. Scalar fields are returned as they are, with
 * *owned false; vector, metric and matrix fields are reduced into a new array that the caller
 * frees.
 */
#include "lummsh/sections/iso_fields.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

const double *lum_GetIsoScalars(LumObject *object, int field, bool *owned, LumStatus *status) {
  *owned = false;
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  double *values = lum_GetSolutionArray(object, LUM_SOL_VER, field, &nbrEnt, &fieldTyp, &iteration, &time,
                                        &degree, &nbrNod, status);
  if (!values) return nullptr;
  // A count mismatch is both printed and stored in the status before null is returned.
  if (nbrEnt != object->Ver.nbr) {
    lum_Printf("error invalid number of solution: %d != %d \n", nbrEnt, object->Ver.nbr);
    lum_SetStatus(status, "error invalid number of solution: %d != %d \n", nbrEnt, object->Ver.nbr);
    return nullptr;
  }
  switch (fieldTyp) {
  case LUM_SCALAR:
    return values;
  case LUM_VECTOR:
    *owned = true;
    return lum_GetScalarFromVector(object, 0, values, nbrEnt, nbrNod);
  case LUM_METRIC:
  case LUM_MATRIX:
    *owned = true;
    return lum_GetSolutionDeterminant(object, values, nbrEnt, nbrNod, fieldTyp);
  default:
    lum_SetStatus(status, "Unknown field kind %d of vertex solution %d\n", fieldTyp, field);
    return nullptr;
  }
}
