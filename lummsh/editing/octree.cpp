// Construction and release of the bucket octree: memory pool, item loading, insertion, splitting, grid.
#include "lummsh/editing/octree.h"
#include "lummsh/editing/octree_internal.h"

#include "lummsh/core/core.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// These are the double and single precision machine epsilons. The first, scaled by the data size,
// becomes eps for the intersection tests; the second, scaled the same way, shifts the box centre.
constexpr double DBL_EPS = 2.220446049250313e-16;
constexpr double FLT_EPS = 1.1920928955078125e-07;
// This is the split threshold of fresh child cells. A triangle added to a leaf replaces it with 20
// times its quality figure.
constexpr uint8_t NEW_CELL_THRESHOLD = 20;

// Every block is recorded in the pool list and its size added to bytes, so that LocFreeOctree
// releases everything by walking the list. When either allocation fails, both are freed and
// nothing is recorded.
void *poolAlloc(LocOctree *octree, size_t bytes, bool zeroed) {
  auto *entry = static_cast<LocPoolEntry *>(malloc(sizeof(LocPoolEntry)));
  void *block = zeroed ? lum_LargeCalloc(1, bytes) : lum_LargeAlloc(bytes);
  if (!entry || !block) {
    free(entry);
    free(block);
    return nullptr;
  }
  entry->size = bytes;
  entry->linkBlock = 0;
  entry->block = block;
  entry->next = octree->pool;
  octree->pool = entry;
  octree->bytes += bytes;
  return block;
}

template <typename T> T *poolArray(LocOctree *octree, int64_t count, bool zeroed = true) {
  // A count below 1 still allocates one element, so an empty kind gets a usable array.
  if (count < 1) count = 1;
  return static_cast<T *>(poolAlloc(octree, static_cast<size_t>(count) * sizeof(T), zeroed));
}

LocItemLink *takeLink(LocOctree *octree) {
  if (!octree->freeLinks) {
    // Links come in blocks of LOC_LINKS_PER_BLOCK threaded into a free list. The new block's pool
    // entry is at the pool head here, and flagging it linkBlock lets compactLinks free link blocks
    // alone later.
    LocItemLink *block = poolArray<LocItemLink>(octree, LOC_LINKS_PER_BLOCK, false);
    if (!block) return nullptr;
    octree->pool->linkBlock = 1;
    for (int l = 0; l + 1 < LOC_LINKS_PER_BLOCK; l++) block[l].next = &block[l + 1];
    block[LOC_LINKS_PER_BLOCK - 1].next = nullptr;
    octree->freeLinks = block;
  }
  LocItemLink *link = octree->freeLinks;
  octree->freeLinks = link->next;
  return link;
}

// Child cells are handed out eight at a time from chunks of LOC_BLOCKS_PER_CHUNK groups;
// freeBlocks counts the groups left in the current chunk.
LocCell *takeBlock(LocOctree *octree) {
  if (octree->freeBlocks == 0) {
    LocCell *chunk = poolArray<LocCell>(octree, int64_t(8) * LOC_BLOCKS_PER_CHUNK, false);
    if (!chunk) return nullptr;
    octree->chunk = chunk;
    octree->freeBlocks = LOC_BLOCKS_PER_CHUNK;
  }
  LocCell *block = octree->chunk;
  octree->chunk += 8;
  octree->freeBlocks--;
  return block;
}

// A quality figure as a split figure: its integer part, 0 for a NaN, at most 255.
int qualityFigure(float q) {
  // Example: 3.7 gives 3, 300 gives 255.
  if (!(q >= 0)) return 0;
  if (q >= 255) return 255;
  return static_cast<int>(q);
}

// Kinds 1, 2 and 5 have their own counters, and any other kind, 3 and 4 included, counts in
// nbrFac.
uint8_t &counterOf(LocCell *cell, int kind) {
  switch (kind) {
  case 1:
    return cell->nbrVer;
  case 2:
    return cell->nbrEdg;
  case 5:
    return cell->nbrTet;
  default:
    return cell->nbrFac;
  }
}

int loadFlags(int kind) {
  // These are flags for LocLoadItem. Kinds 3 and 4 get bit 1 (their edges set up) and bit 2 (the
  // quality, which only kind 3 computes). Kind 5 gets edges only, and vertices and edges get
  // neither.
  return kind == 3 || kind == 4 ? 3 : kind == 5 ? 1 : 0;
}

