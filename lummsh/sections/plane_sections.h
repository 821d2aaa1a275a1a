// Plane sections of straight volume elements.
//
// The section of the elements of a cut list (cut_lists.h) by the plane a x + b y + c z + d = 0: each element
// is split into tetrahedra (element_splits.h), each tetrahedron cut into at most one triangle or
// quadrilateral (tetrahedron_section.h), and each quadrilateral handed on as the two triangles (Q0, Q1, Q2)
// and (Q0, Q2, Q3). Faces face the side where a x + b y + c z + d > 0. Every vertex carries its position and
// its local coordinates in the element it cuts; every face a link {type, element, reference of the element}.
// The result is the triangle half of a CutFaceArrays, in the order of the cut list and then of the split.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_faces.h"

// The section of one tetrahedron: corner positions crd (4 x 3) and local coordinates loc (4 x 4). Both counts
// are set to 0 first; at most one face results, in new malloc'd 0-based arrays. An array pointer is written
// only when that kind of section was begun (also when it then fell back to nothing), so callers set the four
// pointers to null before the call and free every one that is not null after it.
int lum_CutTetrahedronByPlane(LumObject *object, const double plane[4], const double crd[12],
                              const double loc[16], int *nbrTri, double **crdTri, double **locTri,
                              int *nbrQua, double **crdQua, double **locQua, LumStatus *status);

// The sections of elements lstCutEnt[0..nbrCutEnt-1] of a straight volume type (8 to 11). Only triangles
// result: the quadrilateral half comes back with count 0 and arrays for face slot 0 only. An empty cut list
// (nbrCutEnt 0) is refused with 2; a mesh without vertices returns 0 with nothing allocated. An element the
// face query refuses, with a vertex outside the mesh, or of another type is reported and contributes nothing.
int lum_Cappingtet(LumObject *object, const double plane[4], EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
                   int *nbrCutTriFac, double **crdCutTriFac, double **locCutTriFac,
                   CutFaceLink **lnkCutTriFac, int *nbrCutQuaFac, double **crdCutQuaFac,
                   double **locCutQuaFac, CutFaceLink **lnkCutQuaFac, LumStatus *status);
