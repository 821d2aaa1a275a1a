// Values of element solutions at the nodes of faces cut through volume elements.
//
// A capping or an isosurface cuts tetrahedra, pyramids, prisms and hexahedra into flat triangles and
// quadrilaterals drawn at some face degree k. lum_EvaluateValue places every Lagrange node of each cut face
// inside its element (from the local coordinates of the face's vertices), converts the element's values to
// Bézier form (LagrangeToBezier) and evaluates them there with the element kind's evaluator. Nothing is
// cached: an element cut by several faces is gathered and converted for each.
//
// Reference coordinates per kind (EntTyp 5, 7..11), nbrCrd per node: triangle 3 and tetrahedron 4
// barycentric weights; quadrilateral (x, y), hexahedron (x, y, z) in the unit square and cube; pyramid
// (x, y, z) with the base at z = 0 and the apex at (0, 0, 1); prism 3 barycentric weights, then the height.
#pragma once

#include "lummsh/object/mesh_object.h"

// A new array (the caller frees it) of the reference coordinates of the nodes of `kind` at `degree` 0..10,
// nbrCrd per node in node order; degree 0 gives the one row 1/nbrCrd. An unknown kind or a degree above 10
// prints its line and ends the process; null when memory runs out.
double *GetCrdNodByTyp(EntTyp kind, int degree, int *nbrCrd);

// A new array (the caller frees it) of the degree-1 shape functions of the vertices of `kind` (7..11) at the
// reference point `crd`. Another kind, or pyramid or hexahedron functions whose sum is off 1 by more than
// 1e-5, print their lines and end the process.
double *GetBasisFunctionsFromCrdNod(EntTyp kind, const double *crd, int *nbrFun);

// The values of a solution at the nodes of cut faces, for a set of triangles and a set of quadrilaterals.
// Faces are numbered from 1; a triangle's 3 (a quadrilateral's 4) vertices have rows of 4 local coordinates
// at 3f (4f), and its links at 3f are the cut element's kind (8..11), its 1-based index and a reference.
// The solution is read at the mesh vertices when the object holds a solution at vertices (values indexed by
// vertex number), otherwise per element, m values at e * m in the element's node order. *triVal and *quaVal
// receive new arrays (the caller frees them) of (n + 1) blocks of the face kind's node count at degree k,
// face f's block at f times that count.
// Returns LUM_FAILURE, with the reason in the status and both results null, for a null argument, a solution
// degree outside 0..10, m unlike the node count of the kind at degree s, an element index or vertex number
// out of range, or memory exhausted.
int lum_EvaluateValue(LumObject *object, int nbrValPerElt, const double *values, int solDeg, int faceDeg,
                      int nbrTri, const double *triCrd, const int *triLnk, double **triVal, int nbrQua,
                      const double *quaCrd, const int *quaLnk, double **quaVal, LumStatus *status);

// The same with the values always read per element, m values at e * m in the element's node order, whether
// or not the object holds a solution at vertices: a field of the elements themselves (their Jacobians).
int lum_EvaluateElementValue(LumObject *object, int nbrValPerElt, const double *values, int solDeg,
                             int faceDeg, int nbrTri, const double *triCrd, const int *triLnk,
                             double **triVal, int nbrQua, const double *quaCrd, const int *quaLnk,
                             double **quaVal, LumStatus *status);

// The same for the curved faces of the sections of curved elements (lum_CappingHighOrder): a triangle has 6
// rows of local coordinates at 6f (its nodes in the section's order), a quadrilateral 9 at 9f, and each face
// node of degree k is placed by the quadratic interpolation of those rows. The links may name the cut
// element's kind of any degree; the solution is always read per element, m values at e * m in the
// element's node order (a field at the vertices of a curved element is first gathered at its nodes).
int lum_EvaluateValueOnCurvedFaces(LumObject *object, int nbrValPerElt, const double *values, int solDeg,
                                   int faceDeg, int nbrTri, const double *triCrd, const int *triLnk,
                                   double **triVal, int nbrQua, const double *quaCrd, const int *quaLnk,
                                   double **quaVal, LumStatus *status);
