// Sections of curved tetrahedra of degree 2 (EntTyp 15) by a plane, as curved faces of degree 2.
//
// A vertex is on the positive side when its level a x + b y + c z + d is > 0, on the negative side otherwise
// (a vertex on the plane is negative), as the cut lists count it. An edge whose ends are on different sides
// is crossed where the side changes along its curve (its middle node m gives the Bézier control point
// 2 m - (p0 + p1) / 2), found by bisection from its end of smaller vertex number, so that every element
// around the edge meets it at the same point; a crossing within 1e-12 of an end (in the edge's parameter) is
// that end. One vertex against three gives three crossed edges and a curved triangle of 6 nodes, two
// against two four and a curved quadrilateral of 9. Each face of the tetrahedron holds two crossed edges or
// none; the section side on a face runs from one crossing to the other, and its middle node is where the
// plane crosses the curve of the face along the straight line, in the face's parameter plane, from the
// vertex the two crossed edges share through the parametric midpoint of the two crossings (the midpoint of
// the two crossings when that line is not defined). The sides are chained through the crossed edges they
// share:
//
//   triangle       nodes 0, 1, 2 the section vertices, 3, 4, 5 the middle nodes of sides 0-1, 1-2, 2-0
//   quadrilateral  nodes 0..3 the vertices, 4..7 the middle nodes of sides 0-1, 1-2, 2-3, 3-0, 8 the centre
//                  (half the middle nodes less a quarter of the vertices: their mean for straight sides)
//
// A plane through vertices of the element can bring two crossings onto one point: the side between them is
// dropped, so a quadrilateral becomes a triangle and a triangle of fewer than three points is no section.
// Local coordinates are the barycentric weights of each node in the tetrahedron (4 per node); links carry
// the element's type, index and reference. An element whose sides do not chain into a closed section is
// skipped with a warning.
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
