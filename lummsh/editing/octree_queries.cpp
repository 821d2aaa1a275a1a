// Queries of the bucket octree: items in a box, nearest item, crossing triangles, lines and rays,
// projection on an item.
#include "lummsh/editing/octree.h"
#include "lummsh/editing/octree_internal.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// LocCountTrianglesOnRay stops counting once it reaches this many crossings, so that count never
// exceeds it.
constexpr int RAY_MAX_CROSSINGS = 100;

// Squared distance; all nearest searches compare squared values against best2 and take one square
// root at the end.
inline double dist2(const double a[3], const double b[3]) {
  double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// Boundaries count as inside, so a point on a shared face belongs to every box touching it.
inline bool inClosedBox(const double p[3], const double m[3], const double M[3]) {
  return p[0] >= m[0] && p[0] <= M[0] && p[1] >= m[1] && p[1] <= M[1] && p[2] >= m[2] && p[2] <= M[2];
}

// The grid index of a coordinate, clamped to 0..n-1; a NaN (zero cell size, non-finite data) gives 0.
int gridIndex(double x, double lo, double h, int n) {
  // Example: lo = 0, h = 0.5, n = 4, x = 1.3 gives t = 2.6 and index 2; x = 2.0 gives t = 4,
  // clamped to 3. The negated test also catches NaN, which fails every comparison.
  double t = (x - lo) / h;
  if (!(t >= 0)) return 0;
  if (t >= n) return n - 1;
  return static_cast<int>(t);
}

// Both corners use the same expression on the integer coordinates, so M of cell i equals m of cell
// i + 1 exactly.
void gridBox(const LocOctree *octree, const LocGridCell *g, double m[3], double M[3]) {
  const int ijk[3] = {g->i, g->j, g->k};
  for (int a = 0; a < 3; a++) {
    m[a] = octree->box[0][a] + ijk[a] * octree->h;
    M[a] = octree->box[0][a] + (ijk[a] + 1) * octree->h;
  }
}

// Breadth-first walk of the grid from the cell of p: `search` is applied to each grid cell taken from the
// queue, and a face neighbour is queued when unmarked and `accept` holds for its box.
template <typename Search, typename Accept>
void walkGrid(LocOctree *octree, int thread, const double p[3], uint32_t stamp, Search search,
              Accept accept) {
  // The queue and grid marks are per thread, so queries on different thread numbers do not share
  // walk state.
  LocCellScratch *scratch = octree->scratch[thread];
  const int n = octree->n;
  int start[3];
  for (int a = 0; a < 3; a++) start[a] = gridIndex(p[a], octree->box[0][a], octree->h, n);
  int first = (start[0] * n + start[1]) * n + start[2];
  int head = 0, tail = 0;
  // The start cell is searched unconditionally, so a point outside the grid still searches its
  // clamped nearest cell.
  scratch->queue[tail++] = &octree->grid[first];
  // Cells are marked when queued, not when visited, so each cell enters the queue at most once per
  // stamp.
  scratch->gridMarks[first] = stamp;
  while (head < tail) {
    LocGridCell *g = scratch->queue[head++];
    double m[3], M[3];
    gridBox(octree, g, m, M);
    // The search runs before neighbours are tested, so a best distance it lowers already tightens
    // accept for this cell's neighbours.
    search(g->cell, m, M);
    const int ijk[3] = {g->i, g->j, g->k};
    const int step[3] = {n * n, n, 1};
    for (int a = 0; a < 3; a++)
      for (int side = -1; side <= 1; side += 2) {
        int c = ijk[a] + side;
        if (c < 0 || c >= n) continue;
        // Relies on g->num being the flat number of (i,j,k); a step of side along axis a changes
        // it by side times that axis's stride.
        int num = g->num + side * step[a];
        if (scratch->gridMarks[num] == stamp) continue;
        double nm[3], nM[3];
        // The neighbour's box is this box shifted by one cell size along axis a.
        memcpy(nm, m, sizeof nm);
        memcpy(nM, M, sizeof nM);
        nm[a] += side * octree->h;
        nM[a] += side * octree->h;
        // A rejected neighbour stays unmarked and may be tested again when reached from another
        // cell.
        if (!accept(nm, nM)) continue;
        scratch->queue[tail++] = &octree->grid[num];
        scratch->gridMarks[num] = stamp;
      }
  }
}

// One fresh value serves both the grid marks and the item stamps. Older marks then differ from it,
// so no array needs clearing between queries.
uint32_t newStamp(LocOctree *octree, int thread) {
  uint32_t stamp = ++octree->scratch[thread]->counter;
  octree->source->scratch[thread]->stamp = stamp;
  return stamp;
}

// Items of one kind in a box, collected from the root downwards.
struct BoxCollector {
  LocOctree *octree;
  LocItemSource *source;
  LocItemScratch *items;
  LocCube *cube;
  int kind, maxItems, *list, thread;
  const double *qm, *qM;
  // Number of entries written to list; never exceeds maxItems.
  int count = 0;

  // 1 when the query box enters the interval [a, b] of axis k: one of its ends lies in it (with the
  // tolerance), or it spans it.
  bool entersAxis(int k, double a, double b) const {
    // The tolerance widens [a, b] only for the end tests. Example: interval [0, 1] and query [1 +
    // eps/2, 2] gives lowIn; query [2, 3] gives false.
    const double eps = octree->eps;
    bool lowIn = qm[k] >= a - eps && qm[k] <= b + eps;
    bool highIn = qM[k] >= a - eps && qM[k] <= b + eps;
    bool spans = qm[k] <= a && qM[k] >= b;
    return lowIn || highIn || spans;
  }

  void collect(const LocCell *cell, const double m[3], const double M[3]) {
    if (cell->sub & LOC_SUBDIVIDED) {
      // The test of a child box is made of one test per axis on the lower or upper half: done once each.
      bool half[3][2];
      // Bit k of a child number selects the upper half on axis k, the numbering LocChildrenHolding
      // uses, so eight child tests reduce to six axis tests.
      for (int k = 0; k < 3; k++) {
        double mid = m[k] * 0.5 + M[k] * 0.5;
        half[k][0] = entersAxis(k, m[k], mid);
        half[k][1] = entersAxis(k, mid, M[k]);
      }
      for (int c = 0; c < 8; c++) {
        if (!half[0][c & 1] || !half[1][(c >> 1) & 1] || !half[2][(c >> 2) & 1]) continue;
        double cm[3], cM[3];
        LocGetChildBox(c, m, M, cm, cM);
        collect(static_cast<const LocCell *>(cell->ref) + c, cm, cM);
      }
      return;
    }
    auto *link = static_cast<const LocItemLink *>(cell->ref);
    // Once maxItems entries are found, this loop stops at once in every remaining leaf, though the
    // recursion still visits them.
    for (; link && count < maxItems; link = link->next) {
      if (link->kind != kind) continue;
      bool accepted;
      if (kind == 1) {
        // Vertices are tested straight from the caller's coordinates, without loading an item.
        accepted = inClosedBox(LocVertexCoordinates(source, link->idx), qm, qM);
      } else {
        // Other kinds are loaded into this thread's item scratch; LocItemMeetsBox then tests them
        // against the query box through the cube it rewrites.
        LocLoadItem(source, kind, link->idx, kind >= 3 ? 1 : 0, thread);
        accepted = LocItemMeetsBox(source, items, cube, kind, qm, qM);
      }
      // An item linked from several leaves is listed once; the mark stops later leaves from adding
      // it again.
      if (accepted && !items->marks[link->idx]) {
        list[count++] = link->idx;
        items->marks[link->idx] = 1;
      }
    }
  }
};

} // namespace

