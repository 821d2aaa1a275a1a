/*
 * Builds feature entities from surface or planar elements. lum_AddBoundaryEdges takes the edges
 * that SurfaceEdges reports for exactly one element and sorts them into HashTable walk order.
 * chainEdges then links them into polylines numbered from 1, and replaceEntities installs those as
 * the object's edges. The corner detectors use noteReference to record up to three distinct
 * references per vertex in a HashTable. replaceCorners keeps the vertices with enough references,
 * frees the table and installs them as the corners. lum_AddCorners instead appends given vertices
 * to the existing corners.
 */
#include "lummsh/editing/boundary_edges.h"

#include "lummsh/editing/edit_output.h"
#include "lummsh/editing/references.h"
#include "lummsh/editing/surface_edges.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// mark stays 0 until chainEdges gives the edge its chain number; first and bucket are the sort
// keys.
struct BoundaryEdge {
  int a, b;
  int first;  // the occurrence that entered the edge in the table
  int bucket; // its bucket in the table
  int mark;
};

// The chain output: x, y and the chain number of every boundary edge.
struct ChainRecord {
  int x, y, ref;
};

// Each vertex has two slots listing the edges at it, and a third edge is only warned about and
// never followed. The walk starts from list[0], tries a's neighbour before b's, and opens a new
// chain at the first unmarked edge when it is stuck.
std::vector<ChainRecord> chainEdges(std::vector<BoundaryEdge> &list, int nbrVer, int &nbrChains) {
  const int nB = static_cast<int>(list.size());
  std::vector<int> slots(2 * (static_cast<size_t>(nbrVer) + 1), -1);
  for (int k = 0; k < nB; k++)
    for (int v : {list[k].a, list[k].b}) {
      int *slot = &slots[2 * static_cast<size_t>(v)];
      if (slot[0] < 0)
        slot[0] = k;
      else if (slot[1] < 0)
        slot[1] = k;
      else
        lum_Printf("WARNING: a vertex belongs to more than 2 edges !! \nContact Hotline \n");
    }
  // The other edge at v than e, when it is not yet marked; -1 otherwise.
  auto nextAt = [&](int v, int e) {
    const int *slot = &slots[2 * static_cast<size_t>(v)];
    int other = slot[0] == e ? slot[1] : slot[1] == e ? slot[0] : -1;
    return other >= 0 && list[other].mark == 0 ? other : -1;
  };
  std::vector<ChainRecord> out;
  out.reserve(static_cast<size_t>(nB));
  int chain = 1, cur = 0, start = 0, firstFree = 0, inChain = 0;
  auto write = [&](int e) {
    list[e].mark = chain;
    int x = list[e].a, y = list[e].b;
    // Records are oriented so that each one starts where the previous one ended; for example,
    // after (3,7), an edge a=9, b=7 becomes (7,9). A chain's first edge is written b to a.
    if (inChain == 0 || y == out.back().y) std::swap(x, y);
    out.push_back({x, y, chain});
    inChain++;
  };
  while (static_cast<int>(out.size()) < nB) {
    int next = nextAt(list[cur].a, cur);
    if (next < 0) next = nextAt(list[cur].b, cur);
    if (next >= 0) {
      write(next);
      cur = next;
      continue;
    }
    // No way on: an open chain also takes its start edge, so that every edge is written once.
    if (list[start].mark == 0) write(start);
    chain++;
    inChain = 0;
    while (firstFree < nB && list[firstFree].mark != 0) firstFree++;
    if (firstFree == nB) break;
    cur = start = firstFree;
  }
  // The last record carries the highest chain number; with no edges the count is 0.
  nbrChains = out.empty() ? 0 : out.back().ref;
  return out;
}

// Gives a kind new node and reference arrays of n entities; the fields of the former entities, which are
// gone, are released.
void replaceEntities(LumEntityArrays &arrays, int *nod, int *ref, int n) {
  // The old arrays are freed, and the new ones are owned from here on with nbr equal to max.
  free(arrays.nod);
  free(arrays.ref);
  arrays.nod = nod;
  arrays.ref = ref;
  arrays.nbr = arrays.max = n;
  lum_FreeSolutionList(arrays.sol);
  arrays.sol = nullptr;
}

// The vertex's record of distinct references (at most three), in a HashTable keyed by the vertex.
void noteReference(HashTable *table, int v, int ref) {
  // Item layout: vertex, count, then up to three references. For example, refs 1,2,1,4,5 give
  // count 3 with 1,2,4, because a fourth distinct reference is not stored.
  HashItem *item = FindHashItem(table, 1, 1, &v);
  if (!item) {
    const int tuple[5] = {v, 1, ref, 0, 0};
    AddHashItem(table, 1, 5, 1, tuple);
    return;
  }
  int *r = item->ints;
  for (int k = 0; k < r[1]; k++)
    if (r[2 + k] == ref) return;
  if (r[1] < 3) r[2 + r[1]++] = ref;
}

