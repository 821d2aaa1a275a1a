#include "lummsh/bezier/bezier_subdivision.h"

#include "lummsh/core/core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
  void operator()(void *p) const { free(p); }
};
using Floats = std::unique_ptr<float[], FreeDeleter>;

Floats allocFloats(size_t count, const char *who) {
  Floats p(static_cast<float *>(malloc(count * sizeof(float))));
  if (!p) lum_Printf(" error : %s cannot allocate %zu values \n", who, count);
  return p;
}

size_t triangleSize(int d) {
  return static_cast<size_t>(d + 1) * (d + 2) / 2;
}

int triPos(int d, int i, int j, int k) {
  return posTri(d, i, j, k);
}

// One de Casteljau split of the d + 1 values of `work`: the first piece goes to `first`, the second piece is
// left in `work` (entry i ends as level d - i at i).
void deCasteljau(float *work, float *first, int d, float a, float b) {
  first[0] = work[0];
  for (int r = 1; r <= d; r++) {
    for (int i = 0; i <= d - r; i++) work[i] = a * work[i] + b * work[i + 1];
    first[r] = work[0];
  }
}

bool noSubdivision(int d, float **out) {
  if (d > 0) return false;
  *out = nullptr;
  lum_Printf("no subdivision\n");
  return true;
}

// A triangle net on a grid g(i, j), the point (i, j, level - i - j) at (d + 1) * i + j, for in-place
// reductions.
struct TriangleGrid {
  int d;
  Floats g;
  float &operator()(int i, int j) { return g[static_cast<size_t>(d + 1) * i + j]; }
};

bool loadGrid(TriangleGrid &grid, const float *net, int d) {
  grid.d = d;
  grid.g = allocFloats(static_cast<size_t>(d + 1) * (d + 1), "triangle subdivision");
  if (!grid.g) return false;
  for (int i = 0; i <= d; i++)
    for (int j = 0; i + j <= d; j++) grid(i, j) = net[triPos(d, i, j, d - i - j)];
  return true;
}

// The polar form of the net at the d barycentric points pts[0 .. d-1]: one de Casteljau level per point.
float blossom(const TriangleGrid &source, TriangleGrid &work, const float *const *pts) {
  const int d = source.d;
  memcpy(work.g.get(), source.g.get(), static_cast<size_t>(d + 1) * (d + 1) * sizeof(float));
  for (int r = 1; r <= d; r++) {
    const float *p = pts[r - 1];
    for (int i = 0; i <= d - r; i++)
      for (int j = 0; i + j <= d - r; j++)
        work(i, j) = p[0] * work(i + 1, j) + p[1] * work(i, j + 1) + p[2] * work(i, j);
  }
  return work(0, 0);
}

// Splits the net, then for each piece whose control values may leave the range adds its corner values and
// bounds it again with one level less.
template <class Split, class Recurse>
void boundPieces(Split split, int pieces, size_t size, const int *corners, int nbrCorners, BezierRange *range,
                 int depth, Recurse recurse) {
  float *all = nullptr;
  split(&all);
  if (!all) return;
  Floats owner(all);
  for (int p = 0; p < pieces; p++) {
    const float *piece = all + p * size;
    const auto hull = std::minmax_element(piece, piece + size);
    const float above = *hull.second - range->max, below = *hull.first - range->min;
    if (!(static_cast<double>(above) > 1e-16 || static_cast<double>(below) < -1e-16)) continue;
    for (int c = 0; c < nbrCorners; c++) {
      range->min = std::min(range->min, piece[corners[c]]);
      range->max = std::max(range->max, piece[corners[c]]);
    }
    if (depth > 0) {
      BezierRange inner = *range;
      recurse(piece, &inner, depth - 1);
      range->min = std::min(range->min, inner.min);
      range->max = std::max(range->max, inner.max);
    }
  }
}

} // namespace

void splitBezierCurve(const float *net, float **out, int d, float a, float b) {
  if (noSubdivision(d, out)) return;
  const size_t n = static_cast<size_t>(d) + 1;
  Floats res = allocFloats(2 * n, "splitBezierCurve");
  if (res) {
    memcpy(res.get() + n, net, n * sizeof(float));
    deCasteljau(res.get() + n, res.get(), d, a, b);
  }
  *out = res.release();
}