// list must have room for maxItems numbers; the result follows leaf visiting order, not item
// order.
int LocGetItemsInBox(LocOctree *octree, int kind, int maxItems, int *list, const double m[3],
                     const double M[3], int thread) {
  BoxCollector box{octree,
                   octree->source,
                   octree->source->scratch[thread],
                   &octree->scratch[thread]->cube,
                   kind,
                   maxItems,
                   list,
                   thread,
                   m,
                   M};
  box.collect(&octree->root, octree->box[0], octree->box[1]);
  // Clearing only the marks this call set keeps all marks zero between calls, at a cost in the
  // result count rather than the item count.
  for (int k = 0; k < box.count; k++) box.items->marks[list[k]] = 0;
  return box.count;
}

namespace {

struct NearestSearch {
  LocOctree *octree;
  LocItemSource *source;
  LocItemScratch *items;
  int kind, thread;
  const double *p;
  LocFilterFn filter;
  void *userData;
  uint32_t stamp;
  double best2;
  // Stays 0 when no item comes closer than the starting best2 (maxDistance squared, or DBL_MAX).
  int result = 0;

  // Returns -1 for an item to skip. Only triangles and quadrilaterals are stamped, since they are
  // the ones loaded with a check. Vertices, edges and tetrahedra are simply recomputed when met
  // again, which cannot change a minimum.
  double distance2(int idx) {
    LocItemGeometry &g = items->geo;
    switch (kind) {
    case 1:
      return dist2(p, LocVertexCoordinates(source, idx));
    case 2:
      LocLoadItem(source, 2, idx, 0, thread);
      return LocSegmentDistance2(p, &g.edg);
    case 3:
    case 4:
      if (items->stamps[idx] == stamp) return -1;
      items->stamps[idx] = stamp;
      LocLoadItem(source, kind, idx, 0, thread);
      if (kind == 3) return LocTriangleDistance2(p, &g.tri);
      // A quadrilateral's distance is the smaller of its two halves' distances.
      return std::fmin(LocTriangleDistance2(p, &g.qad.tri[0]), LocTriangleDistance2(p, &g.qad.tri[1]));
    case 5: {
      LocLoadItem(source, 5, idx, 0, thread);
      // A point inside the tetrahedron has distance 0; otherwise the distance is to the nearest of
      // its four vertices.
      if (LocPointInTet(p, &g.tet, source->eps)) return 0;
      double d = HUGE_VAL;
      for (LocPoint *v : g.tet.ver) d = std::fmin(d, dist2(p, v->crd));
      return d;
    }
    default:
      return -1;
    }
  }