// Replaces the corners by the vertices of the table with at least `minRefs` references, in walk order.
int replaceCorners(LumObject *obj, HashTable *table, int minRefs, const char *outName) {
  std::vector<int> corners;
  {
    // The table is freed also when the list cannot grow.
    struct Owner {
      // Frees the table on scope exit, including when push_back throws.
      HashTable *table;
      ~Owner() { FreeHashTable(table); }
    } owner{table};
    for (int bucket = 0; bucket < table->nbrBuckets; bucket++)
      for (HashItem *item = table->buckets[bucket]; item; item = item->next)
        if (item->ints[1] >= minRefs) corners.push_back(item->ints[0]);
  }
  const int n = static_cast<int>(corners.size());
  int *nod = lum_NewRawArray<int>(n + 1);
  int *ref = lum_NewArray<int>(n + 1);
  if (!nod || !ref) {
    free(nod);
    free(ref);
    return LUM_FAILURE;
  }
  if (obj->Cor.nbr > 0) lum_Printf("  %d existing corners are removed \n", obj->Cor.nbr);
  // nod comes raw, so its unused slot 0 is set by hand.
  nod[0] = 0;
  std::copy(corners.begin(), corners.end(), nod + 1);
  replaceEntities(obj->Cor, nod, ref, n);
  if (outName)
    WriteEditedMesh(obj, outName);
  else
    lum_Printf("  %d corners added \n", n);
  LumStatus status{};
  lum_PrintMeshInfo(obj, &status);
  return LUM_SUCCESS;
}

} // namespace

// Doubles while buckets is at most n/2, giving the largest power of two not above n; for example,
// n = 10 walks 1,2,4,8 and returns 8. For n < 2 the result is 1.
int BoundaryEdgeBuckets(int n) {
  int buckets = 1;
  while (buckets <= n / 2) buckets *= 2;
  return buckets;
}

int lum_AddBoundaryEdges(LumObject *obj, const char *outName) {
  if (!obj || obj->Ver.nbr < 1) return LUM_SUCCESS;
  const int nbrVer = obj->Ver.nbr;
  try {
    SurfaceEdges edges;
    if (!edges.build(obj, 1)) return LUM_FAILURE;
    HashTable shape{};
    // An empty table used only to compute each edge's bucket, sized the way the edge table is.
    shape.nbrBuckets = BoundaryEdgeBuckets(2 * (nbrVer + 1));
    std::vector<BoundaryEdge> list;
    int nonManifold = 0;
    edges.forEachEdge([&](int a, int b, const int *occ, int n) {
      // One occurrence makes a boundary edge, two an interior edge, which is ignored.
      if (n == 1) {
        const int key[2] = {a, b};
        list.push_back({a, b, occ[0], HashBucketOf(&shape, 2, key), 0});
      } else if (n > 2) {
        nonManifold++;
      }
    });
    if (nonManifold > 0) lum_Printf(" %d non-manifold edges detected \n", nonManifold);
    // The table's walk: buckets in order, each bucket newest first.
    std::sort(list.begin(), list.end(), [](const BoundaryEdge &x, const BoundaryEdge &y) {
      // Within a bucket, the edge entered later comes first.
      return x.bucket != y.bucket ? x.bucket < y.bucket : x.first > y.first;
    });
    const int nB = static_cast<int>(list.size());
    if (nB > 0) {
      int nbrChains = 0;
      std::vector<ChainRecord> chains = chainEdges(list, nbrVer, nbrChains);
      int *nod = lum_NewRawArray<int>(2 * (static_cast<size_t>(nB) + 1));
      int *ref = lum_NewRawArray<int>(static_cast<size_t>(nB) + 1);
      if (!nod || !ref) {
        free(nod);
        free(ref);
        lum_Printf("  ## ERROR: not enough memory for the boundary edges (%d MB)\n",
                   static_cast<int>((static_cast<int64_t>(nB) + 1) * 12 / 1048576));
        return LUM_FAILURE;
      }
      if (obj->Edg.nbr > 0) lum_Printf(" %d existing edges will be removed \n", obj->Edg.nbr);
      lum_Printf(" %d new edges will be added [%d refs]\n \n", nB, nbrChains);
      nod[0] = nod[1] = ref[0] = 0;
      for (int k = 1; k <= nB; k++) {
        nod[2 * k] = chains[k - 1].x;
        nod[2 * k + 1] = chains[k - 1].y;
        ref[k] = chains[k - 1].ref;
      }
      // Only reached with boundary edges, so a mesh without any keeps its edges.
      replaceEntities(obj->Edg, nod, ref, nB);
    }
  } catch (...) {
    lum_Printf("  ## ERROR: not enough memory for the boundary edges\n");
    return LUM_FAILURE;
  }
  if (outName) {
    WriteEditedMesh(obj, outName);
    LumStatus status{};
    lum_PrintMeshInfo(obj, &status);
  }
  return LUM_SUCCESS;
}

