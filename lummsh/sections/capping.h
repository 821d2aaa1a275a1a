// Capping into a new mesh: the section of cut volume elements by a plane or a cylinder, as a LumObject.
//
// Unlike the sections for drawing (plane_sections.h), which hand out separate faces, the capping merges the
// section vertices that neighbouring elements share: each crossed edge (ends sorted by vertex number) makes
// one vertex, found again through a hash table of edges, numbered in order of creation. Every vertex field of
// the source is interpolated onto the new vertices with the edge's parameter. Each element is split into
// tetrahedra as the plane sections do, and the diagonals the split adds are crossed like any other edge.
//
// The level g is a x + b y + c z + d for the plane and R - radius for the cylinder (radial_cuts.h); a vertex
// is positive when g > 0. On an edge (lo, hi) the new vertex is P(lo) + t (P(hi) - P(lo)) with
// t = |g(lo) / (g(hi) - g(lo))| (0 when g(hi) = g(lo)). Triangles look towards positive g: along the plane
// normal, and away from the axis for the cylinder. For the plane, the traces of the section on the source's
// triangles and quadrilaterals become edges of the target, with the references of those faces.
//
// The target is emptied, then holds dimension 3, the vertices (reference 0), the triangles with the
// references of their elements, no quadrilaterals, the traces as edges (plane only) and one vertex field per
// vertex field of the source. The caller owns the two link arrays (triangle t's link at slot t; the
// quadrilateral array has slot 0 only) and frees them.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_faces.h"

// Capping of elements lstCutEnt[0..nbrCutEnt-1] of type 8 to 11 by the plane (a, b, c, d). An empty cut
// list (nbrCutEnt 0) is refused with 2 and leaves the target untouched.
int lum_CappingByPlane(LumObject *source, const double plane[4], EntTyp typ, int nbrCutEnt,
                       const int *lstCutEnt, LumObject *target, CutFaceLink **triLinks,
                       CutFaceLink **quaLinks, LumStatus *status);
// The same by the cylinder of radius `radius` about the line through `centre` along the unit vector `axis`.
int lum_CappingByRadialDistance(LumObject *source, const double axis[3], const double centre[3],
                                double radius, EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
                                LumObject *target, CutFaceLink **triLinks, CutFaceLink **quaLinks,
                                LumStatus *status);