  // Vertices of a leaf without a filter, in list order: their coordinates are fetched a batch ahead, and
  // the walk ends at distance 0, which no later item can beat.
  void verticesInLeaf(const LocItemLink *link) {
    // Each pass gathers up to 16 vertex numbers and prefetches their coordinates, then measures
    // them. The outer test ends the leaf after any pass that reached distance 0.
    constexpr int BATCH = 16;
    while (link && best2 > 0) {
      int idx[BATCH], n = 0;
      for (; link && n < BATCH; link = link->next)
        if (link->kind == 1) {
          idx[n++] = link->idx;
          __builtin_prefetch(LocVertexCoordinates(source, link->idx));
        }
      for (int k = 0; k < n; k++) {
        double d2 = dist2(p, LocVertexCoordinates(source, idx[k]));
        // d2 >= 0 rejects NaN from non-finite coordinates.
        if (d2 >= 0 && d2 < best2) {
          best2 = d2;
          result = idx[k];
        }
      }
    }
  }

  void inCell(const LocCell *cell, const double m[3], const double M[3]) {
    // An exact hit ends every remaining descent.
    if (best2 == 0) return; // nothing can come closer
    if (cell->sub & LOC_SUBDIVIDED) {
      double d2[8];
      LocChildDistances2(p, m, M, d2);
      for (int c = 0; c < 8; c++) {
        // A child at exactly best2 is still visited; its items can only replace the result when
        // strictly closer.
        if (d2[c] > best2) continue;
        double cm[3], cM[3];
        LocGetChildBox(c, m, M, cm, cM);
        inCell(static_cast<const LocCell *>(cell->ref) + c, cm, cM);
      }
      return;
    }
    auto *head = static_cast<const LocItemLink *>(cell->ref);
    // The batched path serves only unfiltered vertex searches; a filter must be called per item,
    // so it uses the general loop.
    if (kind == 1 && !filter) return verticesInLeaf(head);
    for (auto *link = head; link; link = link->next) {
      if (link->kind != kind) continue;
      if (filter && !filter(userData, link->idx)) continue;
      double d2 = distance2(link->idx);
      // Skips the -1 of repeated or unknown items, and NaN.
      if (!(d2 >= 0)) continue;
      if (d2 < best2) {
        best2 = d2;
        result = link->idx;
      }
    }
  }
};

} // namespace

