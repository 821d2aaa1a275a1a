// The element loop of LagrangeToBezier, with the kind's node count fixed at compile time (and the node
// copies unrolled for 1 and 3 components), one instance per row of the dispatch table.
#pragma once

#include "lummsh/core/core.h"

#include <cstdint>
#include <cstring>

// The work of one call. Elements read `source`; the non-vertex nodes of each element that no earlier element
// listed are written to `target`, and their bits set in `written`.
struct LumBezierWork {
  LagrangeToBezierKernel kernel;
  int vertices;
  int components;
  int nbrElt;
  const int *eltNod;
  const float *source;
  float *target;
  uint64_t *written;
  float *in, *out; // room for one element, for counts of components other than 1 and 3
};

namespace lum_bezier {

inline bool bit(const uint64_t *bits, size_t n) {
  return bits[n >> 6] >> (n & 63) & 1;
}

template <int C> inline void copyNode(const float *from, float *to, size_t cmp) {
  if (C > 0)
    for (int c = 0; c < C; c++) to[c] = from[c];
  else
    memcpy(to, from, cmp * sizeof(float));
}

template <int N, int C> void sweep(const LumBezierWork &w, float *in, float *out) {
  const size_t cmp = C > 0 ? C : static_cast<size_t>(w.components);
  for (int e = 0; e < w.nbrElt; e++) {
    const int *list = w.eltNod + static_cast<size_t>(e) * N;
    for (int k = 0; k < N; k++) copyNode<C>(w.source + static_cast<size_t>(list[k]) * cmp, in + k * cmp, cmp);
    w.kernel(static_cast<int>(cmp), in, out);
    for (int k = w.vertices; k < N; k++) {
      const size_t n = static_cast<size_t>(list[k]);
      if (bit(w.written, n)) continue;
      w.written[n >> 6] |= uint64_t(1) << (n & 63);
      copyNode<C>(out + k * cmp, w.target + n * cmp, cmp);
    }
  }
}

} // namespace lum_bezier

template <int N> void lum_BezierSweep(const LumBezierWork &w) {
  float in[3 * N], out[3 * N];
  if (w.components == 1)
    lum_bezier::sweep<N, 1>(w, in, out);
  else if (w.components == 3)
    lum_bezier::sweep<N, 3>(w, in, out);
  else
    lum_bezier::sweep<N, 0>(w, w.in, w.out);
}