int lum_AddCorners(LumObject *obj, int n, const int *list) {
  return lum_GuardValue<int>("lum_AddCorners", 0, [&]() -> int {
    // n = 0 returns -1 before obj or list is looked at.
    if (n == 0) return -1;
    if (n < 0 || !obj || !list) {
      lum_Printf("%d corners have been added. \n", 0);
      return 0;
    }
    const int nbrVer = obj->Ver.nbr;
    // Marks the existing corners, and each accepted vertex, so duplicates within list are skipped
    // too.
    std::vector<char> isCorner(static_cast<size_t>(nbrVer) + 1, 0);
    for (int c = 1; c <= obj->Cor.nbr && obj->Cor.nod; c++)
      if (obj->Cor.nod[c] >= 1 && obj->Cor.nod[c] <= nbrVer) isCorner[obj->Cor.nod[c]] = 1;
    std::vector<int> added;
    for (int k = 0; k < n; k++) {
      int v = list[k];
      if (v < 1 || v > nbrVer) {
        lum_Printf("Vertex %d does not exist so it cannot be added as corner. \n", v);
        continue;
      }
      if (isCorner[v]) {
        lum_Printf(" Vertex %d is already in the list of corners. \n", v);
        continue;
      }
      isCorner[v] = 1;
      added.push_back(v);
    }
    const int old = obj->Cor.nbr, total = old + static_cast<int>(added.size());
    if (!added.empty()) {
      // nod is stored as soon as it grows. If ref then fails, nbr is not raised, so no corner
      // appears added.
      int *nod = lum_ReallocArray(obj->Cor.nod, static_cast<size_t>(total) + 1);
      if (nod) obj->Cor.nod = nod;
      int *ref = nod ? lum_ReallocArray(obj->Cor.ref, static_cast<size_t>(total) + 1) : nullptr;
      if (ref) obj->Cor.ref = ref;
      if (!nod || !ref) {
        lum_Printf("%d corners have been added. \n", 0);
        return 0;
      }
      // Arrays that held no corners get their unused slot 0 set.
      if (old == 0) nod[0] = ref[0] = 0;
      for (size_t k = 0; k < added.size(); k++) {
        nod[old + 1 + k] = added[k];
        ref[old + 1 + k] = 0;
      }
      obj->Cor.nbr = obj->Cor.max = total;
    }
    lum_Printf("%d corners have been added. \n", static_cast<int>(added.size()));
    return static_cast<int>(added.size());
  });
}

int lum_DetectCorners(LumObject *obj, const char *outName) {
  if (obj && obj->dim == 2) return lum_DetectCorners2D(obj, outName);
  if (obj && obj->dim == 3) return lum_DetectCorners3D(obj, outName);
  return LUM_FAILURE;
}

int lum_DetectCorners2D(LumObject *obj, const char *outName) {
  return lum_GuardValue<int>("lum_DetectCorners2D", LUM_FAILURE, [&]() -> int {
    if (!obj || obj->Ver.nbr < 1) return LUM_SUCCESS;
    const int nbrVer = obj->Ver.nbr;
    HashTable *table = NewHashTable(nbrVer + 1, 5 * (obj->Edg.nbr + 1));
    if (!table) return LUM_FAILURE;
    for (int i = 1; i <= obj->Edg.nbr && obj->Edg.nod && obj->Edg.ref; i++) {
      int r = lum_GetObjOneRef(obj, LUM_TYP_EDG, i);
      for (int m = 0; m < 2; m++) {
        int v = obj->Edg.nod[2 * i + m];
        if (v >= 1 && v <= nbrVer) noteReference(table, v, r);
      }
    }
    // A vertex on edges of two references, such as 1 and 2, becomes a corner.
    return replaceCorners(obj, table, 2, outName);
  });
}

int lum_DetectCorners3D(LumObject *obj, const char *outName) {
  return lum_GuardValue<int>("lum_DetectCorners3D", LUM_FAILURE, [&]() -> int {
    if (!obj || obj->Ver.nbr < 1) return LUM_SUCCESS;
    const int nbrVer = obj->Ver.nbr;
    HashTable *table = NewHashTable(nbrVer + 1, 5 * (nbrVer + 1));
    if (!table) return LUM_FAILURE;
    for (const LumEntityArrays *arrays : {&obj->Tri, &obj->Qua}) {
      // Three nodes per triangle, four per quadrilateral.
      const int k = arrays == &obj->Tri ? 3 : 4;
      for (int i = 1; i <= arrays->nbr && arrays->nod && arrays->ref; i++)
        for (int m = 0; m < k; m++) {
          int v = arrays->nod[static_cast<size_t>(k) * i + m];
          if (v >= 1 && v <= nbrVer) noteReference(table, v, arrays->ref[i]);
        }
    }
    // Three references must meet at a surface vertex.
    return replaceCorners(obj, table, 3, outName);
  });
}