// 1 when a box can still be halved in floating point on every axis.
bool splittable(const double m[3], const double M[3]) {
  for (int a = 0; a < 3; a++) {
    // The midpoint is formed from halves so that m + M cannot overflow. When it rounds onto an
    // end, the box has no double strictly inside to split at.
    double mid = m[a] * 0.5 + M[a] * 0.5;
    if (!(m[a] < mid && mid < M[a])) return false;
  }
  return true;
}

bool samePoint(const double *a, const double *b) {
  // The comparison is exact: only equal coordinates count as one point.
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// This is the insertion state of the build, which uses only thread 0's scratch geometry and cube.
// It sets failed when a link cannot be allocated.
struct Builder {
  LocOctree *octree;
  LocItemSource *source;
  LocItemScratch *scratch; // thread 0
  LocCube *cube;           // thread 0
  bool failed = false;
  int64_t links = 0;      // links held by the leaves
  LocItemGeometry saved_; // the item under insertion while a split redistributes a leaf

  // 1 when the loaded item of thread 0 meets the box.
  bool meets(int kind, const double m[3], const double M[3]) {
    return LocItemMeetsBox(source, scratch, cube, kind, m, M);
  }

  // Adds (kind, idx) at the head of the leaf's list: 0 when it is already at the head or memory ran out.
  int addItemToCell(LocCell *leaf, int kind, int idx, int q) {
    auto *head = static_cast<LocItemLink *>(leaf->ref);
    // Only the head is checked, so an item reaching the same leaf twice in a row is linked once.
    // That case returns 0 without setting failed.
    if (head && head->kind == kind && head->idx == idx) return 0;
    LocItemLink *link = takeLink(octree);
    if (!link) {
      failed = true;
      return 0;
    }
    link->kind = kind;
    link->idx = idx;
    link->next = head;
    leaf->ref = link;
    links++;
    if (kind == 3) {
      int f = leaf->nbrFac;
      // qal keeps the running mean of the face qualities. Example: qal 4 over 2 faces, then q 7,
      // gives (8 + 7) / 3 = 5.
      int mean = (leaf->qal * f + q) / (f + 1);
      leaf->qal = static_cast<uint8_t>(mean < 255 ? mean : 255);
      // The threshold follows the quality of the latest triangle, capped at 255. Example: q 3 lets
      // up to 59 faces stay before a split.
      leaf->thr = static_cast<uint8_t>(20 * q < 255 ? 20 * q : 255);
    }
    counterOf(leaf, kind)++;
    return 1;
  }

  const double *vertexOf(const LocItemLink *link) { return LocVertexCoordinates(source, link->idx); }

  // Keeps the stack mark of a leaf true: every item a vertex at one point.
  void updateStack(LocCell *leaf, int kind) {
    // This runs after the new link is at the head. A stacked leaf stays stacked only when the new
    // item is a vertex at the same point as the previous head.
    if (!(leaf->sub & LOC_STACKED)) return;
    auto *head = static_cast<LocItemLink *>(leaf->ref);
    if (kind != 1 || !head->next || !samePoint(vertexOf(head), vertexOf(head->next))) leaf->sub = 0;
  }

  // A leaf that would split: 1 when all its items are vertices at one point, marking it as a stack.
  bool becomesStack(LocCell *leaf) {
    if (leaf->sub & LOC_STACKED) return true;
    auto *head = static_cast<LocItemLink *>(leaf->ref);
    // A leaf with fewer than two items is never marked, and any non-vertex or differing point
    // leaves it unmarked.
    if (!head || !head->next) return false;
    const double *p = vertexOf(head);
    for (LocItemLink *link = head; link; link = link->next)
      if (link->kind != 1 || !samePoint(vertexOf(link), p)) return false;
    leaf->sub = LOC_STACKED;
    return true;
  }

  // The leaf's list is replaced by eight children, and each listed item is reinserted into the
  // children it meets. Loading each old item overwrites thread 0's scratch, which still holds the
  // item under insertion, so that geometry is saved first and restored at the end.
  bool split(LocCell *leaf, const double m[3], const double M[3], int kind) {
    LocCell *kids = takeBlock(octree);
    if (!kids) return false;
    auto *list = static_cast<LocItemLink *>(leaf->ref);
    leaf->ref = kids;
    leaf->sub = LOC_SUBDIVIDED;
    for (int c = 0; c < 8; c++) {
      // Children start one level deeper, with quality 1 and the default threshold.
      kids[c] = LocCell{};
      kids[c].level = static_cast<uint8_t>(leaf->level + 1);
      kids[c].qal = 1;
      kids[c].thr = NEW_CELL_THRESHOLD;
    }
    // The item being inserted is still to be tested against the leaf's siblings: keep its geometry.
    // A vertex needs only its point kept.
    LocPoint savedPoint = scratch->geo.pts[0];
    const bool whole = kind != 1;
    if (whole) saved_ = scratch->geo;
    bool ok = true;
    while (list) {
      LocItemLink *link = list;
      list = link->next;
      // After a failure the remaining links are still returned, so no link stays reachable from
      // the old list.
      if (ok) {
        LocLoadItem(source, link->kind, link->idx, loadFlags(link->kind), 0);
        // Vertices and edges carry quality 0. Other items take the leaf's mean quality, not their
        // own.
        int q = link->kind == 1 || link->kind == 2 ? 0 : leaf->qal;
        // A vertex selects its children through a bit mask computed from its point; other kinds
        // are tested against each child box.
        int holding = link->kind == 1 ? LocChildrenHolding(scratch->geo.pts[0].crd, m, M) : 0;
        for (int c = 0; c < 8 && ok; c++) {
          double cm[3], cM[3];
          LocGetChildBox(c, m, M, cm, cM);
          if (link->kind == 1 ? (holding >> c) & 1 : meets(link->kind, cm, cM))
            if (!addItemToCell(&kids[c], link->kind, link->idx, q)) ok = false;
        }
      }
      // Every old link goes back to the free list and leaves the count, whether or not it was
      // reinserted.
      link->next = octree->freeLinks;
      octree->freeLinks = link;
      links--;
    }
    if (whole)
      LocRestoreGeometry(scratch, saved_);
    else
      scratch->geo.pts[0] = savedPoint;
    return ok;
  }

  // The item must already be loaded into thread 0's scratch, since both the vertex mask and the
  // meets tests read it from there.
  bool insert(LocCell *cell, const double m[3], const double M[3], int kind, int idx, int q) {
    if (cell->sub & LOC_SUBDIVIDED) {
      auto *kids = static_cast<LocCell *>(cell->ref);
      // In a subdivided cell, a vertex descends only into the children its point lies in. Other
      // kinds try all eight (mask 0xff) and descend into those they meet.
      const int holding = kind == 1 ? LocChildrenHolding(scratch->geo.pts[0].crd, m, M) : 0xff;
      for (int c = 0; c < 8; c++) {
        if (!((holding >> c) & 1)) continue;
        double cm[3], cM[3];
        LocGetChildBox(c, m, M, cm, cM);
        if ((kind == 1 || meets(kind, cm, cM)) && !insert(&kids[c], cm, cM, kind, idx, q)) return false;
      }
      return true;
    }
    addItemToCell(cell, kind, idx, q);
    if (failed) return false;
    updateStack(cell, kind);
    uint8_t count = counterOf(cell, kind);
    // A leaf at or below the grid depth stays whole while its counter for this kind is under its
    // threshold, or at level 255 where level cannot grow. Leaves above the grid depth always try
    // to split, so the tree reaches the grid depth wherever a split is possible.
    if (cell->level >= octree->depth && (count < cell->thr || cell->level == 255)) return true;
    // Splitting cannot separate copies of one point, nor halve a box below the resolution of doubles.
    if (cell->level > 0 && (!splittable(m, M) || becomesStack(cell))) return true;
    return split(cell, m, M, kind);
  }
};

// Copies the leaves' lists, in tree order and each in its own order, into one block of `links` links and
// releases the link blocks. Without memory for the copy the lists stay as they are.
void compactLinks(LocOctree *octree, int64_t links) {
  if (links <= LOC_LINKS_PER_BLOCK) return; // one block holds them already
  LocItemLink *block = poolArray<LocItemLink>(octree, links, false);
  if (!block) return;
  int64_t used = 0;
  auto copy = [&](LocCell *cell, auto &self) -> void {
    if (cell->sub & LOC_SUBDIVIDED) {
      for (int c = 0; c < 8; c++) self(static_cast<LocCell *>(cell->ref) + c, self);
      return;
    }
    auto *link = static_cast<LocItemLink *>(cell->ref);
    if (!link) return;
    // Each leaf's list becomes one contiguous run starting at `used`, its next pointers chained
    // inside the run.
    cell->ref = &block[used];
    for (; link; link = link->next, used++) {
      block[used].kind = link->kind;
      block[used].idx = link->idx;
      block[used].next = link->next ? &block[used + 1] : nullptr;
    }
  };
  copy(&octree->root, copy);
  // Entries flagged as link blocks are unlinked and freed, and their sizes are taken off bytes.
  // Other entries, the new block included, stay.
  for (LocPoolEntry **entry = &octree->pool; *entry;) {
    LocPoolEntry *e = *entry;
    if (!e->linkBlock) {
      entry = &e->next;
      continue;
    }
    *entry = e->next;
    octree->bytes -= e->size;
    free(e->block);
    free(e);
  }
  // The free links pointed into the released blocks, so the free list must be emptied.
  octree->freeLinks = nullptr;
}

// Each of the n³ uniform grid cells is mapped to the tree cell holding its centre, descending no
// deeper than depth d. With n = 2^d, the grid step h equals the edge of a level-d cell.
void buildGrid(LocOctree *octree) {
  const int n = octree->n, d = octree->depth;
  // construct makes the box a cube, so the x extent gives h for every axis.
  octree->h = (octree->box[1][0] - octree->box[0][0]) / n;
  const double h = octree->h;
  double centre[3];
  centre[0] = octree->box[0][0] + h * 0.5;
  for (int i = 0; i < n; i++, centre[0] += h) {
    centre[1] = octree->box[0][1] + h * 0.5;
    for (int j = 0; j < n; j++, centre[1] += h) {
      centre[2] = octree->box[0][2] + h * 0.5;
      for (int k = 0; k < n; k++, centre[2] += h) {
        LocCell *cell = &octree->root;
        double m[3], M[3];
        memcpy(m, octree->box[0], sizeof m);
        memcpy(M, octree->box[1], sizeof M);
        while ((cell->sub & LOC_SUBDIVIDED) && cell->level < d) {
          int c = 0;
          for (int a = 0; a < 3; a++)
            if (m[a] * 0.5 + M[a] * 0.5 <= centre[a]) c |= 1 << a;
          double cm[3], cM[3];
          LocGetChildBox(c, m, M, cm, cM);
          memcpy(m, cm, sizeof m);
          memcpy(M, cM, sizeof M);
          cell = static_cast<LocCell *>(cell->ref) + c;
        }
        // Grid cells are stored i-major, at (i n + j) n + k, and num repeats that index.
        LocGridCell &g = octree->grid[(int64_t(i) * n + j) * n + k];
        g.cell = cell;
        g.num = (i * n + j) * n + k;
        g.i = static_cast<int8_t>(i);
        g.j = static_cast<int8_t>(j);
        g.k = static_cast<int8_t>(k);
      }
    }
  }
}

// The box of the data: vertices, or the three points of every triangle; non-finite values are left out.
void boundingBox(const LocItemSource *source, double lo[3], double hi[3]) {
  for (int a = 0; a < 3; a++) {
    lo[a] = HUGE_VAL;
    hi[a] = -HUGE_VAL;
  }
  auto add = [&](const double *p) {
    for (int a = 0; a < 3; a++)
      if (std::isfinite(p[a])) {
        if (p[a] < lo[a]) lo[a] = p[a];
        if (p[a] > hi[a]) hi[a] = p[a];
      }
  };
  if (source->triangleCoordinates) {
    for (int t = 0; t < source->count[3]; t++) {
      // In soup mode each triangle record starts with nine doubles: x, y, z of its three points.
      auto *p = reinterpret_cast<const double *>(source->first[3] + t * source->stride[3]);
      for (int k = 0; k < 3; k++) add(p + 3 * k);
    }
  } else {
    for (int v = 0; v < source->count[1]; v++)
      add(reinterpret_cast<const double *>(source->first[1] + v * source->stride[1]));
  }
  // An axis with no finite value collapses to 0, so the box stays defined for empty or all-NaN
  // data.
  for (int a = 0; a < 3; a++)
    if (lo[a] > hi[a]) lo[a] = hi[a] = 0;
}

bool construct(LocOctree *octree, int64_t nbrVer, const void *const (*addr)[2], const int *counts, int base,
               int nbrThreads) {
  LocItemSource *source = poolArray<LocItemSource>(octree, 1);
  if (!source) return false;
  octree->source = source;
  source->base = base;
  int64_t count[LOC_NBR_KINDS + 1] = {0};
  const void *first[LOC_NBR_KINDS + 1] = {nullptr}, *second[LOC_NBR_KINDS + 1] = {nullptr};
  for (int kind = 1; kind <= LOC_NBR_KINDS; kind++) {
    // The vertex count comes from nbrVer, and a negative count of another kind counts as zero.
    count[kind] = kind == 1 ? nbrVer : counts[kind] > 0 ? counts[kind] : 0;
    first[kind] = addr[kind][0];
    second[kind] = addr[kind][1];
  }
  // A negative nbrVer selects triangle-soup mode: its magnitude is the triangle count, and the
  // vertex arrays are read as triangle records. Example: -10 gives 10 triangles and no vertices.
  if (nbrVer < 0) {
    count[3] = -nbrVer;
    first[3] = first[1];
    second[3] = second[1];
    count[1] = 0;
    source->triangleCoordinates = 1;
  }
  int64_t total = 0, largest = 0;
  for (int kind = 1; kind <= LOC_NBR_KINDS; kind++) {
    source->count[kind] = static_cast<int>(count[kind]);
    source->first[kind] = static_cast<const char *>(first[kind]);
    // The stride is the byte distance from the first entry to the second, so items may sit inside
    // larger records.
    source->stride[kind] = static_cast<const char *>(second[kind]) - static_cast<const char *>(first[kind]);
    total += count[kind];
    if (count[kind] > largest) largest = count[kind];
  }
  // The thread count is clamped to 1..LOC_MAX_THREADS, and each thread gets its own item and cell
  // scratch.
  octree->nbrThreads = nbrThreads < 1 ? 1 : nbrThreads > LOC_MAX_THREADS ? LOC_MAX_THREADS : nbrThreads;
  for (int t = 0; t < octree->nbrThreads; t++) {
    LocItemScratch *items = poolArray<LocItemScratch>(octree, 1);
    LocCellScratch *cells = poolArray<LocCellScratch>(octree, 1);
    if (!items || !cells) return false;
    // marks and stamps get largest + 1 entries, enough for the items of any single kind.
    if (!(items->marks = poolArray<uint8_t>(octree, largest + 1))) return false;
    if (!(items->stamps = poolArray<uint32_t>(octree, largest + 1))) return false;
    source->scratch[t] = items;
    octree->scratch[t] = cells;
  }

  double lo[3], hi[3];
  boundingBox(source, lo, hi);
  double s = std::fmax(std::fmax(hi[0] - lo[0], hi[1] - lo[1]), hi[2] - lo[2]);
  // Example: a largest extent of 10 gives eps of about 2.2e-15.
  octree->eps = source->eps = DBL_EPS * s;
  double shift = FLT_EPS * s;
  for (int a = 0; a < 3; a++) {
    // The box is a cube of edge 1.02 s on every axis, centred on the data centre plus a shift of
    // FLT_EPS·s. Example: lo 0 and hi 10 on every axis give a box from about -0.1 to 10.1.
    double centre = lo[a] * 0.5 + hi[a] * 0.5 + shift;
    octree->box[0][a] = centre + (-1.02 * s) * 0.5;
    octree->box[1][a] = centre + (1.02 * s) * 0.5;
  }

  // Depth follows the total item count, and the grid has n = 2^depth cells per axis. Example:
  // depth 3 gives 512 cells.
  octree->depth = LocGridDepth(total);
  octree->n = 1 << octree->depth;
  const int64_t cells = int64_t(octree->n) * octree->n * octree->n;
  if (!(octree->grid = poolArray<LocGridCell>(octree, cells))) return false;
  for (int t = 0; t < octree->nbrThreads; t++) {
    LocCellScratch *scratch = octree->scratch[t];
    if (!(scratch->gridMarks = poolArray<uint32_t>(octree, cells))) return false;
    if (!(scratch->queue = poolArray<LocGridCell *>(octree, cells, false))) return false;
    LocWireCube(&scratch->cube);
    LocWireItemGeometry(&source->scratch[t]->geo);
  }

  octree->root = LocCell{};
  // Only thread 0's scratch is used while building.
  Builder builder{octree, source, source->scratch[0], &octree->scratch[0]->cube, false, 0, {}};
  // Vertices go in Z order, so that consecutive insertions walk the same branch of the tree; without memory
  // for the order they go in number order.
  std::vector<uint64_t> order;
  if (source->count[1] > 1) try {
      LocZOrder(source->count[1], reinterpret_cast<const double *>(source->first[1]),
                reinterpret_cast<const double *>(source->first[1] + source->stride[1]), base, order);
    } catch (const std::bad_alloc &) {
      // A failed allocation leaves order empty, which switches insertion to number order.
      std::vector<uint64_t>().swap(order);
    }
  // Only kinds 1 to 5 are inserted. Kinds 6 to 8 count toward the grid depth and scratch sizes but
  // get no tree entries.
  for (int kind = 1; kind <= 5; kind++)
    for (int k = 0; k < source->count[kind]; k++) {
      // With a Z order, each entry carries the vertex number in its low 32 bits.
      const int i = kind == 1 && !order.empty() ? LocZOrderVertex(order[k]) : base + k;
      LocLoadItem(source, kind, i, loadFlags(kind), 0);
      // The triangle's quality comes from the load just done, since loadFlags(3) includes bit 2.
      int q = kind == 3 ? qualityFigure(source->scratch[0]->geo.tri.qal) : 0;
      if (!builder.insert(&octree->root, octree->box[0], octree->box[1], kind, i, q)) return false;
    }
  // The order's memory is released before compaction allocates its block.
  std::vector<uint64_t>().swap(order);
  compactLinks(octree, builder.links);
  buildGrid(octree);
  return true;
}

} // namespace

