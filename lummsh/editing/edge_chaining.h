// Polyline order of the points and segments of a line cut, and the short element kind names of the tools.
#pragma once

#include "lummsh/object/mesh_object.h"

// Orders nVer points (crd, 3 doubles each, numbered from 0) joined by nEdg segments (3 ints each: the two
// end points numbered from 1, and an unused int) into chains, the first starting at the free end nearest to
// P, each later one at the free end nearest to where the previous one stopped. Outputs (malloc'd, the
// caller frees): ball, two segments (0-based, -1 for none) per point; list, the point at each position of
// the chain order (nVer + 1 entries, -1 where nothing was placed); pos, the position of each point; ends,
// nEnds pairs (point, use counter) of the points with fewer than two segments. A segment with an end outside
// 1..nVer is skipped. Always 0; nothing is allocated for nVer < 1 or nEdg < 1.
int ChainEdgesFromPoint(const double P[3], int nVer, const double *crd, int nEdg, const int *edges,
                        int **ball, int **list, int **pos, int *nEnds, int **ends);
// The same outputs for the points of a plane section, ordered differently: the first chain starts at the
// first free end (point 0 when there is none), a third segment at a point prints the first warning only, and
// once the free ends are used the closed chains follow, each entered at its first unplaced point, so that
// every point is placed. Returns 0, or 2 when the segments at a point do not connect (the walk stops).
int ChainSectionEdges(int nVer, const double *crd, int nEdg, const int *edges, int **ball, int **list,
                      int **pos, int *nEnds, int **ends);
// Cells per axis of the grid that finds the nearest chain end, for `nEnds` ends spread over a box of
// `extent` (a zero extent gets one cell): about one end per cell, and never more than about two cells per
// end in all, however thin the box.
void lum_ChainGridCells(const double extent[3], int nEnds, int cells[3]);
// The element type code of a kind name ("Tri" 5, "TriP2" 13, "HexQ2" 16, "Nor" 130, ...); -1, with the
// list of known names printed, for any other name (the comparison is case-sensitive).
int lum_Str2Typ(const char *name);