int LocGetNearestItem(LocOctree *octree, int kind, const double p[3], double *distance, double maxDistance,
                      LocFilterFn filter, void *userData, int thread) {
  // On these early exits distance is left unwritten.
  if (!octree || thread < 0 || thread >= octree->nbrThreads) return 0;
  if (std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2])) { // no distance to compare: nothing found
    *distance = maxDistance > 0 ? maxDistance : std::sqrt(DBL_MAX);
    return 0;
  }
  // The stamp makes each triangle or quadrilateral measured at most once per query, however many
  // leaves hold it.
  uint32_t stamp = newStamp(octree, thread);
  NearestSearch s{octree,
                  octree->source,
                  octree->source->scratch[thread],
                  kind,
                  thread,
                  p,
                  filter,
                  userData,
                  stamp,
                  maxDistance > 0 ? maxDistance * maxDistance : DBL_MAX};
  // Grid cells spread outwards from p's cell, and a neighbour is queued only while its box lies
  // strictly closer than the best distance found so far.
  walkGrid(
      octree, thread, p, stamp,
      [&](const LocCell *cell, const double *m, const double *M) { s.inCell(cell, m, M); },
      [&](const double *m, const double *M) { return LocBoxDistance2(p, m, M) < s.best2; });
  *distance = std::sqrt(s.best2);
  return s.result;
}

namespace {

// A triangle copied out of a leaf, with its own points.
struct TriangleCopy {
  // Each triangle gets its own points because every LocLoadItem overwrites the shared scratch
  // geometry, while a leaf's triangles must all be held at once.
  LocPoint pts[3];
  LocTriangle tri;
};

// Triangles sharing a vertex, by exact coordinates or by vertex number, are never tested against
// each other, so adjacent triangles are not reported.
bool shareVertex(const TriangleCopy &t, const TriangleCopy &s, bool byCoordinates) {
  for (const LocPoint &a : t.pts)
    for (const LocPoint &b : s.pts) {
      bool same = byCoordinates ? a.crd[0] == b.crd[0] && a.crd[1] == b.crd[1] && a.crd[2] == b.crd[2]
                                : a.idx == b.idx;
      if (same) return true;
    }
  return false;
}

struct CrossingCollector {
  LocOctree *octree;
  int maxItems, *list, count = 0;
  std::vector<TriangleCopy> table; // grows with the leaf

  // Returns false when the list is full.
  bool walk(const LocCell *cell) {
    // Every leaf is visited wherever it lies; there is no query region.
    if (cell->sub & LOC_SUBDIVIDED) {
      for (int c = 0; c < 8; c++)
        if (!walk(static_cast<const LocCell *>(cell->ref) + c)) return false;
      return true;
    }
    auto *head = static_cast<const LocItemLink *>(cell->ref);
    // An empty leaf continues the walk; a full list stops it.
    if (!head || count >= maxItems) return count < maxItems;
    LocItemSource *source = octree->source;
    // Always uses thread 0's scratch, so this call cannot run alongside other thread-0 queries.
    LocItemGeometry &g = source->scratch[0]->geo;
    table.clear();
    for (auto *link = head; link; link = link->next) {
      if (link->kind != 3) continue;
      LocLoadItem(source, 3, link->idx, 1, 0);
      TriangleCopy copy;
      memcpy(copy.pts, g.pts, sizeof copy.pts);
      copy.tri = g.tri;
      table.push_back(copy);
    }
    // Wiring is done only after every push_back, because a growing vector moves its elements and
    // would leave pointers into old storage. It redirects the vertex pointers from the scratch
    // points to the copy's own points, then recomputes the edge directions and lengths.
    for (TriangleCopy &t : table) {
      LocWireTriangle(&t.tri, &t.pts[0], &t.pts[1], &t.pts[2]);
      for (LocEdge &e : t.tri.edg) LocSetEdge(&e);
    }
    const bool byCoordinates = source->triangleCoordinates != 0;
    for (const TriangleCopy &t : table) {
      for (const TriangleCopy &s : table) {
        if (&s == &t || shareVertex(t, s, byCoordinates)) continue;
        double x[3];
        bool meets = false;
        // t is listed when any of the three edges of s meets it; the break keeps t to one entry
        // per leaf.
        for (int k = 0; k < 3 && !meets; k++)
          meets = LocEdgeMeetsTriangle(&t.tri, &s.tri.edg[k], x, source->eps);
        if (meets) {
          list[count++] = t.tri.idx;
          if (count >= maxItems) return false;
          break;
        }
      }
    }
    return true;
  }
};

} // namespace

int LocGetIntersectingTriangles(LocOctree *octree, int maxItems, int *list) {
  // With no room, nothing is walked.
  if (maxItems < 1) return 0;
  // Fields follow struct order: octree, maxItems, list, count, table.
  CrossingCollector collector{octree, maxItems, list, 0, {}};
  try {
    collector.walk(&octree->root);
  } catch (const std::bad_alloc &) {
    // Out of memory for a leaf's table: report what was found so far.
  }
  return collector.count;
}

