// The bucket octree of the spatial localisation library (prefix Loc).
//
// A LocOctree indexes the items of a mesh (kind 1 vertices, 2 edges, 3 triangles, 4 quadrilaterals, 5
// tetrahedra; kinds 6 to 8 are accepted and counted but never inserted) in a tree of cells whose leaves list
// the items that meet them, together with a regular grid of 2^d cells per axis that points straight into the
// tree at depth d (at most one grid cell per 300 items, d <= 7), so that searches start in the right place
// and walk outwards cell by cell. The caller's arrays are read in place through strides (the byte distance
// between the first and second items) and must stay alive and unchanged for the octree's life; items are
// numbered from the index base b (0 or 1) per kind, element data hold vertex numbers in the same base.
//
// Construction is single-threaded; afterwards tree and grid are read-only and each query works in the
// scratch of its thread index (0 to the thread count - 1), so queries with distinct indices may run at the
// same time. Everything but the handle comes from one memory pool, released at once by LocFreeOctree. The
// library prints nothing: failures are a null handle or a 0 result.
//
// Vertices are inserted in Z order of their coordinates (LocZOrder), so that consecutive insertions walk the
// same branch of the tree; the other kinds in number order. Once every item is inserted, the lists of the
// leaves are copied into one block in tree order, so that a search reads a leaf's links one after the other,
// and the scattered link blocks are released.
//
// Coincident data: a leaf whose vertices all sit in one point stops splitting (it is marked as a stack and
// stays a leaf while further copies of that point arrive), and a cell below the root whose box can no longer
// be halved in floating point never splits, so that copies of one point neither walk hundreds of levels nor
// multiply through degenerate boxes.
#pragma once

#include "lummsh/editing/octree_geometry.h"

#include <cstdint>
#include <vector>

constexpr int LOC_MAX_THREADS = 256;
constexpr int LOC_NBR_KINDS = 8;
constexpr int LOC_MAX_GRID_DEPTH = 7; // grid coordinates are 8-bit
constexpr int LOC_LINKS_PER_BLOCK = 100000;
constexpr int LOC_BLOCKS_PER_CHUNK = 100000;
constexpr int LOC_ITEMS_PER_GRID_CELL = 300;

struct LocItemLink {
  int kind;
  int idx;
  LocItemLink *next;
};

// A cell of the tree; every cell but the root lives in a block of eight siblings. Child c covers the upper
// half of its parent in x when bit 0 of c is set, in y for bit 1 and in z for bit 2.
struct LocCell {
  void *ref; // a leaf: head of its LocItemLink list; a subdivided cell: its block of eight children
  uint8_t nbrVer, nbrEdg, nbrFac, nbrTet; // counts modulo 256, they feed only the split decision
  uint8_t level;
  uint8_t sub; // LOC_SUBDIVIDED, or LOC_STACKED for a leaf holding copies of one point
  uint8_t qal; // mean quality figure of its triangles
  uint8_t thr; // split threshold
};
constexpr uint8_t LOC_SUBDIVIDED = 1, LOC_STACKED = 2;

struct LocGridCell {
  LocCell *cell;
  int num; // (i n + j) n + k
  int8_t i, j, k;
};

// The geometry of the item under test, wired to four points.
struct LocItemGeometry {
  LocPoint pts[4];
  LocEdge edg;
  LocTriangle tri;
  LocQuad qad;
  LocTet tet;
};

struct LocItemScratch {
  LocItemGeometry geo;
  uint8_t *marks;   // one per item number (box queries), zero between calls
  uint32_t *stamps; // one per item number (searches)
  uint32_t stamp;
};

struct LocCellScratch {
  LocCube cube;
  uint32_t counter;
  uint32_t *gridMarks; // n^3
  LocGridCell **queue; // n^3
};

struct LocItemSource {
  LocItemScratch *scratch[LOC_MAX_THREADS];
  int64_t stride[LOC_NBR_KINDS + 1]; // kinds 1..8
  double eps;
  int base;
  int triangleCoordinates; // 1: triangles are nine doubles each
  int count[LOC_NBR_KINDS + 1];
  const char *first[LOC_NBR_KINDS + 1];
};

struct LocPoolEntry {
  uint64_t size;
  void *block;
  LocPoolEntry *next;
  int linkBlock; // a block of item links, released once the lists are compacted
};

