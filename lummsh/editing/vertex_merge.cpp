#include "lummsh/editing/vertex_merge.h"

#include "lummsh/editing/octree.h"
#include "lummsh/editing/renumber.h"
#include "lummsh/editing/vertex_merge_search.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/parallel/parallel.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int BOX_ITEMS = 10; // first size of the box list, doubled while a query fills it

struct OctreeDeleter {
  void operator()(LocOctree *octree) const { LocFreeOctree(octree); }
};
struct TableDeleter {
  void operator()(HashTable *table) const { FreeHashTable(table); }
};

// The old-to-new table: an old vertex number keyed to the new number it was given. A bit per vertex says
// which numbers are registered, so that the table is searched only for keys it holds.
struct Registry {
  std::unique_ptr<HashTable, TableDeleter> table;
  std::vector<bool> held;
  bool failed = false;
  int lookUp(int v) {
    if (!held[v]) return 0;
    HashItem *item = FindHashItem(table.get(), 0, 1, &v);
    return item ? item->ints[1] : 0;
  }
  void add(int v, int m) {
    const int tuple[2] = {v, m};
    if (!AddHashItem(table.get(), 0, 2, 1, tuple))
      failed = true;
    else
      held[v] = true;
  }
};

struct Merge {
  LocOctree *octree = nullptr;
  const double *crd = nullptr;
  MergeMap &map;
  Registry registry;

  explicit Merge(MergeMap &m) : map(m) {}

  // The vertex of the octree nearest to vertex i within the merge threshold, i itself when none is found (a
  // coordinate that is no finite number): the vertex then stays alone.
  int nearestTo(int i) {
    double distance;
    int r = LocGetNearestItem(octree, 1, &crd[3 * i], &distance, LUM_MERGE_THRESHOLD, nullptr, nullptr, 0);
    return r == 0 ? i : r;
  }

  // Vertex i in nearest mode, r its nearest vertex.
  void nearest(int i, int r) {
    if (int m = registry.lookUp(r)) {
      map.old2new[i] = m;
      map.removed++;
      return;
    }
    registry.add(r, map.newVertex(i));
  }

  // The vertices in the box of half-width dist around vertex i, into list (grown while a query fills it).
  int inBox(int i, double dist, std::vector<int> &list) {
    const double *p = &crd[3 * i];
    const double m[3] = {p[0] - dist, p[1] - dist, p[2] - dist},
                 M[3] = {p[0] + dist, p[1] + dist, p[2] + dist};
    int n;
    while ((n = LocGetItemsInBox(octree, 1, static_cast<int>(list.size()), list.data(), m, M, 0)) ==
           static_cast<int>(list.size()))
      list.resize(2 * list.size());
    return n;
  }

  // What a first box query of vertex i tells the merge: -1 when the box holds i alone, j when it holds i and
  // j only, else 0 (the box is asked again when the merge comes to i). The query stops at a third vertex, so
  // that copies of one point do not each list all the others.
  int boxAnswer(int i, double dist) {
    const double *p = &crd[3 * i];
    const double m[3] = {p[0] - dist, p[1] - dist, p[2] - dist},
                 M[3] = {p[0] + dist, p[1] + dist, p[2] + dist};
    int list[3];
    const int n = LocGetItemsInBox(octree, 1, 3, list, m, M, 0);
    if (n == 1 && list[0] == i) return -1;
    if (n == 2 && (list[0] == i || list[1] == i)) return list[0] == i ? list[1] : list[0];
    return 0;
  }

  // Vertex i in box mode, with the answer of its first box query.
  void box(int i, double dist, std::vector<int> &list, int answer) {
    if (registry.lookUp(i)) return; // merged into an earlier vertex already
    int n = answer == 0 ? inBox(i, dist, list) : answer < 0 ? 1 : 2;
    if (answer != 0) {
      list[0] = i;
      list[1] = answer;
    }
    if (n == 0) lum_Printf("WARNING: no point found in the bbox in mergeVertices for Vertex %d \n", i);
    int target = map.newVertex(i);
    registry.add(i, target);
    if (n <= 1) return;
    lum_Printf(" %d points in box around vertex %d \n", n - 1, i);
    for (int k = 0; k < n; k++) {
      int j = list[k];
      if (j == i || registry.lookUp(j)) continue;
      map.removed++;
      lum_Printf("  Merge vertex %d into %d (old numbering) -> %d (new index) \n", j, i, target);
      map.old2new[j] = target;
      registry.add(j, target);
    }
  }
};

// Incomplete: memory ran out while the table filled, after the queries.
enum class OctreeResult { Done, NoTree, NoMemory, Incomplete };