const double *LocVertexCoordinates(const LocItemSource *source, int idx) {
  // Numbers start at base, so with base 1 vertex 1 is the first record.
  return reinterpret_cast<const double *>(source->first[1] + int64_t(idx - source->base) * source->stride[1]);
}

void LocWireItemGeometry(LocItemGeometry *geo) {
  LocPoint *p = geo->pts;
  geo->edg.ver[0] = &p[0];
  geo->edg.ver[1] = &p[1];
  LocWireTriangle(&geo->tri, &p[0], &p[1], &p[2]);
  LocWireQuad(&geo->qad, &p[0], &p[1], &p[2], &p[3]);
  LocWireTet(&geo->tet, &p[0], &p[1], &p[2], &p[3]);
}

void LocRestoreGeometry(LocItemScratch *scratch, const LocItemGeometry &saved) {
  scratch->geo = saved; // the records point into the scratch itself, so a copy back restores them whole
}

bool LocItemMeetsBox(const LocItemSource *source, LocItemScratch *scratch, LocCube *cube, int kind,
                     const double m[3], const double M[3]) {
  LocItemGeometry &g = scratch->geo;
  // The vertex test includes the faces, so a point on a shared face meets both boxes.
  if (kind == 1) {
    const double *p = g.pts[0].crd;
    return p[0] >= m[0] && p[0] <= M[0] && p[1] >= m[1] && p[1] <= M[1] && p[2] >= m[2] && p[2] <= M[2];
  }
  // The cube is set up only for kinds that need a geometric test.
  LocSetCube(cube, m, M);
  switch (kind) {
  case 2:
    return LocEdgeMeetsBox(&g.edg, cube, source->eps);
  case 3:
    return LocTriangleMeetsBox(&g.tri, cube, source->eps);
  case 4:
    return LocQuadMeetsBox(&g.qad, cube, source->eps);
  case 5:
    return LocTetMeetsBox(&g.tet, cube, source->eps);
  default:
    return false;
  }
}