namespace {

// Triangles crossed by the line p + t u, each tested once per search; `onCrossing` receives the triangle
// number and its crossing point.
template <typename OnCrossing> struct LineSearch {
  LocOctree *octree;
  LocItemSource *source;
  LocItemScratch *items;
  int thread;
  const double *p, *u;
  uint32_t stamp;
  LocFilterFn filter;
  void *userData;
  OnCrossing onCrossing;

  void inCell(const LocCell *cell, const double m[3], const double M[3]) {
    if (cell->sub & LOC_SUBDIVIDED) {
      LocForEachChild(cell, m, M, [&](const LocCell *child, const double *cm, const double *cM) {
        if (LocLineMeetsBox(p, u, cm, cM, source->eps)) inCell(child, cm, cM);
      });
      return;
    }
    LocTriangle &tri = items->geo.tri;
    for (auto *link = static_cast<const LocItemLink *>(cell->ref); link; link = link->next) {
      // The stamp is set before the filter runs, so a rejected triangle is not loaded and filtered
      // again in another leaf.
      if (link->kind != 3 || items->stamps[link->idx] == stamp) continue;
      items->stamps[link->idx] = stamp;
      LocLoadItem(source, 3, link->idx, 1, thread);
      if (filter && !filter(userData, link->idx)) continue;
      double un = u[0] * tri.nrm[0] + u[1] * tri.nrm[1] + u[2] * tri.nrm[2];
      // A line parallel to the triangle's plane is skipped, even when it lies in that plane.
      if (un == 0) continue;
      double x[3];
      // Crossing point of the line with the plane through vertex 0, with the triangle's normal.
      LocLinePlaneIntersection(p, u, tri.ver[0]->crd, tri.nrm, x);
      if (LocPointInTriangle(&tri, x, source->eps)) onCrossing(link->idx, x);
    }
  }
};

// Takes a fresh stamp; callers pass search.stamp to walkGrid so grid marks and triangle stamps
// share one value.
template <typename OnCrossing>
LineSearch<OnCrossing> lineSearch(LocOctree *octree, int thread, const double *p, const double *u,
                                  LocFilterFn filter, void *userData, OnCrossing onCrossing) {
  return LineSearch<OnCrossing>{octree,
                                octree->source,
                                octree->source->scratch[thread],
                                thread,
                                p,
                                u,
                                newStamp(octree, thread),
                                filter,
                                userData,
                                onCrossing};
}

} // namespace

int LocGetNearestTriangleOnLine(LocOctree *octree, const double p[3], const double u[3], double *distance,
                                double maxDistance, LocFilterFn filter, void *userData, int thread) {
  // Crossings on either side of p count, since only the squared distance from p to the crossing is
  // compared.
  double best2 = maxDistance > 0 ? maxDistance * maxDistance : DBL_MAX;
  int result = 0;
  auto search = lineSearch(octree, thread, p, u, filter, userData, [&](int idx, const double *x) {
    double d2 = dist2(p, x);
    if (d2 < best2) {
      best2 = d2;
      result = idx;
    }
  });
  const double eps = octree->eps;
  walkGrid(
      octree, thread, p, search.stamp,
      [&](const LocCell *cell, const double *m, const double *M) { search.inCell(cell, m, M); },
      [&](const double *m, const double *M) {
        // A neighbour must both meet the line and lie closer than the best crossing found so far.
        return LocLineMeetsBox(p, u, m, M, eps) && LocBoxDistance2(p, m, M) < best2;
      });
  *distance = std::sqrt(best2);
  return result;
}

int LocCountTrianglesOnRay(LocOctree *octree, const double p[3], const double u[3], int thread) {
  int count = 0;
  auto search = lineSearch(octree, thread, p, u, nullptr, nullptr, [&](int, const double *x) {
    // d = (p - x)·u is -t|u|² for x = p + t u, so only crossings with t < 0 count. With p at the
    // origin and u = (1,0,0), x = (-2,0,0) gives d = 2 and counts, while x = (3,0,0) gives -3 and
    // does not.
    double d = (p[0] - x[0]) * u[0] + (p[1] - x[1]) * u[1] + (p[2] - x[2]) * u[2];
    if (count < RAY_MAX_CROSSINGS && d > 0) count++;
  });
  const double eps = octree->eps;
  walkGrid(
      octree, thread, p, search.stamp,
      [&](const LocCell *cell, const double *m, const double *M) { search.inCell(cell, m, M); },
      [&](const double *m, const double *M) { return LocLineMeetsBox(p, u, m, M, eps) != 0; });
  return count;
}

