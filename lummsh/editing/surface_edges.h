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

#include <utility>

#include <cstdint>
#include <cstdlib>
#include <vector>

// An uninitialised array of n values on large pages (lum_LargeAlloc), freed with the owner.
template <typename T> class LargeArray {
public:
  LargeArray() = default;
  LargeArray(const LargeArray &) = delete;
  LargeArray &operator=(const LargeArray &) = delete;
  bool allocate(size_t n) {
    free(data_);
    data_ = static_cast<T *>(lum_LargeAlloc((n ? n : 1) * sizeof(T)));
    return data_ != nullptr;
  }
  ~LargeArray() { free(data_); }
  T &operator[](size_t i) { return data_[i]; }
  const T &operator[](size_t i) const { return data_[i]; }
  T *data() { return data_; }

private:
  T *data_ = nullptr;
};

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
  // Kind index and element number of occurrence s.
  void element(int s, int &kind, int &number) const;
  // Calls visit(a, b, occurrences, count) for every edge in (a, b) order, with its occurrences in element
  // order.
  template <typename Visit> void forEachEdge(Visit visit) const {
    for (int a = 1; a <= nbrVer_; a++) {
      int i = start_[a], end = start_[a + 1];
      while (i < end) {
        int j = i + 1;
        while (j < end && other_[j] == other_[i]) j++;
        visit(a, other_[i], &occ_[i], j - i);
        i = j;
      }
    }
  }

private:
  int nbrVer_ = 0;
  int nbrOcc_ = 0;
  std::vector<SurfaceEdgeKind> kinds_;
  LargeArray<int> start_; // per smaller vertex, its first entry (nbrVer + 2)
  LargeArray<int> other_; // per entry, the larger vertex
  LargeArray<int> occ_;   // per entry, the occurrence

  // Calls visit(s, a, b) for every occurrence s whose sorted ends a <= b are vertex numbers.
  template <typename Visit> void forEachOccurrence(Visit visit) const {
    for (const SurfaceEdgeKind &k : kinds_)
      for (int e = 1, s = k.first; e <= k.nbrEnt; e++) {
        const int *row = k.nod + static_cast<int64_t>(e) * k.nodesPerEnt;
        for (int j = 0; j < k.edgesPerEnt; j++, s++) {
          int a = row[k.edgeEnds[2 * j]], b = row[k.edgeEnds[2 * j + 1]];
          if (a > b) std::swap(a, b);
          if (a >= 1 && b <= nbrVer_) visit(s, a, b);
        }
      }
  }
};