// The thread's scratch geometry is filled with the item's points and the derived records the flags
// ask for. LocItemMeetsBox reads that scratch, so a load must come before each test.
void LocLoadItem(LocItemSource *source, int kind, int idx, int flags, int thread) {
  LocItemGeometry &g = source->scratch[thread]->geo;
  const int base = source->base;
  auto item = [&](int k) { return source->first[k] + int64_t(idx - base) * source->stride[k]; };
  auto vertex = [&](int j, LocPoint &p) {
    memcpy(p.crd, LocVertexCoordinates(source, j), sizeof p.crd);
    p.idx = j;
  };
  auto vertices = [&](int k, int n) {
    auto *nodes = reinterpret_cast<const int *>(item(k));
    // nodes are the vertex numbers stored in the item's record, each copied with its coordinates.
    for (int v = 0; v < n; v++) vertex(nodes[v], g.pts[v]);
  };
  switch (kind) {
  case 1:
    vertex(idx, g.pts[0]);
    break;
  case 2:
    vertices(2, 2);
    g.edg.idx = idx;
    LocSetEdge(&g.edg);
    break;
  case 3:
    g.tri.idx = idx;
    if (source->triangleCoordinates) {
      auto *crd = reinterpret_cast<const double *>(item(3));
      for (int v = 0; v < 3; v++) {
        memcpy(g.pts[v].crd, crd + 3 * v, 3 * sizeof(double));
        // Soup points have no vertex number, so idx is 0.
        g.pts[v].idx = 0;
      }
    } else {
      vertices(3, 3);
    }
    LocSetTriangle(&g.tri);
    if (flags & 1)
      for (LocEdge &e : g.tri.edg) LocSetEdge(&e);
    if (flags & 2) g.tri.qal = static_cast<float>(LocTriangleQuality(&g.tri));
    break;
  case 4:
    g.qad.idx = idx;
    vertices(4, 4);
    // A quad is set up as its triangles plus its own edges.
    for (LocTriangle &half : g.qad.tri) {
      LocSetTriangle(&half);
      if (flags & 1)
        for (LocEdge &e : half.edg) LocSetEdge(&e);
    }
    if (flags & 1)
      for (LocEdge &e : g.qad.edg) LocSetEdge(&e);
    break;
  case 5:
    g.tet.idx = idx;
    vertices(5, 4);
    for (LocTriangle &face : g.tet.tri) LocSetTriangle(&face);
    if (flags & 1)
      for (LocEdge &e : g.tet.edg) LocSetEdge(&e);
    break;
  default:
    break;
  }
}

