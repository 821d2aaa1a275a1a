// The searches behind mergeVertices that need no tree: a hash of the coordinates for identical vertices, and
// a uniform grid of cells for vertices within a distance.
//
// Both fill the same renumbering as the octree search, in vertex number order: the lowest-numbered vertex of
// a group keeps its coordinates and reference, new numbers follow the surviving vertices. Each declines the
// data on which it could not give the octree's answer (coordinates so small that the squared distance of two
// distinct points rounds to zero; infinite coordinates or a box too wide for doubles in box mode); the caller
// then searches with the octree.
#pragma once

#include "lummsh/core/core.h"

// Old-to-new and new-to-old numbers of a merge (nVer+1 ints each, entry 0 unused).
struct MergeMap {
  LumArrayPtr<int> old2new, new2old;
  int count = 0, removed = 0;

  // old2new zeroed, new2old not; false when memory runs out.
  bool allocate(int nVer);
  int newVertex(int i) {
    new2old[++count] = i;
    old2new[i] = count;
    return count;
  }
};

enum class MergeSearchResult { Done, Declined, NoMemory };

// Distance 0: vertices with equal coordinates (-0 equal to 0) form a group; a vertex with a coordinate that
// is no finite number stays alone. One pass over the vertices through an open-addressing table.
MergeSearchResult lum_MergeIdenticalVertices(const double *crd, int nVer, MergeMap &map);

// Box mode: each vertex not yet merged gathers the vertices of its box of half-side dist that are not merged
// either, with the box mode's messages (the merged vertices of one box listed in increasing number). Cells of
// a few times dist hold the vertices; a query visits the cells its box meets, and only vertices not yet
// merged ask, so copies of one point cost one pass over their cell.
MergeSearchResult lum_MergeVerticesInGrid(const double *crd, int nVer, double dist, MergeMap &map);
