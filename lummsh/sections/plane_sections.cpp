/*
 * Computes plane sections of single tetrahedra and of element lists. The single version takes the
 * signed plane value at each corner, hands the section to the shared tetrahedron code with the
 * plane as reference direction, and copies it out. The list version fills the triangle arrays
 * through lum_SectionElementList. It then allocates one empty quadrilateral slot and frees
 * everything if that allocation fails.
 */
#include "lummsh/sections/plane_sections.h"

#include "lummsh/core/core.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/element_sections.h"
#include "lummsh/sections/tetrahedron_section.h"

#include <cstdlib>

int lum_CutTetrahedronByPlane(LumObject *object, const double plane[4], const double crd[12],
                              const double loc[16], int *nbrTri, double **crdTri, double **locTri,
                              int *nbrQua, double **crdQua, double **locQua, LumStatus *status) {
  // Counts are cleared before the argument checks, so every early return leaves them at zero.
  if (nbrTri) *nbrTri = 0;
  if (nbrQua) *nbrQua = 0;
  if (!object) {
    lum_SetStatus(status, "%s", lumNullObjectLine);
    return LUM_FAILURE;
  }
  if (!status) return LUM_FAILURE;
  double d[4];
  // d[k] is the signed plane value at corner k. Example: with plane (0,0,1,-1), a corner at z=3
  // gives d=2 and counts as positive.
  for (int k = 0; k < 4; k++)
    d[k] = plane[0] * crd[3 * k] + plane[1] * crd[3 * k + 1] + plane[2] * crd[3 * k + 2] + plane[3];
  LumTetSection section;
  // The plane itself is passed as refDir, and only its first three components are read, so faces
  // point to the side where the plane value is positive.
  lum_SectionTetrahedron(d, reinterpret_cast<const double(*)[3]>(crd),
                         reinterpret_cast<const double(*)[4]>(loc), plane, &section);
  if (lum_HandOutTetSection(section, nbrTri, crdTri, locTri, nbrQua, crdQua, locQua) != 0) {
    lum_SetStatus(status, "Not enough memory for a tetrahedron section\n");
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}

int lum_Cappingtet(LumObject *object, const double plane[4], EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
                   int *nbrCutTriFac, double **crdCutTriFac, double **locCutTriFac,
                   CutFaceLink **lnkCutTriFac, int *nbrCutQuaFac, double **crdCutQuaFac,
                   double **locCutQuaFac, CutFaceLink **lnkCutQuaFac, LumStatus *status) {
  *nbrCutTriFac = 0;
  *nbrCutQuaFac = 0;
  if (lum_CheckSectionArguments(object, nbrCutEnt, lstCutEnt, status) != LUM_SUCCESS) return LUM_FAILURE;
  if (object->Ver.nbr <= 0 || !object->crdVer) return LUM_SUCCESS;

  const LumSectionLevel level = {plane, nullptr, 0.0};
  // A section failure returns at once, before any quadrilateral array exists.
  if (lum_SectionElementList(object, typ, nbrCutEnt, lstCutEnt, level, nbrCutTriFac, crdCutTriFac,
                             locCutTriFac, lnkCutTriFac, status) != LUM_SUCCESS)
    return LUM_FAILURE;
  *crdCutQuaFac = lum_NewArray<double>(4 * 3);
  *locCutQuaFac = lum_NewArray<double>(4 * 4);
  *lnkCutQuaFac = lum_NewRecord<CutFaceLink>();
  // If any of the three one-slot quadrilateral allocations fails, all six arrays are freed,
  // triangles included, and the triangle count is reset so the caller sees nothing.
  if (!*crdCutQuaFac || !*locCutQuaFac || !*lnkCutQuaFac) {
    lum_FreeArrays(*crdCutTriFac, *locCutTriFac, *lnkCutTriFac, *crdCutQuaFac, *locCutQuaFac, *lnkCutQuaFac);
    *nbrCutTriFac = 0;
    lum_SetStatus(status, "Not enough memory for the section of %d elements\n", nbrCutEnt);
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}