namespace {

// The low `bits` bits of v spread to every third bit.
uint64_t spreadBits(uint32_t v, int bits) {
  // Example: v = 5 (binary 101) with 3 bits sets bits 0 and 6, giving 65.
  uint64_t out = 0;
  for (int b = 0; b < bits; b++) out |= uint64_t((v >> b) & 1) << (3 * b);
  return out;
}

} // namespace

void LocZOrder(int nbr, const double *ver1, const double *ver2, int base, std::vector<uint64_t> &order) {
  order.clear();
  if (nbr <= 0) return;
  const int64_t stride = reinterpret_cast<const char *>(ver2) - reinterpret_cast<const char *>(ver1);
  auto vertex = [&](int k) {
    return reinterpret_cast<const double *>(reinterpret_cast<const char *>(ver1) + k * stride);
  };
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < nbr; k++) {
    const double *p = vertex(k);
    for (int a = 0; a < 3; a++)
      if (std::isfinite(p[a])) {
        lo[a] = std::fmin(lo[a], p[a]);
        hi[a] = std::fmax(hi[a], p[a]);
      }
  }
  // 11 bits per axis interleaved x, y, z from the lowest bit up; the lowest bit of x is dropped to fit 32
  // bits.
  double scale[3];
  for (int a = 0; a < 3; a++) {
    const double extent = hi[a] - lo[a];
    // A flat or non-finite axis gets scale 0, so every point takes coordinate 0 on it.
    scale[a] = std::isfinite(extent) && extent > 0 ? 2048 / extent : 0;
  }
  // Spreading the 2048 values of an axis once keeps the key loop to three table reads.
  std::vector<uint64_t> spread(2048);
  for (uint32_t v = 0; v < 2048; v++) spread[v] = spreadBits(v, 11);
  order.resize(static_cast<size_t>(nbr));
  for (int k = 0; k < nbr; k++) {
    const double *p = vertex(k);
    uint64_t key = 0;
    for (int a = 0; a < 3; a++) {
      const double t = (p[a] - lo[a]) * scale[a];
      // The negated test sends NaN and values below lo to 0. Example: extent 10 and a point 5
      // above lo give t 1024, and t at or above 2047 clamps to 2047.
      const uint32_t c = !(t > 0) ? 0 : t >= 2047 ? 2047 : static_cast<uint32_t>(t);
      // Shifting by the axis number puts x at bits 0, 3, ..., y at 1, 4, ... and z at 2, 5, ...,
      // which gives 33 bits.
      key |= spread[c] << a;
    }
    // Dropping x's lowest bit leaves the 32 bits that fit above the vertex number.
    key >>= 1;
    // The key fills the high half and the vertex number the low half.
    order[k] = key << 32 | static_cast<uint32_t>(base + k);
  }
  // Stable radix sort on the key (the upper 32 bits), 11 bits a pass: entries start in number order, so
  // equal keys stay in number order.
  std::vector<uint64_t> other(order.size());
  // Passes at shifts 32, 43 and 54 cover all 32 key bits.
  for (int shift = 32; shift < 64; shift += 11) {
    size_t start[2049] = {0};
    for (uint64_t e : order) start[((e >> shift) & 2047) + 1]++;
    // start[d + 1] first counts digit d; the prefix sums turn each start into the first output
    // slot of that digit.
    for (int d = 0; d < 2048; d++) start[d + 1] += start[d];
    for (uint64_t e : order) other[start[(e >> shift) & 2047]++] = e;
    order.swap(other);
  }
}

