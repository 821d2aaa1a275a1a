// Merging of duplicated vertices.
//
// Distances up to LUM_MERGE_THRESHOLD (2^-126, the smallest normal float) select the nearest mode: each
// vertex joins the group of the vertex the octree finds at distance below the threshold, so only identical
// coordinates merge. Larger distances select the box mode: each vertex not yet merged gathers the vertices
// in the box of half-side `dist` around it that are not yet merged either. In both modes the lowest-numbered
// vertex of a group survives with its coordinates and reference, new numbers follow the surviving vertices
// in order, and no new number is left without an old vertex.
//
// The search that finds the groups is a hash of the coordinates in nearest mode and a uniform grid of cells
// in box mode; the octree does it where these cannot give its answer (see vertex_merge_search.h). Both give
// the same groups and messages, except that the vertices merged by one box are listed in increasing number by
// the grid and in the octree's walk order by the octree.
#pragma once

#include "lummsh/object/mesh_object.h"

constexpr double LUM_MERGE_THRESHOLD = 1.1754943508222875e-38;

// Merges, renumbers the object and, with a file name, writes the mesh. Returns the number of vertices
// removed (0 for a null object, or when the octree cannot be built, after a message).
int mergeVertices(LumObject *object, const char *outName, double dist);

enum class MergeSearch { Fast, Octree };
// mergeVertices with the search chosen: the octree alone, or the fast searches (comparisons and benchmarks).
int mergeVerticesWith(LumObject *object, const char *outName, double dist, MergeSearch search);