// The merge through the octree; `start` is read once the tree stands.
OctreeResult mergeWithOctree(const double *crd, int nVer, double dist, MergeMap &map, double &start) {
  std::unique_ptr<LocOctree, OctreeDeleter> octree;
  if (nVer > 0) {
    octree.reset(LocNewOctree(nVer, &crd[3], &crd[6], 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                              nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                              nullptr, nullptr, 1, 1));
    if (!octree) return OctreeResult::NoTree;
  }
  Merge state(map);
  state.octree = octree.get();
  state.crd = crd;
  start = ParGetWallClock();
  // Keys are consecutive vertex numbers, which the table's hash spreads over a quarter of its buckets:
  // twice as many buckets as keys keep the chains short.
  const int buckets = nVer < INT_MAX / 2 - 1 ? 2 * (nVer + 1) : INT_MAX;
  state.registry.table.reset(NewHashTable(buckets, nVer + 1));
  if (!state.registry.table) return OctreeResult::NoMemory;
  state.registry.held.assign(static_cast<size_t>(nVer) + 1, false);
  std::vector<int> list(BOX_ITEMS);
  // The queries depend on the octree alone: they run first, in Z order so that neighbouring queries share
  // cells and coordinates in the caches, and their answers wait in old2new (nearest mode: the nearest vertex;
  // box mode: see boxAnswer). The merge then walks the vertices in number order.
  int *answer = map.old2new.get();
  {
    std::vector<uint64_t> order;
    if (nVer > 0) LocZOrder(nVer, &crd[3], &crd[6], 1, order);
    for (uint64_t entry : order) {
      const int i = LocZOrderVertex(entry);
      if (dist > LUM_MERGE_THRESHOLD)
        answer[i] = state.boxAnswer(i, dist);
      else
        answer[i] = state.nearestTo(i);
    }
  }
  for (int i = 1; i <= nVer && !state.registry.failed; i++) {
    if (dist > LUM_MERGE_THRESHOLD)
      state.box(i, dist, list, answer[i]);
    else
      state.nearest(i, answer[i]);
  }
  return state.registry.failed ? OctreeResult::Incomplete : OctreeResult::Done;
}

int merge(LumObject *object, const char *outName, double dist, MergeSearch search) {
  const int nVer = object->Ver.nbr > 0 ? object->Ver.nbr : 0;
  const double *crd = object->crdVer;
  const auto noTree = [nVer] {
    lum_Printf("  ERROR: mergeVertices: the search tree over %d vertices cannot be built \n", nVer);
    return 0;
  };
  const auto noMemory = [nVer] {
    lum_Printf("  ERROR: mergeVertices: not enough memory for %d vertices \n", nVer);
    return 0;
  };
  if (nVer > 0 && !crd) return noTree();
  MergeMap map;
  if (!map.allocate(nVer)) return noMemory();
  double start = ParGetWallClock();
  MergeSearchResult found = MergeSearchResult::Declined;
  if (search == MergeSearch::Fast && nVer > 0)
    found = dist > LUM_MERGE_THRESHOLD ? lum_MergeVerticesInGrid(crd, nVer, dist, map)
                                       : lum_MergeIdenticalVertices(crd, nVer, map);
  if (found == MergeSearchResult::NoMemory) return noMemory();
  OctreeResult result = OctreeResult::Done;
  if (found == MergeSearchResult::Declined) { // the fast searches decline before they write anything
    result = mergeWithOctree(crd, nVer, dist, map, start);
    if (result == OctreeResult::NoTree) return noTree();
    if (result == OctreeResult::NoMemory) return noMemory();
  }
  lum_Printf(" cpu time to get nearest %lg (s) \n", ParGetWallClock() - start);
  if (result == OctreeResult::Incomplete) return noMemory();

  const int removed = map.removed;
  if (removed == 0) {
    lum_Printf("  Merge vertices: No vertex removed \n");
    return 0;
  }
  lum_Printf("  Merge vertices: %d vertices are removed \n \n", removed);
  // The renumbering reads the old coordinates and references before it releases them: no copy is needed.
  if (lum_RenumberVertices(object, map.count, object->crdVer, map.old2new.get(), map.new2old.get(),
                           object->Ver.ref) != LUM_SUCCESS)
    lum_Printf("  ERROR: mergeVertices: not enough memory to renumber the vertices \n");
  LumStatus status = {};
  if (outName) {
    int code = lum_WriteMeshLibRmfio(object, outName, &status);
    if (code != LUM_SUCCESS)
      lum_Printf(" lum_WriteMeshLibRmfio failed error %3d : %s\n", code, status.message);
    else
      lum_Printf("  %%%% Mesh written in %s\n", status.detail);
  }
  lum_PrintMeshInfo(object, &status);
  return removed;
}

} // namespace

int mergeVerticesWith(LumObject *object, const char *outName, double dist, MergeSearch search) {
  if (!object) return 0;
  try {
    return merge(object, outName, dist, search);
  } catch (const std::bad_alloc &) {
    lum_Printf("  ERROR: mergeVertices: not enough memory for %d vertices \n", object->Ver.nbr);
    return 0;
  }
}

int mergeVertices(LumObject *object, const char *outName, double dist) {
  return mergeVerticesWith(object, outName, dist, MergeSearch::Fast);
}