int LocGridDepth(int64_t total) {
  // Fewer items than LOC_ITEMS_PER_GRID_CELL give a single grid cell.
  if (total < LOC_ITEMS_PER_GRID_CELL) return 0;
  int64_t cells = total / LOC_ITEMS_PER_GRID_CELL;
  int d = 0;
  while (d < LOC_MAX_GRID_DEPTH && (int64_t(1) << (3 * (d + 1))) <= cells) d++;
  return d;
}

LocOctree *LocNewOctree(int nbrVer, const double *ver1, const double *ver2, int nbrEdg, const int *edg1,
                        const int *edg2, int nbrTri, const int *tri1, const int *tri2, int nbrQad,
                        const int *qad1, const int *qad2, int nbrTet, const int *tet1, const int *tet2,
                        int nbrK6, const void *k61, const void *k62, int nbrK7, const void *k71,
                        const void *k72, int nbrK8, const void *k81, const void *k82, int base,
                        int nbrThreads) {
  // These are rejected: no vertices, INT_MIN (its negation overflows in soup mode), missing vertex
  // arrays, and a base other than 0 or 1. The unsigned cast turns a negative base into a large
  // value, so it fails too.
  if (nbrVer == 0 || nbrVer == INT_MIN || !ver1 || !ver2 || static_cast<unsigned>(base) > 1) return nullptr;
  auto *octree = static_cast<LocOctree *>(calloc(1, sizeof(LocOctree)));
  if (!octree) return nullptr;
  // Row 0 is unused, so kind numbers index these tables directly.
  const void *const addr[LOC_NBR_KINDS + 1][2] = {{nullptr, nullptr}, {ver1, ver2}, {edg1, edg2},
                                                  {tri1, tri2},       {qad1, qad2}, {tet1, tet2},
                                                  {k61, k62},         {k71, k72},   {k81, k82}};
  const int counts[LOC_NBR_KINDS + 1] = {0, 0, nbrEdg, nbrTri, nbrQad, nbrTet, nbrK6, nbrK7, nbrK8};
  // A failed construction releases whatever the pool already holds.
  if (!construct(octree, nbrVer, addr, counts, base, nbrThreads)) {
    LocFreeOctree(octree);
    return nullptr;
  }
  return octree;
}

