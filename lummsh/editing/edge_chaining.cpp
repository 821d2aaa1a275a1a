#include "lummsh/editing/edge_chaining.h"

#include "lummsh/io/mesh_io.h"

#include <cstdlib>
#include <cstring>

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

// The walk of ChainEdgesFromPoint over filled outputs.
struct Chainer {
  int nVer;
  const double *crd;
  const int *edges;
  int *ball, *list, *pos, nEnds, *ends;

  // The end with counter 0 nearest to x (the first of equal distances), or -1.
  int nearestFreeEnd(const double *x) const {
    int best = -1;
    double bestD = 0;
    for (int k = 0; k < nEnds; k++) {
      if (ends[2 * k + 1] != 0) continue;
      double d = distance2(x, crd + 3 * static_cast<int64_t>(ends[2 * k]));
      if (best < 0 || d < bestD) best = k, bestD = d;
    }
    return best;
  }
  void useEnd(int point) {
    for (int k = 0; k < nEnds; k++)
      if (ends[2 * k] == point) ends[2 * k + 1]++;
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
        ends[2 * k + 1]++;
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
        ends[2 * e + 1]++;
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
        ends[2 * k + 1]++;
        return enter(ends[2 * k], "Warning1: second vertex not found \n", edge);
      }
      while (firstUnplaced < nVer && pos[firstUnplaced] >= 0) firstUnplaced++;
      if (firstUnplaced >= nVer) return -2;
      return enter(firstUnplaced, "WarningV0: second vertex not found \n", edge);
    };
    int c = nEnds > 0 ? ends[0] : 0, edge = -1;
    if (nEnds > 0) ends[1]++;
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

} // namespace

int ChainEdgesFromPoint(const double P[3], int nVer, const double *crd, int nEdg, const int *edges,
                        int **ball, int **list, int **pos, int *nEnds, int **ends) {
  if (!P) return 0;
  if (!buildBalls(nVer, crd, nEdg, edges, ball, list, pos, nEnds, ends,
                  "WARNING2: a vertex belongs to more than 2 edges !! \nContact Hotline \n"))
    return 0;
  Chainer chainer{nVer, crd, edges, *ball, *list, *pos, *nEnds, *ends};
  chainer.walk(P);
  return 0;
}

int ChainSectionEdges(int nVer, const double *crd, int nEdg, const int *edges, int **ball, int **list,
                      int **pos, int *nEnds, int **ends) {
  if (!buildBalls(nVer, crd, nEdg, edges, ball, list, pos, nEnds, ends,
                  "WARNING: a vertex belongs to more than 2 edges !! \nContact Hotline \n"))
    return 0;
  Chainer chainer{nVer, crd, edges, *ball, *list, *pos, *nEnds, *ends};
  return chainer.walkSections();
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
