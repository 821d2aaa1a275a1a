#include "lummsh/editing/surface_edges.h"

#include "lummsh/topology/topology.h"

#include <algorithm>
#include <climits>
#include <exception>

bool SurfaceEdges::build(LumObject *object, int degree) {
  kinds_.clear();
  try {
    kinds_.reserve(2); // the two shapes; nothing below grows it further
  } catch (const std::exception &) {
    return false;
  }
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
  // Counting sort of the occurrences by their smaller vertex: counts, starts, fill (which moves every start
  // to the next bucket's), then the starts back in place.
  if (!start_.allocate(static_cast<size_t>(nbrVer_) + 2)) return false;
  std::fill(start_.data(), start_.data() + nbrVer_ + 2, 0);
  forEachOccurrence([&](int, int a, int) { start_[a]++; });
  int sum = 0;
  for (int v = 1; v <= nbrVer_ + 1; v++) {
    const int n = v <= nbrVer_ ? start_[v] : 0;
    start_[v] = sum;
    sum += n;
  }
  if (!other_.allocate(static_cast<size_t>(sum)) || !occ_.allocate(static_cast<size_t>(sum))) return false;
  forEachOccurrence([&](int s, int a, int b) {
    const int p = start_[a]++;
    other_[p] = b;
    occ_[p] = s;
  });
  for (int v = nbrVer_; v >= 1; v--) start_[v] = start_[v - 1];
  // Each bucket is short (the edges leaving one vertex): an insertion sort by the larger vertex keeps the
  // occurrences of one edge in element order.
  for (int v = 1; v <= nbrVer_; v++)
    for (int i = start_[v] + 1; i < start_[v + 1]; i++) {
      const int b = other_[i], s = occ_[i];
      int j = i;
      for (; j > start_[v] && other_[j - 1] > b; j--) {
        other_[j] = other_[j - 1];
        occ_[j] = occ_[j - 1];
      }
      other_[j] = b;
      occ_[j] = s;
    }
  return true;
}

void SurfaceEdges::element(int s, int &kind, int &number) const {
  kind = kinds_.size() > 1 && s >= kinds_[1].first ? 1 : 0;
  number = 1 + (s - kinds_[kind].first) / kinds_[kind].edgesPerEnt;
}