LocOctree *LocNewTriangleSoupOctree(int nbrTri, const double *tri1, const double *tri2, int base,
                                    int nbrThreads) {
  // The negated count selects soup mode, and every other kind is empty.
  return LocNewOctree(-nbrTri, tri1, tri2, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                      nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, base,
                      nbrThreads);
}

int64_t LocFreeOctree(LocOctree *octree) {
  if (!octree) return 0;
  // The byte count is taken before release and returned.
  const int64_t held = static_cast<int64_t>(octree->bytes);
  for (LocPoolEntry *entry = octree->pool; entry;) {
    LocPoolEntry *next = entry->next;
    octree->bytes -= entry->size;
    free(entry->block);
    free(entry);
    entry = next;
  }
  free(octree);
  return held;
}

namespace {

// Only leaves are visited; each adds its links to the count and its level to the maximum.
void walkCells(const LocCell *cell, int &maxLevel, int64_t &links) {
  if (cell->sub & LOC_SUBDIVIDED) {
    for (int c = 0; c < 8; c++) walkCells(static_cast<const LocCell *>(cell->ref) + c, maxLevel, links);
    return;
  }
  if (cell->level > maxLevel) maxLevel = cell->level;
  for (auto *link = static_cast<const LocItemLink *>(cell->ref); link; link = link->next) links++;
}

} // namespace