void splitBezierQuad(const float *net, float **out, int d, float s, float r) {
  if (noSubdivision(d, out)) return;
  *out = nullptr;
  const size_t n = static_cast<size_t>(d) + 1, nn = n * n;
  Floats res = allocFloats(4 * nn, "splitBezierQuad"), rows = allocFloats(2 * nn, "splitBezierQuad");
  Floats work = allocFloats(n, "splitBezierQuad"), first = allocFloats(n, "splitBezierQuad");
  if (!res || !rows || !work || !first) return;
  // rows: the first pieces along b of every row a, then the second pieces
  for (size_t a = 0; a < n; a++) {
    memcpy(work.get(), net + a * n, n * sizeof(float));
    deCasteljau(work.get(), rows.get() + a * n, d, r, 1.0f - r);
    memcpy(rows.get() + nn + a * n, work.get(), n * sizeof(float));
  }
  for (size_t half = 0; half < 2; half++) {
    const float *src = rows.get() + half * nn;
    float *lower = res.get() + 2 * half * nn, *upper = lower + nn;
    for (size_t b = 0; b < n; b++) {
      for (size_t a = 0; a < n; a++) work[a] = src[a * n + b];
      deCasteljau(work.get(), first.get(), d, s, 1.0f - s);
      for (size_t a = 0; a < n; a++) {
        lower[a * n + b] = first[a];
        upper[a * n + b] = work[a];
      }
    }
  }
  *out = res.release();
}

void splitBezierTriangle(int parts, const float *net, float **out, int d, float u, float v, float w) {
  for (double x : {static_cast<double>(u), static_cast<double>(v), static_cast<double>(w)})
    if (x < 1e-6 || x > 0.999999) {
      lum_Printf(" unproper input arguments u, v, w for triangle subdivision");
      return;
    }
  if (parts == 3)
    splitBezierTriangle3(net, out, d, u, v, w);
  else if (parts == 4)
    splitBezierTriangle4(net, out, d, u, v, w);
  else
    lum_Printf(" subdvision in %d of a HO triangle not implemented\n", parts);
}

void splitBezierTriangle3(const float *net, float **out, int d, float u, float v, float w) {
  if (noSubdivision(d, out)) return;
  *out = nullptr;
  const size_t size = triangleSize(d);
  // Every level of the de Casteljau construction at P, level r (degree d - r) from offset[r].
  size_t total = 0;
  std::unique_ptr<size_t[]> offset(new size_t[d + 1]);
  for (int r = 0; r <= d; r++) {
    offset[r] = total;
    total += triangleSize(d - r);
  }
  Floats levels = allocFloats(total, "splitBezierTriangle3"),
         res = allocFloats(3 * size, "splitBezierTriangle3");
  if (!levels || !res) return;
  auto at = [&](int r, int i, int j, int k) -> float & { return levels[offset[r] + triPos(d - r, i, j, k)]; };
  memcpy(levels.get(), net, size * sizeof(float));
  for (int r = 1; r <= d; r++)
    for (int i = 0; i <= d - r; i++)
      for (int j = 0; i + j <= d - r; j++) {
        const int k = d - r - i - j;
        at(r, i, j, k) = u * at(r - 1, i + 1, j, k) + v * at(r - 1, i, j + 1, k) + w * at(r - 1, i, j, k + 1);
      }
  // The value of (Q0, Q1, Q2) at (i, j, k) is the polar form with P in place of the vertex it replaces: the
  // level of P's multiplicity, at the point that drops that vertex.
  for (int i = 0; i <= d; i++)
    for (int j = 0; i + j <= d; j++) {
      const int k = d - i - j, p = triPos(d, i, j, k);
      res[p] = at(i, 0, j, k);
      res[size + p] = at(j, i, 0, k);
      res[2 * size + p] = at(k, i, j, 0);
    }
  *out = res.release();
}

