#include "lummsh/editing/edge_chaining.h"

#include "lummsh/io/mesh_io.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct KindName {
  const char *name;
  int typ;
};

// clang-format off
const KindName kindNames[] = {
  {"Ver", 1}, {"Cor", 2}, {"Edg", 3}, {"EdgP2", 12}, {"EdgP3", 19}, {"EdgP4", 26}, {"Rdg", 4}, {"Nor", 130},
  {"Tri", 5}, {"TriP2", 13}, {"TriP3", 20}, {"TriP4", 27},
  {"Qua", 7}, {"QuaQ2", 14}, {"QuaQ3", 21}, {"QuaQ4", 28},
  {"Tet", 8}, {"TetP2", 15}, {"TetP3", 22}, {"TetP4", 29},
  {"Pyr", 9}, {"PyrP2", 17}, {"PyrP3", 24}, {"PyrP4", 31},
  {"Pri", 10}, {"PriP2", 18}, {"PriP3", 25}, {"PriP4", 32},
  {"Hex", 11}, {"HexQ2", 16}, {"HexQ3", 23}, {"HexQ4", 30},
};
// clang-format on

int *newFilled(int n, int value) {
  int *a = lum_NewRawArray<int>(static_cast<size_t>(n));
  for (int i = 0; a && i < n; i++) a[i] = value;
  return a;
}