// Each call walks the whole tree.
int LocMaxLevel(const LocOctree *octree) {
  int level = 0;
  int64_t links = 0;
  walkCells(&octree->root, level, links);
  return level;
}

int64_t LocCountLinks(const LocOctree *octree) {
  int level = 0;
  int64_t links = 0;
  walkCells(&octree->root, level, links);
  return links;
}

LocOctree *LocNewOctreeByRef(const int *nbrVer, const double *ver1, const double *ver2, const int *nbrEdg,
                             const int *edg1, const int *edg2, const int *nbrTri, const int *tri1,
                             const int *tri2, const int *nbrQad, const int *qad1, const int *qad2,
                             const int *nbrTet, const int *tet1, const int *tet2, const int *nbrK6,
                             const void *k61, const void *k62, const int *nbrK7, const void *k71,
                             const void *k72, const int *nbrK8, const void *k81, const void *k82,
                             const int *base, const int *nbrThreads) {
  // Every count, base and thread pointer is dereferenced, so none may be null.
  return LocNewOctree(*nbrVer, ver1, ver2, *nbrEdg, edg1, edg2, *nbrTri, tri1, tri2, *nbrQad, qad1, qad2,
                      *nbrTet, tet1, tet2, *nbrK6, k61, k62, *nbrK7, k71, k72, *nbrK8, k81, k82, *base,
                      *nbrThreads);
}

int64_t LocFreeOctreeByRef(LocOctree *const *octree) {
  return LocFreeOctree(*octree);
}
