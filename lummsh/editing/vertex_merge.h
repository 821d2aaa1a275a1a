// Merging of duplicated vertices through the octree.
//
// Distances up to LUM_MERGE_THRESHOLD (2^-126, the smallest normal float) select the nearest mode: each
// vertex joins the group of the vertex the octree finds at distance below the threshold, so only identical
// coordinates merge. Larger distances select the box mode: each vertex not yet merged gathers the vertices
// in the box of half-side `dist` around it that are not yet merged either. In both modes the lowest-numbered
// vertex of a group survives with its coordinates and reference, new numbers follow the surviving vertices
// in order, and no new number is left without an old vertex.
#pragma once

#include "lummsh/object/mesh_object.h"

constexpr double LUM_MERGE_THRESHOLD = 1.1754943508222875e-38;

// Merges, renumbers the object and, with a file name, writes the mesh. Returns the number of vertices
// removed (0 for a null object, or when the octree cannot be built, after a message).
int mergeVertices(LumObject *object, const char *outName, double dist);
