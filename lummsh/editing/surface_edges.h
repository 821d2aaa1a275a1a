// The edges shared by the triangles and quadrilaterals of one degree.
//
// Each element edge is an occurrence, numbered in element order: the triangles first, then the
// quadrilaterals, each element's edges in the order of the local edge table (topology.h), so occurrence
// s = first[kind] + (e - 1) * edgesPerElement + j for edge j of element e. An edge is the sorted pair of its
// two end vertices. The occurrences are bucketed by their smaller vertex (counting sort) and sorted by the
// larger one inside each bucket, so that the edges come out in (a, b) order with their occurrences in element
// order, in time linear in the element count and without a hash table of items. Occurrences whose ends are
// not both vertex numbers of the mesh take no part.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>
#include <vector>

struct SurfaceEdgeKind {
  EntTyp typ;
  int nbrEnt;
  int nodesPerEnt;
  int edgesPerEnt;
  const int *nod;  // 1-based node array of the kind
  int edgeEnds[8]; // local end nodes of each edge, two per edge
  int first;       // the kind's first occurrence
};

class SurfaceEdges {
public:
  // The triangles and quadrilaterals of `degree` (1 to 4). False when the occurrence count does not fit an
  // int or memory runs out.
  bool build(LumObject *object, int degree);
  const std::vector<SurfaceEdgeKind> &kinds() const { return kinds_; }
  int occurrences() const { return nbrOcc_; }
  // The ends of occurrence s, sorted (a <= b); false when they are not both vertex numbers.
  bool ends(int s, int &a, int &b) const;
  // Kind index and element number of occurrence s.
  void element(int s, int &kind, int &number) const;
  // Calls visit(a, b, occurrences, count) for every edge in (a, b) order, with its occurrences in element
  // order.
  template <typename Visit> void forEachEdge(Visit visit) const {
    for (size_t a = 1; a + 1 < start_.size(); a++) {
      int64_t i = start_[a], end = start_[a + 1];
      while (i < end) {
        int64_t j = i + 1;
        while (j < end && other_[j] == other_[i]) j++;
        visit(static_cast<int>(a), other_[i], &occ_[i], static_cast<int>(j - i));
        i = j;
      }
    }
  }

private:
  int nbrVer_ = 0;
  int nbrOcc_ = 0;
  std::vector<SurfaceEdgeKind> kinds_;
  std::vector<int64_t> start_; // per smaller vertex, its first entry
  std::vector<int> other_;     // per entry, the larger vertex
  std::vector<int> occ_;       // per entry, the occurrence
};
