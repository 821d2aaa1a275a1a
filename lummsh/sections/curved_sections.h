// Sections of curved tetrahedra of degree 2 (EntTyp 15) by a plane, as curved faces of degree 2.
//
// Every edge of a cut element is turned into its Bézier control points (the middle node m becomes
// 2 m - (p0 + p1) / 2) and crossed with the plane (curve_plane_crossing.h). Three crossed edges make a
// curved triangle of 6 nodes, four a curved quadrilateral of 9. On each face of the tetrahedron with two
// crossed edges the section runs from one crossing to the other; its middle node is where the plane crosses
// the curve of the face along the straight line, in the face's parameter plane, from the vertex the two
// crossed edges share through the parametric midpoint of the two crossings. The faces are then chained:
//
//   triangle       nodes 0, 1, 2 the section vertices, 3, 4, 5 the middle nodes of sides 0-1, 1-2, 2-0
//   quadrilateral  nodes 0..3 the vertices, 4..7 the middle nodes of sides 0-1, 1-2, 2-3, 3-0, 8 their mean
//
// Local coordinates are the barycentric weights of each node in the tetrahedron (4 per node); links carry
// the element's type, index and reference. Point matches use tolerances relative to the element's size. A
// face whose crossings do not pair up is left out, and an element whose faces do not chain into a closed
// section is skipped with a warning.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_faces.h"

// Arguments as lum_Cappingtet (plane_sections.h); faces go 1-based into both halves of a CutFaceArrays,
// 6 node slots per triangle and 9 per quadrilateral. Only type 15 is cut; other elements are reported.
int lum_CappingHighOrder(LumObject *object, const double plane[4], EntTyp typ, int nbrCutEnt,
                         const int *lstCutEnt, int *nbrCutTriFac, double **crdCutTriFac,
                         double **locCutTriFac, CutFaceLink **lnkCutTriFac, int *nbrCutQuaFac,
                         double **crdCutQuaFac, double **locCutQuaFac, CutFaceLink **lnkCutQuaFac,
                         LumStatus *status);
