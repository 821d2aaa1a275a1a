#include "lummsh/editing/surface_edges.h"

#include "lummsh/topology/topology.h"

#include <algorithm>
#include <climits>
#include <new>

bool SurfaceEdges::build(LumObject *object, int degree) {
  kinds_.clear();
  nbrVer_ = object->Ver.nbr;
  int64_t total = 0;
  for (int shape : {LUM_TRI, LUM_QUA}) {
    const LumKind *kind = lum_KindOfTyp(lum_ShapeDeg2Typ(shape, degree));
    if (!kind) continue;
    const LumEntityArrays &arrays = lum_Arrays(object, *kind);
    const LumLocalLists &edges = lumElementEdgeTables[shape][degree];
    SurfaceEdgeKind k{kind->typ, arrays.nod ? arrays.nbr : 0, kind->nodes, edges.count, arrays.nod,
                      {},        static_cast<int>(total)};
    for (int j = 0; j < edges.count && j < 4; j++) {
      k.edgeEnds[2 * j] = edges.nodes[edges.first[j]];
      k.edgeEnds[2 * j + 1] = edges.nodes[edges.first[j] + 1];
    }
    total += static_cast<int64_t>(std::max(k.nbrEnt, 0)) * k.edgesPerEnt;
    if (total > INT_MAX) return false;
    kinds_.push_back(k);
  }
  nbrOcc_ = static_cast<int>(total);
  try {
    start_.assign(static_cast<size_t>(nbrVer_) + 2, 0);
    std::vector<int> count(static_cast<size_t>(nbrVer_) + 2, 0);
    for (int s = 0; s < nbrOcc_; s++) {
      int a, b;
      if (ends(s, a, b)) count[a]++;
    }
    for (int v = 1; v <= nbrVer_; v++) start_[v + 1] = start_[v] + count[v];
    other_.resize(static_cast<size_t>(start_[nbrVer_ + 1]));
    occ_.resize(other_.size());
    std::vector<int64_t> next(start_.begin(), start_.end());
    for (int s = 0; s < nbrOcc_; s++) {
      int a, b;
      if (!ends(s, a, b)) continue;
      int64_t p = next[a]++;
      other_[p] = b;
      occ_[p] = s;
    }
    // Each bucket is short (the edges leaving one vertex): an insertion sort by the larger vertex keeps the
    // occurrences of one edge in element order.
    for (int v = 1; v <= nbrVer_; v++)
      for (int64_t i = start_[v] + 1; i < start_[v + 1]; i++) {
        int b = other_[i], s = occ_[i];
        int64_t j = i;
        for (; j > start_[v] && other_[j - 1] > b; j--) {
          other_[j] = other_[j - 1];
          occ_[j] = occ_[j - 1];
        }
        other_[j] = b;
        occ_[j] = s;
      }
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

void SurfaceEdges::element(int s, int &kind, int &number) const {
  kind = kinds_.size() > 1 && s >= kinds_[1].first ? 1 : 0;
  number = 1 + (s - kinds_[kind].first) / kinds_[kind].edgesPerEnt;
}

bool SurfaceEdges::ends(int s, int &a, int &b) const {
  int kind, e;
  element(s, kind, e);
  const SurfaceEdgeKind &k = kinds_[kind];
  int j = (s - k.first) % k.edgesPerEnt;
  const int *row = k.nod + static_cast<int64_t>(e) * k.nodesPerEnt;
  a = row[k.edgeEnds[2 * j]];
  b = row[k.edgeEnds[2 * j + 1]];
  if (a > b) std::swap(a, b);
  return a >= 1 && b <= nbrVer_;
}
