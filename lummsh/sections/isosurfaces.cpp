/*
 * Cuts tetrahedra and element lists by the level surface val = iso. Each corner gets the value
 * minus iso, so the zero level becomes the surface, and the gradient of that level orients each
 * face. The list version reduces the field to scalars and passes them with a null plane to
 * lum_SectionElementList. It then frees the scalars only when it owns them.
 */
#include "lummsh/sections/isosurfaces.h"

#include "lummsh/core/core.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/element_sections.h"
#include "lummsh/sections/iso_fields.h"
#include "lummsh/sections/tetrahedron_section.h"

#include <cstdlib>

int IsoCutTetrahedron(double iso, const double crd[12], const double val[4], const double loc[16],
                      int *nbrTri, double **crdTri, double **locTri, int *nbrQua, double **crdQua,
                      double **locQua) {
  *nbrTri = *nbrQua = 0;
  // Subtracting iso lets the sign test in lum_SectionTetrahedron, where positive means strictly
  // above iso, classify the corners.
  const double d[4] = {val[0] - iso, val[1] - iso, val[2] - iso, val[3] - iso};
  const auto *corners = reinterpret_cast<const double(*)[3]>(crd);
  double gradient[3];
  // The gradient serves as the reference direction, so faces point towards increasing values.
  lum_TetrahedronLevelGradient(d, corners, gradient);
  LumTetSection section;
  lum_SectionTetrahedron(d, corners, reinterpret_cast<const double(*)[4]>(loc), gradient, &section);
  lum_HandOutTetSection(section, nbrTri, crdTri, locTri, nbrQua, crdQua, locQua);
  return LUM_SUCCESS;
}

int lum_IsoCutTetrahedron(LumObject *object, double iso, const double crd[12], const double val[4],
                          const double loc[16], int *nbrTri, double **crdTri, double **locTri, int *nbrQua,
                          double **crdQua, double **locQua, LumStatus *status) {
  *nbrTri = *nbrQua = 0;
  if (!object) {
    lum_SetStatus(status, "%s", lumNullObjectLine);
    return LUM_FAILURE;
  }
  // A null status fails without any message, since there is nowhere to write one.
  if (!status) return LUM_FAILURE;
  return IsoCutTetrahedron(iso, crd, val, loc, nbrTri, crdTri, locTri, nbrQua, crdQua, locQua);
}

int lum_Isosurfacetet(LumObject *object, double iso, int field, EntTyp typ, int nbrCutEnt,
                      const int *lstCutEnt, int *nbrCutTriFac, double **crdCutTriFac, double **locCutTriFac,
                      CutFaceLink **lnkCutTriFac, LumStatus *status) {
  *nbrCutTriFac = 0;
  if (lum_CheckSectionArguments(object, nbrCutEnt, lstCutEnt, status) != LUM_SUCCESS) return LUM_FAILURE;
  // A mesh without vertices or coordinates is a success with zero faces, and the field is never
  // read.
  if (object->Ver.nbr <= 0 || !object->crdVer) return LUM_SUCCESS;
  bool owned = false;
  const double *scalars = lum_GetIsoScalars(object, field, &owned, status);
  if (!scalars) return LUM_FAILURE;
  const LumSectionLevel level = {nullptr, scalars, iso};
  int rc = lum_SectionElementList(object, typ, nbrCutEnt, lstCutEnt, level, nbrCutTriFac, crdCutTriFac,
                                  locCutTriFac, lnkCutTriFac, status);
  // The reduced array is freed after the section whatever its outcome, and only when
  // lum_GetIsoScalars reported it as owned.
  if (owned) free(const_cast<double *>(scalars));
  return rc;
}
