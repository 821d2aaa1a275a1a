// Isosurfaces {v = iso} of a vertex field inside straight volume elements (marching tetrahedra).
//
// The plane sections' scheme (plane_sections.h) with the level v - iso in place of the plane's: elements of a
// cut list (lum_GetIsoCutEntitiesPar) are split into tetrahedra, v is interpolated linearly along their
// edges, and quadrilaterals are handed on as two triangles. The field is reduced to a scalar per vertex as
// in iso_fields.h. Faces look towards increasing v: each face is oriented along the gradient of v in its
// tetrahedron, so that for a linear field they agree with the plane section of the same plane.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_faces.h"

// The section of one tetrahedron (corner positions crd 4 x 3, values val, local coordinates loc 4 x 4) by
// the level iso, handed out as lum_CutTetrahedronByPlane does. Returns 0.
int IsoCutTetrahedron(double iso, const double crd[12], const double val[4], const double loc[16],
                      int *nbrTri, double **crdTri, double **locTri, int *nbrQua, double **crdQua,
                      double **locQua);
// The same behind the argument checks of the lum_ interface (2 for a null object or status).
int lum_IsoCutTetrahedron(LumObject *object, double iso, const double crd[12], const double val[4],
                          const double loc[16], int *nbrTri, double **crdTri, double **locTri, int *nbrQua,
                          double **crdQua, double **locQua, LumStatus *status);

// The isosurface of the field-th vertex solution (from 1) at iso inside elements lstCutEnt[0..nbrCutEnt-1]
// of a straight volume type: the triangle half of a CutFaceArrays. Returns 2 for an empty cut list, and
// with no face for a missing field, a field whose entity count is not the vertex count or whose kind is
// none of 1 to 4; 0 with nothing allocated for a mesh without vertices.
int lum_Isosurfacetet(LumObject *object, double iso, int field, EntTyp typ, int nbrCutEnt,
                      const int *lstCutEnt, int *nbrCutTriFac, double **crdCutTriFac, double **locCutTriFac,
                      CutFaceLink **lnkCutTriFac, LumStatus *status);
