// Solution access and derived values.
//
// Access: the values of the i-th field of a solution kind, of the i-th Jacobian field of an element kind,
// and the per-element value arrays. Pointers returned point into the object (not copies).
// Derived arrays: new malloc'd arrays of doubles (caller frees) in the 1-based field layout, component c of
// node j of entity e at (e * nbNod + j) * K + c; entity 0's block is zero. Null only when memory runs out.
#pragma once

#include "lummsh/object/mesh_object.h"

// The list head of a solution kind: 100 vertices, 101 corners, 102..129 the element kinds of degrees 1 to
// 4, 135 boundary polygons, 136 polyhedra; null for any other kind. Callers choose which kinds they serve.
LumSolution **lum_SolutionListOfTyp(LumObject *object, SolTyp sol);

// The values of the i-th field (from 1) of the kinds 100, 103-108, 110-115, 117-122, 124-129, 135, 136.
double *lum_GetSolutionArray(LumObject *object, SolTyp sol, int i, int *nbrEnt, int *fieldTyp, int *iteration,
                             double *time, int *degree, int *nbrNod, LumStatus *status);
// The values of the i-th Jacobian field of a triangle, quadrilateral or volume kind of degree 1 to 4.
double *lum_GetJacobiansArray(LumObject *object, EntTyp typ, int i, int *nbrEnt, int *fieldTyp,
                              int *iteration, double *time, int *degree, int *nbrNod, LumStatus *status);
// Makes `list` the kind's Jacobian list, owned by the object. Records of the former list that `list` does
// not reach any more are freed.
void lum_SetJacobian(LumObject *object, EntTyp typ, LumSolution *list, LumStatus *status);
// Makes `values` (one double per element, 1-based, malloc'd) the kind's value array, owned by the object;
// a different former array is freed.
void lum_SetValues(LumObject *object, EntTyp typ, double *values, LumStatus *status);
// The value array of the degree-1 tetrahedra (8); null for every other code.
double *lum_GetValuesArrray(LumObject *object, EntTyp typ, LumStatus *status);

// Per node of a vector field (K = dimension): selector 1, 2, 3 a component, any other the length. The z
// component of a 2-D field is 0.
double *lum_GetScalarFromVector(LumObject *object, int selector, const double *values, int nbrEnt,
                                int nbrNod);
// Per node of a Metric (3: a11 a12 a22 / a11 a12 a13 a22 a23 a33) or Matrix (row by row) field: its
// determinant. Any dimension other than 2 counts as 3.
double *lum_GetSolutionDeterminant(LumObject *object, const double *values, int nbrEnt, int nbrNod,
                                   FieldTyp fieldTyp);
// The K reals of entities list[0..count-1], in list order from entity 1 of the result.
double *lum_GatherSolution(const double *values, int K, int count, const int *list);
// A vertex field spread on the nodes of nbrEnt elements of nbrNod nodes; `nodes` in the object's 1-based
// layout (element e at e * nbrNod). An invalid vertex prints a line and leaves its node at 0. Null for a
// field kind outside 1..4.
double *lum_VerSol2EltSol(LumObject *object, const double *verValues, int nbrVer, FieldTyp fieldTyp,
                          const int *nodes, int nbrNod, int nbrEnt);
// The same with packed nodes: element e at (e - 1) * nbrNod.
double *lum_VerSol2EltSolPacked(LumObject *object, const double *verValues, int nbrVer, FieldTyp fieldTyp,
                                const int *nodes, int nbrNod, int nbrEnt);
// Replaces the vertex fields by u = (x - xmin)/(xmax - xmin) and v = (y - ymin)/(ymax - ymin) from 2-D
// coordinates (x, y pairs of vertices 1..nbrVer; box xmin, xmax, ymin, ymax).
int lum_AddParametricCoordinates(LumObject *object, const double *crd, const double box[4], int nbrVer);
// The same by blocks: block b has nbrVer[b] coordinate pairs crd[b] and the box boxes[4b..4b+3].
int lum_AddParametricCoordinatesByBlock(LumObject *object, int nbrBlocks, const double *const *crd,
                                        const double *boxes, const int *nbrVer);
// The angle in degrees between two unit normals, 0 for opposite and 180 for equal vectors.
double lum_AngleOfNormals(const double a[3], const double b[3]);

int lum_HasSolutionAtVertices(LumObject *object, LumStatus *status);
