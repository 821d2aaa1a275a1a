/*
 * Measures the distance of points from an axis line and marks each vertex outside or inside a
 * cylinder. The resulting per-vertex signs drive lum_CollectCutElements to list the elements of
 * one type that the cylinder crosses. Vertex coordinates are read 1-based at crdVer + 3*v.
 */
#include "lummsh/sections/radial_cuts.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_lists.h"

#include <cmath>
#include <memory>

double lum_RadialDistanceOfPoint(const double xyz[3], const double axis[3], const double centre[3]) {
  double p[3] = {xyz[0] - centre[0], xyz[1] - centre[1], xyz[2] - centre[2]};
  double along = p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2];
  // Pythagoras with a unit axis: the squared distance minus the squared projection. Example:
  // centre at the origin, axis (0,0,1), point (3,4,5): 50 - 25 = 25, giving R = 5.
  double squared = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - along * along;
  return squared > 0.0 ? std::sqrt(squared) : 0.0;
}

double lum_ComputeRadialDistance(LumObject *object, int v, const double axis[3], const double centre[3]) {
  // The vertex number is 1-based, so 0 and any value above Ver.nbr are refused with a printed
  // line.
  if (!object || !object->crdVer || v < 1 || v > object->Ver.nbr) {
    lum_Printf("lum_ComputeRadialDistance invalid index of vertex %d \n", v);
    return 0.0;
  }
  return lum_RadialDistanceOfPoint(object->crdVer + 3 * v, axis, centre);
}

int lum_GetRadialCutEntities(LumObject *object, const double axis[3], const double centre[3], double radius,
                             EntTyp typ, int *nbrCutEnt, int **lstCutEnt, LumStatus *status) {
  // The first null argument in this order picks the status message; with a null status, that
  // message goes into a null status.
  const char *refused = !object      ? lumNullObjectLine
                        : !status    ? lumNullStatusLine
                        : !nbrCutEnt ? lumNullCountLine
                        : !lstCutEnt ? lumNullListLine
                                     : nullptr;
  if (refused) {
    lum_SetStatus(status, "%s", refused);
    return LUM_FAILURE;
  }
  *nbrCutEnt = 0;
  *lstCutEnt = nullptr;
  int nbrEnt = 0;
  const int nbrVer = object->Ver.nbr;
  // A failed count query, no entities, no vertices or no coordinates all return success with an
  // empty list.
  if (lum_GetNumberOfEntities(object, typ, &nbrEnt, status) != LUM_SUCCESS || nbrEnt <= 0 || nbrVer <= 0 ||
      !object->crdVer)
    return LUM_SUCCESS;
  // Signs are indexed by vertex number, so slot 0 exists only to keep the indexing 1-based and
  // holds 0.
  std::unique_ptr<signed char[]> signs(new signed char[static_cast<size_t>(nbrVer) + 1]);
  signs[0] = 0;
  for (int v = 1; v <= nbrVer; v++)
    signs[v] = lum_RadialDistanceOfPoint(object->crdVer + 3 * v, axis, centre) - radius > 0.0 ? 1 : -1;
  *lstCutEnt = lum_CollectCutElements(object, typ, signs.get(), nbrCutEnt);
  if (*nbrCutEnt > 0)
    lum_Printf("  Number of volume elements cut by the radial distance = %d \n", *nbrCutEnt);
  return LUM_SUCCESS;
}
