// Surface solutions from volume solutions.
//
// A face of a volume element can show the element's solution restricted to it: the values at the element's
// nodes that lie on the face, in the face's node order. Two kinds of faces:
//   - faces made from volume elements (cuts, reconstructed surfaces, layers), given by FacesLink triples;
//     their node order is the element's own face order (local_numbering.h), so values are copied through;
//   - existing surface elements tied to volume faces by Srf2Vol rows (face_sets.h); their node order is
//     their own, so each surface node is first aligned with its face node through the row's codes and the
//     lattice tables (node_orderings.h).
//
// Volume values of a solution kind at degree d hold nbrNodVol values per element (1 at degree 0), element e's
// node n at e * nbrNodVol + n (times the components). Every result is a new malloc'd array of doubles,
// 1-based by face: face i's nNod nodes at i * nNod .. i * nNod + nNod - 1 (times the components), face 0's
// slots empty; nNod is (d+1)(d+2)/2 for the triangle types 5, 13, 20, 27 and (d+1)^2 for the quadrilateral
// types 7, 14, 21, 28. Nodes that get no value are 0. Failures are reported on the error stream (the Srf2Vol,
// no-volume and "invalid Qua2New" lines on standard output) and return null.
#pragma once

#include "lummsh/core/core.h"

// One component per node; faces given by FacesLink triples, face i by link i - 1. The surface type may also
// be a cut-face (76..83) or surface-face (92..99) code of the rendering side: even codes are triangles.
double *lum_GetCreatedSurfaceSolutionFromVolumeSolution(int deg, SolTyp solTyp, const double *values,
                                                        EntTyp srfTyp, int nbrFac, const int *links,
                                                        LumStatus *status);
// ncomp components per node; triangle and quadrilateral types only.
double *lum_GetCreatedSurfaceSolutionFromVolumeSolutionFields(int deg, SolTyp solTyp, int ncomp,
                                                              const double *values, EntTyp srfTyp, int nbrFac,
                                                              const int *links, LumStatus *status);

// Existing surface elements: for surface element e, Srf2Vol row e names the volume type, element and face;
// every kind k (solTyps[k], values[k], volTyps[k]) whose type matches gives the values (a null value array
// gives none). Elements matching no kind are 0 and counted in a warning.
double *lum_GetSurfaceSolutionFromVolumeSolution(int deg, const SolTyp *solTyps, const double *const *values,
                                                 const EntTyp *volTyps, int nbrKinds, EntTyp srfTyp,
                                                 int nbrSrf, const int *srf2Vol, LumStatus *status);
// The same with ncomp components per node; elements matching no kind are 0 without a warning.
double *lum_GetSurfaceSolutionFromVolumeSolutionFields(int deg, const SolTyp *solTyps, int ncomp,
                                                       const double *const *values, const EntTyp *volTyps,
                                                       int nbrKinds, EntTyp srfTyp, int nbrSrf,
                                                       const int *srf2Vol, LumStatus *status);
// Kinds of their own degrees (degrees[k]) raised to a common degree: degMaxTri for triangle types, degMaxQua
// for quadrilateral types. Each element's values are taken at its kind's degree, then elevated in Bézier form
// (degree_elevation.h); a null value array skips its kind.
double *lum_GetSurfaceSolutionFromVolumeSolutionDegMax(const int *degrees, int degMaxTri, int degMaxQua,
                                                       const SolTyp *solTyps, const double *const *values,
                                                       const EntTyp *volTyps, int nbrKinds, EntTyp srfTyp,
                                                       int nbrSrf, const int *srf2Vol, LumStatus *status);

// The face node (position in the face's node list) that surface node m of a triangle or quadrilateral of
// degree d >= 1 takes its value from, through the codes of a Srf2Vol row (row[3..5]); -1 without alignment
// (codes that are no permutation or direction combination).
int lum_AlignedFaceNode(int shape, int d, int m, const int *row);