namespace {

// The nearest point of a face (triangle halves given) to p among its sides and vertices: 1 for a vertex,
// 2 for a point on a side.
int projectOnBoundary(const double p[3], const LocEdge *sides, int nbrSides, LocPoint *const *ver, double eps,
                      double out[3]) {
  // If nothing is strictly closer than DBL_MAX, for example with NaN distances, the result is
  // vertex 0 with kind 1.
  double best = DBL_MAX;
  int kind = 1;
  memcpy(out, ver[0]->crd, 3 * sizeof(double));
  for (int k = 0; k < nbrSides; k++) {
    double g[3];
    LocProjectOnLine(p, sides[k].ver[0]->crd, sides[k].tng, g);
    double d = LocDistance(p, g);
    // A foot counts only when it lies on its side within the tolerance; a foot off the segment is
    // left to the vertex pass.
    if (LocPointNearSegment(&sides[k], g, eps) && d < best) {
      best = d;
      memcpy(out, g, sizeof g);
      kind = 2;
    }
  }
  for (int k = 0; k < nbrSides; k++) {
    double d = LocDistance(p, ver[k]->crd);
    // A vertex replaces a side foot only when strictly closer, so at equal distance the side point
    // wins.
    if (d < best) {
      best = d;
      memcpy(out, ver[k]->crd, 3 * sizeof(double));
      kind = 1;
    }
  }
  return kind;
}

} // namespace

// Returns 1 for a vertex, 2 for a point on an edge, 3 for a point inside a face, and 0 for any
// other kind, tetrahedra included.
int LocProjectOnItem(LocOctree *octree, const double p[3], int kind, int idx, double out[3], int thread) {
  LocItemSource *source = octree->source;
  LocItemGeometry &g = source->scratch[thread]->geo;
  const double eps = source->eps;
  switch (kind) {
  case 1:
    memcpy(out, LocVertexCoordinates(source, idx), 3 * sizeof(double));
    return 1;
  case 2: {
    LocLoadItem(source, 2, idx, 0, thread);
    double foot[3];
    LocProjectOnLine(p, g.pts[0].crd, g.edg.tng, foot);
    if (LocPointNearSegment(&g.edg, foot, eps)) {
      memcpy(out, foot, sizeof foot);
      return 2;
    }
    // When the foot lies off the segment, the nearer endpoint is taken; at equal distance it is
    // the second one.
    const double *end =
        LocDistance(p, g.pts[0].crd) < LocDistance(p, g.pts[1].crd) ? g.pts[0].crd : g.pts[1].crd;
    memcpy(out, end, 3 * sizeof(double));
    return 1;
  }
  case 3:
  case 4: {
    LocLoadItem(source, kind, idx, 1, thread);
    const int halves = kind == 3 ? 1 : 2;
    LocTriangle *tris = kind == 3 ? &g.tri : g.qad.tri;
    // A quadrilateral takes the first half, (0,1,2) before (2,3,0), whose plane projection lies
    // inside that half.
    for (int h = 0; h < halves; h++) {
      double foot[3];
      LocProjectOnPlane(p, tris[h].ver[0]->crd, tris[h].nrm, foot);
      if (LocPointInTriangle(&tris[h], foot, eps)) {
        memcpy(out, foot, sizeof foot);
        return 3;
      }
    }
    // When no projection falls inside, the nearest point on the outline is used: for a
    // quadrilateral its four sides and corners, not the shared diagonal.
    if (kind == 3) return projectOnBoundary(p, g.tri.edg, 3, g.tri.ver, eps, out);
    return projectOnBoundary(p, g.qad.edg, 4, g.qad.ver, eps, out);
  }
  default:
    return 0;
  }
}

// Every scalar argument arrives by address and is dereferenced before forwarding.
int LocGetItemsInBoxByRef(LocOctree *const *octree, const int *kind, const int *maxItems, int *list,
                          const double m[3], const double M[3], const int *thread) {
  return LocGetItemsInBox(*octree, *kind, *maxItems, list, m, M, *thread);
}

int LocGetNearestItemByRef(LocOctree *const *octree, const int *kind, const double p[3], double *distance,
                           const double *maxDistance, LocFilterFn filter, void *userData, const int *thread) {
  return LocGetNearestItem(*octree, *kind, p, distance, *maxDistance, filter, userData, *thread);
}
