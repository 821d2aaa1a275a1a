// The element loops of LagrangeToBezier, with the kind's node and vertex counts fixed at compile time (and
// the node copies unrolled for 1 and 3 components), one instance per row of the dispatch table.
//
// The sweep gathers the nodes of a batch of consecutive elements, converts the batch with one call of the
// kind's batch kernel and then stores, element by element in list order, the nodes no earlier element
// wrote. Gathering a whole batch before storing is sound in both modes: in place (rows local to each node)
// a node's stored value comes from its first element, which gathers it before anything writes it, and
// the vertices never change; otherwise every element reads the untouched source.
#pragma once

#include "lummsh/core/core.h"
#include "lummsh/kernels/bezier_kernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Floats gathered per batch (a batch holds at least one element): a few kilobytes, so that the gathered
// nodes and the converted ones stay in the first-level cache.
constexpr size_t LUM_BEZIER_BATCH_FLOATS = 2048;

// Elements per batch for an element of `elementFloats` floats (nodes x components).
inline int lum_BezierBatchElements(size_t elementFloats) {
  return static_cast<int>(std::max<size_t>(1, LUM_BEZIER_BATCH_FLOATS / std::max<size_t>(1, elementFloats)));
}

// The work of one range of elements. Elements read `source`; the non-vertex nodes of each element that no
// earlier element listed are written to `target`, and their bits set in `written` (which starts with the
// nodes of the elements before the range). `in` and `out` hold a batch of elements
// (lum_BezierBatchElements) of nodes x components floats each. With `skipWritten` (in place, rows local to
// each node) a non-vertex node already written is gathered as 0 and not read: its result is dropped and no
// other row reads it, so the stored values are the same, and a range never reads a node that another range
// converts at the same time.
struct LumBezierWork {
  LagrangeToBezierBatchKernel kernel;
  int components;
  int nbrElt;
  const int *eltNod;
  const float *source;
  float *target;
  uint64_t *written;
  float *in, *out;
  bool skipWritten;
};

// The lists of one call, checked before any value changes: the first node outside 0..nbrNod-1 is returned
// as (element, node). With `roles`, the bit of every node listed as a vertex is set in roles[0] and that of
// every other listed node in roles[1].
struct LumBezierScan {
  int nbrNod;
  int nbrElt;
  const int *eltNod;
  uint64_t *roles[2]; // both null: no roles wanted
  int badElt, badNod;
};

namespace lum_bezier {

inline bool bit(const uint64_t *bits, size_t n) {
  return bits[n >> 6] >> (n & 63) & 1;
}
inline void setBit(uint64_t *bits, size_t n) {
  bits[n >> 6] |= uint64_t(1) << (n & 63);
}

template <int C> inline void copyNode(const float *from, float *to, size_t cmp) {
  if (C > 0)
    for (int c = 0; c < C; c++) to[c] = from[c];
  else
    memcpy(to, from, cmp * sizeof(float));
}

template <int N, int V, int C> void sweep(const LumBezierWork &w) {
  const size_t cmp = C > 0 ? C : static_cast<size_t>(w.components);
  const size_t size = N * cmp;
  const int batch = lum_BezierBatchElements(size);
  for (int first = 0; first < w.nbrElt; first += batch) {
    const int count = std::min(batch, w.nbrElt - first);
    const int *lists = w.eltNod + static_cast<size_t>(first) * N;
    for (int e = 0; e < count; e++)
      for (int k = 0; k < N; k++) {
        const size_t n = static_cast<size_t>(lists[e * N + k]);
        float *to = w.in + e * size + k * cmp;
        if (k >= V && w.skipWritten && bit(w.written, n))
          std::fill(to, to + cmp, 0.0f);
        else
          copyNode<C>(w.source + n * cmp, to, cmp);
      }
    w.kernel(static_cast<int>(cmp), count, w.in, w.out);
    for (int e = 0; e < count; e++)
      for (int k = V; k < N; k++) {
        const size_t n = static_cast<size_t>(lists[e * N + k]);
        if (bit(w.written, n)) continue;
        setBit(w.written, n);
        copyNode<C>(w.out + e * size + k * cmp, w.target + n * cmp, cmp);
      }
  }
}

} // namespace lum_bezier

template <int N, int V> void lum_BezierSweep(const LumBezierWork &w) {
  if (w.components == 1)
    lum_bezier::sweep<N, V, 1>(w);
  else if (w.components == 3)
    lum_bezier::sweep<N, V, 3>(w);
  else
    lum_bezier::sweep<N, V, 0>(w);
}

// False, with the first bad node in (badElt, badNod), when a list names a node outside 0..nbrNod-1.
template <int N, int V> bool lum_BezierScanLists(LumBezierScan &s) {
  const unsigned limit = static_cast<unsigned>(s.nbrNod);
  for (int e = 0; e < s.nbrElt; e++) {
    const int *list = s.eltNod + static_cast<size_t>(e) * N;
    bool bad = false;
    for (int k = 0; k < N; k++) bad |= static_cast<unsigned>(list[k]) >= limit;
    if (bad) {
      s.badElt = e;
      s.badNod = *std::find_if(list, list + N, [&](int n) { return static_cast<unsigned>(n) >= limit; });
      return false;
    }
    if (s.roles[0]) {
      for (int k = 0; k < V; k++) lum_bezier::setBit(s.roles[0], static_cast<size_t>(list[k]));
      for (int k = V; k < N; k++) lum_bezier::setBit(s.roles[1], static_cast<size_t>(list[k]));
    }
  }
  return true;
}