void splitBezierTriangle4(const float *net, float **out, int d, float u, float v, float w) {
  if (noSubdivision(d, out)) return;
  *out = nullptr;
  const size_t size = triangleSize(d), n = static_cast<size_t>(d) + 1;
  const float a01 = u / (u + v), a12 = v / (v + w), a20 = u / (u + w);
  // The six points, in the order that fixes how a polar form's arguments are taken.
  const float points[6][3] = {
      {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {a01, 1.0f - a01, 0}, {0, a12, 1.0f - a12}, {a20, 0, 1.0f - a20}};
  enum { V0, V1, V2, P01, P12, P20 };
  const int nets[4][3] = {{V0, P01, P20}, {P01, V1, P12}, {P20, P12, V2}, {P12, P20, P01}};

  Floats res = allocFloats(4 * size, "splitBezierTriangle4"),
         edges = allocFloats(6 * n, "splitBezierTriangle4");
  std::unique_ptr<const float *[]> args(new const float *[d]);
  TriangleGrid source, work;
  if (!res || !edges || !loadGrid(source, net, d) || !loadGrid(work, net, d)) return;

  // Every value as the polar form at its net's vertices, the arguments sorted so that a value shared by two
  // nets is computed the same way in both.
  for (int q = 0; q < 4; q++)
    for (int i = 0; i <= d; i++)
      for (int j = 0; i + j <= d; j++) {
        const int mult[3] = {i, j, d - i - j};
        int count[6] = {0, 0, 0, 0, 0, 0};
        for (int c = 0; c < 3; c++) count[nets[q][c]] += mult[c];
        int m = 0;
        for (int id = 0; id < 6; id++)
          for (int e = 0; e < count[id]; e++) args[m++] = points[id];
        res[q * size + triPos(d, i, j, d - i - j)] = blossom(source, work, args.get());
      }

  // The outer edges come from splitting the input's edge curves; their split points are the middle corners.
  float *first01 = edges.get(), *first12 = first01 + n, *first20 = first12 + n;
  float *second01 = first20 + n, *second12 = second01 + n, *second20 = second12 + n;
  for (int a = 0; a <= d; a++) {
    second01[a] = net[triPos(d, d - a, a, 0)];
    second12[a] = net[triPos(d, 0, d - a, a)];
    second20[a] = net[triPos(d, d - a, 0, a)];
  }
  deCasteljau(second01, first01, d, a01, 1.0f - a01);
  deCasteljau(second12, first12, d, a12, 1.0f - a12);
  deCasteljau(second20, first20, d, a20, 1.0f - a20);
  float *net0 = res.get(), *net1 = net0 + size, *net2 = net1 + size, *net3 = net2 + size;
  for (int a = 0; a <= d; a++) {
    net0[triPos(d, d - a, a, 0)] = first01[a];
    net0[triPos(d, d - a, 0, a)] = first20[a];
    net1[triPos(d, d - a, a, 0)] = second01[a];
    net1[triPos(d, 0, d - a, a)] = first12[a];
    net2[triPos(d, d - a, 0, a)] = second20[a];
    net2[triPos(d, 0, d - a, a)] = second12[a];
  }
  net3[triPos(d, d, 0, 0)] = first12[d];
  net3[triPos(d, 0, d, 0)] = first20[d];
  net3[triPos(d, 0, 0, d)] = first01[d];
  *out = res.release();
}

void boundBezierEdge(const float *net, int d, float a, float b, BezierRange *range, int depth) {
  const int corners[2] = {0, d};
  boundPieces([&](float **all) { splitBezierCurve(net, all, d, a, b); }, 2, static_cast<size_t>(d) + 1,
              corners, 2, range, depth,
              [&](const float *piece, BezierRange *inner, int below) {
                boundBezierEdge(piece, d, a, b, inner, below);
              });
}

void boundBezierTriangle(int parts, const float *net, int d, float u, float v, float w, BezierRange *range,
                         int depth) {
  // Below degree 1 the split leaves no pieces: the corners are not looked up (no lattice for them).
  const int corners[3] = {d < 1 ? 0 : triPos(d, d, 0, 0), d < 1 ? 0 : triPos(d, 0, d, 0),
                          d < 1 ? 0 : triPos(d, 0, 0, d)};
  boundPieces([&](float **all) { splitBezierTriangle(parts, net, all, d, u, v, w); }, parts, triangleSize(d),
              corners, 3, range, depth,
              [&](const float *piece, BezierRange *inner, int below) {
                boundBezierTriangle(parts, piece, d, u, v, w, inner, below);
              });
}

void boundBezierQuad(const float *net, int d, float s, float r, BezierRange *range, int depth) {
  const int corners[4] = {0, d, d * (d + 1), d * (d + 1) + d};
  const size_t size = static_cast<size_t>(d + 1) * (d + 1);
  boundPieces([&](float **all) { splitBezierQuad(net, all, d, s, r); }, 4, size, corners, 4, range, depth,
              [&](const float *piece, BezierRange *inner, int below) {
                boundBezierQuad(piece, d, s, r, inner, below);
              });
}
