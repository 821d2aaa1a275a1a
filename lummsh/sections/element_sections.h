// The two passes shared by plane sections and isosurfaces of straight volume elements.
//
// A first pass splits every listed element and cuts its tetrahedra only to count the triangles (a
// quadrilateral counts two); the arrays are then allocated once, exactly, and a second pass cuts again and
// fills them. Both passes see the same data and reach the same sections.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_faces.h"

// What is cut: the plane (a, b, c, d), faces along (a, b, c); or, with plane null, the level iso of a scalar
// per vertex (values[v], 1-based), faces along the field's gradient in each tetrahedron.
struct LumSectionLevel {
  const double *plane;
  const double *values;
  double iso;
};

// Fills the triangle half of a CutFaceArrays for the listed elements (nbrCutEnt >= 1 or negative, lstCutEnt
// valid, the mesh has vertices). Returns 0, or 2 when memory runs out (nothing allocated then).
int lum_SectionElementList(LumObject *object, EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
                           const LumSectionLevel &level, int *nbrCutTriFac, double **crdCutTriFac,
                           double **locCutTriFac, CutFaceLink **lnkCutTriFac, LumStatus *status);