struct LocOctree {
  LocCellScratch *scratch[LOC_MAX_THREADS];
  int freeBlocks; // eight-cell blocks still free in the current chunk
  int depth, n;   // grid depth d and cells per axis 2^d
  int nbrThreads;
  uint64_t bytes; // held by the pool
  double eps;
  double h; // grid cell size
  double box[2][3];
  LocCell root;
  LocCell *chunk; // next free eight-cell block
  LocGridCell *grid;
  LocItemLink *freeLinks;
  LocPoolEntry *pool;
  LocItemSource *source;
};

typedef int (*LocFilterFn)(void *userData, int idx);

// Builds the octree over the given items (counts, first and second item addresses of kinds 1 to 8), index
// base 0 or 1, 1 to 256 threads (clamped). A negative vertex count gives triangles by coordinates (nine
// doubles each) in place of vertices. Null when refused (no vertex, a null vertex address, a bad base) or
// when memory runs out.
LocOctree *LocNewOctree(int nbrVer, const double *ver1, const double *ver2, int nbrEdg, const int *edg1,
                        const int *edg2, int nbrTri, const int *tri1, const int *tri2, int nbrQad,
                        const int *qad1, const int *qad2, int nbrTet, const int *tet1, const int *tet2,
                        int nbrK6, const void *k61, const void *k62, int nbrK7, const void *k71,
                        const void *k72, int nbrK8, const void *k81, const void *k82, int base,
                        int nbrThreads);
// An octree over triangles given by nine doubles each.
LocOctree *LocNewTriangleSoupOctree(int nbrTri, const double *tri1, const double *tri2, int base,
                                    int nbrThreads);
// Releases everything; returns the bytes the pool held (the handle not included), 0 for a null handle.
int64_t LocFreeOctree(LocOctree *octree);

// Loads item `idx` of a kind into a thread's item scratch; flag 1 sets up edges, flag 2 the quality figure.
void LocLoadItem(LocItemSource *source, int kind, int idx, int flags, int thread);

// Queries (the handle and, except for LocGetNearestItem, the thread index are the caller's duty).
int LocGetItemsInBox(LocOctree *octree, int kind, int maxItems, int *list, const double m[3],
                     const double M[3], int thread);
int LocGetNearestItem(LocOctree *octree, int kind, const double p[3], double *distance, double maxDistance,
                      LocFilterFn filter, void *userData, int thread);
int LocGetIntersectingTriangles(LocOctree *octree, int maxItems, int *list);
int LocGetNearestTriangleOnLine(LocOctree *octree, const double p[3], const double u[3], double *distance,
                                double maxDistance, LocFilterFn filter, void *userData, int thread);
int LocCountTrianglesOnRay(LocOctree *octree, const double p[3], const double u[3], int thread);
int LocProjectOnItem(LocOctree *octree, const double p[3], int kind, int idx, double out[3], int thread);

// By-reference entries for callers that pass every scalar by address.
LocOctree *LocNewOctreeByRef(const int *nbrVer, const double *ver1, const double *ver2, const int *nbrEdg,
                             const int *edg1, const int *edg2, const int *nbrTri, const int *tri1,
                             const int *tri2, const int *nbrQad, const int *qad1, const int *qad2,
                             const int *nbrTet, const int *tet1, const int *tet2, const int *nbrK6,
                             const void *k61, const void *k62, const int *nbrK7, const void *k71,
                             const void *k72, const int *nbrK8, const void *k81, const void *k82,
                             const int *base, const int *nbrThreads);
int64_t LocFreeOctreeByRef(LocOctree *const *octree);
int LocGetItemsInBoxByRef(LocOctree *const *octree, const int *kind, const int *maxItems, int *list,
                          const double m[3], const double M[3], const int *thread);
int LocGetNearestItemByRef(LocOctree *const *octree, const int *kind, const double p[3], double *distance,
                           const double *maxDistance, LocFilterFn filter, void *userData, const int *thread);

// The vertex numbers base .. base+nbr-1 in Z order of their coordinates (a 32-bit key, 11 bits per axis over
// the box of the finite coordinates; a non-finite coordinate counts as the box minimum), each in the low 32
// bits of its entry, ties in increasing number. Loading or querying in this order keeps neighbours close in
// memory. Throws std::bad_alloc when memory runs out.
void LocZOrder(int nbr, const double *ver1, const double *ver2, int base, std::vector<uint64_t> &order);
inline int LocZOrderVertex(uint64_t entry) {
  return static_cast<int>(static_cast<uint32_t>(entry));
}

// Grid depth for a total item count: 0 below 300 items, else the largest d with 8^d <= T / 300, at most 7.
int LocGridDepth(int64_t total);
// The deepest level of the tree and the number of links held (for tests and statistics).
int LocMaxLevel(const LocOctree *octree);
int64_t LocCountLinks(const LocOctree *octree);