double distance2(const double *a, const double *b) {
  double d = 0;
  for (int i = 0; i < 3; i++) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

// The free chain ends in a uniform grid of about one end per cell, so that finding the free end nearest to a
// point looks at the cells around it instead of every end. An end stays in its cell until a query meets it
// used; `live` counts the ends not yet used.
struct EndGrid {
  const double *crd = nullptr;
  const int *ends = nullptr; // (point, use counter) pairs
  int live = 0;
  int cells[3] = {1, 1, 1};
  double lo[3] = {0, 0, 0}, size[3] = {1, 1, 1}, minSize = 0;
  std::vector<std::vector<int>> members;

  int cellOf(const double *x, int a) const {
    const double t = (x[a] - lo[a]) / size[a];
    return t <= 0 ? 0 : t >= cells[a] - 1 ? cells[a] - 1 : static_cast<int>(t);
  }
  void build(const double *points, const int *endList, int nEnds) {
    crd = points, ends = endList, live = nEnds;
    if (nEnds < 1) return;
    double hi[3];
    for (int a = 0; a < 3; a++) lo[a] = hi[a] = crd[3 * static_cast<int64_t>(ends[0]) + a];
    for (int k = 1; k < nEnds; k++)
      for (int a = 0; a < 3; a++) {
        const double v = crd[3 * static_cast<int64_t>(ends[2 * k]) + a];
        lo[a] = std::min(lo[a], v), hi[a] = std::max(hi[a], v);
      }
    const double extents[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    lum_ChainGridCells(extents, nEnds, cells);
    size_t total = 1;
    minSize = 0;
    for (int a = 0; a < 3; a++) {
      const double extent = extents[a];
      size[a] = extent > 0 ? extent / cells[a] : 1;
      if (cells[a] > 1 && (minSize == 0 || size[a] < minSize)) minSize = size[a];
      total *= static_cast<size_t>(cells[a]);
    }
    members.assign(total, {});
    for (int k = 0; k < nEnds; k++) members[index(crd + 3 * static_cast<int64_t>(ends[2 * k]))].push_back(k);
  }
  size_t index(const double *x) const {
    return (static_cast<size_t>(cellOf(x, 2)) * cells[1] + cellOf(x, 1)) * cells[0] + cellOf(x, 0);
  }
  // The unused end nearest to x, the first in list order among equals; -1 when none is left.
  int nearest(const double *x) {
    if (live < 1) return -1;
    const int c[3] = {cellOf(x, 0), cellOf(x, 1), cellOf(x, 2)};
    const int rings = std::max({cells[0], cells[1], cells[2]});
    int best = -1;
    double bestD = 0;
    for (int r = 0; r < rings; r++) {
      for (int i = std::max(0, c[0] - r); i <= std::min(cells[0] - 1, c[0] + r); i++)
        for (int j = std::max(0, c[1] - r); j <= std::min(cells[1] - 1, c[1] + r); j++)
          // Inside the ring in x and y only its two z layers belong to the ring.
          for (int l = std::max(0, c[2] - r), inner = std::max(std::abs(i - c[0]), std::abs(j - c[1])) < r;
               l <= std::min(cells[2] - 1, c[2] + r);
               l += inner && r > 0 && l < c[2] + r ? std::max(1, c[2] + r - l) : 1) {
            if (std::max({std::abs(i - c[0]), std::abs(j - c[1]), std::abs(l - c[2])}) != r) continue;
            std::vector<int> &cell = members[(static_cast<size_t>(l) * cells[1] + j) * cells[0] + i];
            for (size_t m = 0; m < cell.size();) {
              const int k = cell[m];
              if (ends[2 * k + 1] != 0) { // used: leaves its cell
                cell[m] = cell.back();
                cell.pop_back();
                continue;
              }
              const double d = distance2(x, crd + 3 * static_cast<int64_t>(ends[2 * k]));
              if (best < 0 || d < bestD || (d == bestD && k < best)) best = k, bestD = d;
              m++;
            }
          }
      // Every cell of a later ring lies at least r cell sizes away.
      if (best >= 0 && (minSize == 0 || r * minSize * (r * minSize) > bestD)) break;
    }
    return best;
  }
};

// The walk of ChainEdgesFromPoint over filled outputs.
struct Chainer {
  int nVer;
  const double *crd;
  const int *edges;
  int *ball, *list, *pos, nEnds, *ends;

  EndGrid grid;

  // The end with counter 0 nearest to x (the first of equal distances), or -1.
  int nearestFreeEnd(const double *x) { return grid.nearest(x); }
  // Counts one more use of end k.
  void markEnd(int k) {
    if (ends[2 * k + 1]++ == 0) grid.live--;
  }
  // Counts one more use of the end at `point` (ends are listed in increasing point order).
  void useEnd(int point) {
    int first = 0, last = nEnds;
    while (first < last) {
      const int middle = (first + last) / 2;
      if (ends[2 * middle] < point)
        first = middle + 1;
      else
        last = middle;
    }
    if (first < nEnds && ends[2 * first] == point) markEnd(first);
  }
  // The other end (0-based) of segment e from point c; -1 when c is none of its ends.
  int otherEnd(int e, int c) const {
    int a = edges[3 * e] - 1, b = edges[3 * e + 1] - 1;
    return a == c ? b : b == c ? a : -1;
  }
  // The segment of point v other than `edge` (-1 at a chain end); -2 when `edge` is not one of v's.
  int leavingEdge(int v, int edge) const {
    if (ball[2 * v] == edge) return ball[2 * v + 1];
    if (ball[2 * v + 1] == edge) return ball[2 * v];
    return -2;
  }
  void printBall(int v) const { lum_Printf("(*BallVer))[%d] = %d %d \n", v, ball[2 * v], ball[2 * v + 1]); }

  void walk(const double P[3]) {
    // The start: the free end nearest to P that has a segment (point 0 when there is no end at all).
    int c = 0, edge = -1;
    for (;;) {
      const int k = nearestFreeEnd(P);
      if (k >= 0) {
        c = ends[2 * k];
        markEnd(k);
      }
      edge = ball[2 * c];
      if (edge >= 0) break;
      if (k < 0) return;
    }
    int next = otherEnd(edge, c);
    if (next < 0) {
      lum_Printf("Warning1: second vertex not found \n");
      next = edges[3 * edge + 1] - 1;
    }
    for (int p = 0;;) {
      list[p] = c;
      list[p + 1] = next;
      pos[c] = p;
      pos[next] = p + 1;
      int leave = leavingEdge(next, edge);
      if (leave == -2) {
        lum_Printf("Warning2: second vertex not found \n");
        printBall(next);
        return;
      }
      c = next;
      // At the end of a chain, jump to the free end nearest to it; an end without segment is passed over.
      while (leave < 0) {
        if (nEnds < 1) return;
        useEnd(c);
        int e = nearestFreeEnd(crd + 3 * static_cast<int64_t>(c));
        if (e < 0) return;
        markEnd(e);
        c = ends[2 * e];
        leave = ball[2 * c];
        if (leave >= 0) p++;
      }
      next = otherEnd(leave, c);
      if (next < 0) {
        lum_Printf("Warning3: second vertex not found \n");
        printBall(c);
        return;
      }
      edge = leave;
      if (++p >= nVer) return;
    }
  }

  // The section walk: from the first free end (point 0 without any), chain after chain, each next one from
  // the free end nearest to where the last stopped, then the closed chains from their first unplaced point.
  // Returns 2 when the segments at a point do not connect.
  int walkSections() {
    int placed = 0, firstUnplaced = 0;
    auto place = [&](int v) {
      list[placed] = v;
      pos[v] = placed++;
    };
    // Enters the chain of c through its first segment.
    auto enter = [&](int c, const char *warning, int *edge) {
      place(c);
      *edge = ball[2 * c];
      if (*edge < 0) return -1;
      int next = otherEnd(*edge, c);
      if (next < 0) {
        lum_Printf("%s", warning);
        next = edges[3 * *edge + 1] - 1;
      }
      return next;
    };
    // The start of the next chain: the free end nearest to point c, else the first unplaced point.
    auto nextStart = [&](int c, int *edge) {
      const int k = nEnds > 0 ? nearestFreeEnd(crd + 3 * static_cast<int64_t>(c)) : -1;
      if (k >= 0) {
        markEnd(k);
        return enter(ends[2 * k], "Warning1: second vertex not found \n", edge);
      }
      while (firstUnplaced < nVer && pos[firstUnplaced] >= 0) firstUnplaced++;
      if (firstUnplaced >= nVer) return -2;
      return enter(firstUnplaced, "WarningV0: second vertex not found \n", edge);
    };
    int c = nEnds > 0 ? ends[0] : 0, edge = -1;
    if (nEnds > 0) markEnd(0);
    int next = enter(c, "Warning1: second vertex not found \n", &edge);
    while (placed < nVer) {
      if (next < 0 || pos[next] >= 0) {
        // The chain stopped at c (an isolated point, or a closed chain back at its start).
        next = nextStart(c, &edge);
        if (next == -2) break;
        c = list[placed - 1];
        continue;
      }
      place(next);
      const int leave = leavingEdge(next, edge);
      if (leave == -2) {
        lum_Printf("Warning2: second vertex not found \n");
        lum_Printf("BallVer[jPlane][%d] = %d %d \n", next, ball[2 * next], ball[2 * next + 1]);
        return 2;
      }
      c = next;
      if (leave < 0) {
        useEnd(c);
        if (placed >= nVer) break;
        next = nextStart(c, &edge);
        if (next == -2) break;
        c = list[placed - 1];
        continue;
      }
      next = otherEnd(leave, c);
      if (next < 0) {
        lum_Printf("Warning3: second vertex not found \n");
        lum_Printf("BallVer[jPlane][%d] = %d %d \n", c, ball[2 * c], ball[2 * c + 1]);
        return 2;
      }
      edge = leave;
    }
    return 0;
  }
};

} // namespace

namespace {

// Allocates the outputs, records the two segments of each point and lists the free ends; false when nothing
// can be chained. `secondWarning` is the line printed for a third segment met at the second end of a segment.
bool buildBalls(int nVer, const double *crd, int nEdg, const int *edges, int **ball, int **list, int **pos,
                int *nEnds, int **ends, const char *secondWarning) {
  if (nVer < 1 || nEdg < 1 || !crd || !edges || !ball || !list || !pos || !nEnds || !ends) return false;
  *ball = newFilled(2 * nVer, -1);
  *list = newFilled(nVer + 1, -1);
  *pos = newFilled(nVer + 1, -1);
  *nEnds = 0;
  *ends = nullptr;
  if (!*ball || !*list || !*pos) return false;
  int *b = *ball;
  for (int k = 0; k < nEdg; k++) {
    const int ends2[2] = {edges[3 * k], edges[3 * k + 1]};
    if (ends2[0] < 1 || ends2[0] > nVer || ends2[1] < 1 || ends2[1] > nVer) continue;
    for (int m = 0; m < 2; m++) {
      int *slot = b + 2 * (ends2[m] - 1);
      if (slot[0] < 0)
        slot[0] = k;
      else if (slot[1] < 0)
        slot[1] = k;
      else
        lum_Printf("%s", m == 0 ? "WARNING: a vertex belongs to more than 2 edges !! \nContact Hotline \n"
                                : secondWarning);
    }
  }
  int n = 0;
  for (int v = 0; v < nVer; v++) n += b[2 * v + 1] < 0;
  lum_Printf("  %d vertices belong to less than 2 edges\n", n);
  *ends = lum_NewRawArray<int>(2 * (static_cast<size_t>(n) + 1));
  if (!*ends) return false;
  *nEnds = n;
  for (int v = 0, k = 0; v < nVer; v++)
    if (b[2 * v + 1] < 0) {
      (*ends)[2 * k] = v;
      (*ends)[2 * k + 1] = 0;
      k++;
    }
  return true;
}

// Runs a walk over the arrays that buildBalls handed out. The caller takes them only when the call returns:
// when the walk throws (its search grid cannot be allocated), they are freed first.
template <typename Walk> int walkHandingOut(int **ball, int **list, int **pos, int **ends, Walk walk) {
  try {
    return walk();
  } catch (...) {
    lum_FreeArrays(*ball, *list, *pos, *ends);
    throw;
  }
}

} // namespace

void lum_ChainGridCells(const double extent[3], int nEnds, int cells[3]) {
  int dims = 0;
  double volume = 1;
  for (int a = 0; a < 3; a++)
    if (extent[a] > 0) dims++, volume *= extent[a];
  const double h = dims && nEnds > 0 ? std::pow(volume / nEnds, 1.0 / dims) : 1;
  for (int a = 0; a < 3; a++)
    cells[a] = extent[a] > 0 && h > 0 ? static_cast<int>(std::min(1024.0, std::floor(extent[a] / h) + 1)) : 1;
  // A tiny extent makes h tiny and the long sides many cells: the longest side is halved until the grid has
  // no more than about two cells per end.
  const long long budget = 2LL * std::max(nEnds, 1) + 8;
  while (static_cast<long long>(cells[0]) * cells[1] * cells[2] > budget) {
    int &longest = *std::max_element(cells, cells + 3);
    longest = (longest + 1) / 2;
  }
}

int ChainEdgesFromPoint(const double P[3], int nVer, const double *crd, int nEdg, const int *edges,
                        int **ball, int **list, int **pos, int *nEnds, int **ends) {
  if (!P) return 0;
  if (!buildBalls(nVer, crd, nEdg, edges, ball, list, pos, nEnds, ends,
                  "WARNING2: a vertex belongs to more than 2 edges !! \nContact Hotline \n"))
    return 0;
  return walkHandingOut(ball, list, pos, ends, [&] {
    Chainer chainer{nVer, crd, edges, *ball, *list, *pos, *nEnds, *ends, {}};
    chainer.grid.build(crd, *ends, *nEnds);
    chainer.walk(P);
    return 0;
  });
}

int ChainSectionEdges(int nVer, const double *crd, int nEdg, const int *edges, int **ball, int **list,
                      int **pos, int *nEnds, int **ends) {
  if (!buildBalls(nVer, crd, nEdg, edges, ball, list, pos, nEnds, ends,
                  "WARNING: a vertex belongs to more than 2 edges !! \nContact Hotline \n"))
    return 0;
  return walkHandingOut(ball, list, pos, ends, [&] {
    Chainer chainer{nVer, crd, edges, *ball, *list, *pos, *nEnds, *ends, {}};
    chainer.grid.build(crd, *ends, *nEnds);
    return chainer.walkSections();
  });
}

int lum_Str2Typ(const char *name) {
  for (const KindName &k : kindNames)
    if (name && strcmp(name, k.name) == 0) return k.typ;
  lum_Printf("%% Unknown type %s \n", name ? name : "");
  char *types = GetAvailableTypesList();
  lum_Printf("  Available types are: %s \n", types ? types : "");
  free(types);
  return -1;
}
