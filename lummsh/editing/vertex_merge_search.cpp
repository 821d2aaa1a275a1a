#include "lummsh/editing/vertex_merge_search.h"

#include "lummsh/core/core.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Below this magnitude two distinct coordinates may differ by less than the square root of the smallest
// double, so that the octree's squared distance of two distinct points can round to zero.
constexpr double TINY_COORDINATE = 0x1p-460;
// Beyond this extent the octree's box arithmetic overflows: such data stay with the octree.
constexpr double WIDEST_EXTENT = 1e300;
// Cells per axis at most, so that cell numbers stay exact in doubles and in 64-bit keys.
constexpr double MOST_CELLS = 0x1p44;
constexpr int BATCH = 16; // vertices whose table slots are fetched ahead

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

uint64_t bitsOf(double x) {
  x += 0.0; // -0 becomes +0, which compares equal to it
  uint64_t b;
  memcpy(&b, &x, sizeof b);
  return b;
}

uint64_t pointHash(const double *p) {
  return mix(bitsOf(p[0]) ^ mix(bitsOf(p[1]) ^ mix(bitsOf(p[2]) + 0x9e3779b97f4a7c15ULL)));
}

bool finite3(const double *p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

bool hasNaN(const double *p) {
  return std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]);
}

size_t tableSize(int64_t items) {
  size_t size = 16;
  while (size < static_cast<size_t>(items) + static_cast<size_t>(items) / 2) size *= 2;
  return size;
}

template <typename T> LumArrayPtr<T> rawArray(size_t count) {
  return LumArrayPtr<T>(lum_NewRawArray<T>(count));
}
template <typename T> LumArrayPtr<T> zeroedArray(size_t count) {
  return LumArrayPtr<T>(lum_NewArray<T>(count));
}

// The messages of the box mode, handed to lum_Printf a block at a time: the same text with far fewer flushes
// (one line per merged vertex would otherwise be one write each), the numbers written without a format.
class MessageBlock {
  std::string text_;

  void number(int v) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    text_.append(digits, end);
  }
  void done() {
    if (text_.size() >= 65536) flush();
  }

public:
  void noPoint(int i) {
    text_ += "WARNING: no point found in the bbox in mergeVertices for Vertex ";
    number(i);
    text_ += " \n";
    done();
  }
  void pointsInBox(int n, int i) {
    text_ += " ";
    number(n);
    text_ += " points in box around vertex ";
    number(i);
    text_ += " \n";
    done();
  }
  void merged(int j, int i, int target) {
    text_ += "  Merge vertex ";
    number(j);
    text_ += " into ";
    number(i);
    text_ += " (old numbering) -> ";
    number(target);
    text_ += " (new index) \n";
    done();
  }
  void flush() {
    if (!text_.empty()) lum_Printf("%s", text_.c_str());
    text_.clear();
  }
  ~MessageBlock() { flush(); }
};

} // namespace

bool MergeMap::allocate(int nVer) {
  const size_t n = static_cast<size_t>(nVer) + 1;
  old2new = zeroedArray<int>(n);
  new2old = rawArray<int>(n);
  count = removed = 0;
  if (new2old) new2old[0] = 0;
  return old2new && new2old;
}

MergeSearchResult lum_MergeIdenticalVertices(const double *crd, int nVer, MergeMap &map) {
  for (size_t k = 3; k < 3 * (static_cast<size_t>(nVer) + 1); k++) {
    const double c = std::fabs(crd[k]);
    if ((c != 0 && c < TINY_COORDINATE) || (std::isfinite(c) && c > WIDEST_EXTENT / 2))
      return MergeSearchResult::Declined;
  }
  // A slot holds the upper half of a point's hash over the new number of its group (0: empty).
  const size_t size = tableSize(nVer);
  const size_t mask = size - 1;
  LumArrayPtr<uint64_t> slots = zeroedArray<uint64_t>(size);
  if (!slots) return MergeSearchResult::NoMemory;
  uint64_t hash[BATCH];
  for (int first = 1; first <= nVer; first += BATCH) {
    const int last = std::min(nVer, first + BATCH - 1);
    for (int i = first; i <= last; i++) {
      hash[i - first] = pointHash(&crd[3 * static_cast<size_t>(i)]);
      __builtin_prefetch(&slots[hash[i - first] & mask]);
    }
    for (int i = first; i <= last; i++) {
      const double *p = &crd[3 * static_cast<size_t>(i)];
      if (!finite3(p)) { // no distance to compare: the vertex stays alone
        map.newVertex(i);
        continue;
      }
      const uint64_t tag = hash[i - first] >> 32;
      size_t s = hash[i - first] & mask;
      int group = 0;
      for (; slots[s]; s = (s + 1) & mask) {
        if (slots[s] >> 32 != tag) continue;
        const int m = static_cast<int>(slots[s] & 0xffffffffu);
        const double *q = &crd[3 * static_cast<size_t>(map.new2old[m])];
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) {
          group = m;
          break;
        }
      }
      if (group) {
        map.old2new[i] = group;
        map.removed++;
      } else {
        slots[s] = tag << 32 | static_cast<uint32_t>(map.newVertex(i));
      }
    }
  }
  return MergeSearchResult::Done;
}

namespace {

// The grid: cells of side h from the corner lo. An open-addressing table keyed by a hash of the cell numbers
// gives each cell met by a vertex an id in order of first appearance, and the vertices of cell id, in
// increasing number, are members[end[id-1] .. end[id]-1]: vertices close in number find their cells close in
// memory. Two cells whose keys collide in the table share an id, which costs only tests against the box.
struct Grid {
  struct Slot {
    uint32_t tag, id; // id 0: an empty slot
  };
  double lo[3], h;
  int64_t top[3]; // last cell number per axis
  size_t mask = 0;
  LumArrayPtr<Slot> slots;
  LumArrayPtr<uint32_t> end;
  LumArrayPtr<int> members;

  int64_t cellNumber(double x, int a) const {
    const double t = (x - lo[a]) / h;
    if (!(t > 0)) return 0;
    if (t >= static_cast<double>(top[a])) return top[a];
    return static_cast<int64_t>(t);
  }
  static uint64_t key(int64_t x, int64_t y, int64_t z) {
    return mix(uint64_t(x) * 0x9e3779b97f4a7c15ULL ^ uint64_t(y) * 0xc2b2ae3d27d4eb4fULL ^
               uint64_t(z) * 0x165667b19e3779f9ULL);
  }
  uint64_t keyOf(const double *p) const {
    return key(cellNumber(p[0], 0), cellNumber(p[1], 1), cellNumber(p[2], 2));
  }
  // The slot of a key: its own, or the empty one where it would go.
  size_t slotOf(uint64_t k) const {
    const uint32_t tag = static_cast<uint32_t>(k >> 32);
    size_t s = k & mask;
    while (slots[s].id && slots[s].tag != tag) s = (s + 1) & mask;
    return s;
  }
  void prefetch(uint64_t k) const { __builtin_prefetch(&slots[k & mask]); }

  // Fills the cells with every vertex without a NaN coordinate; cellOf is scratch of nVer+1 entries.
  bool build(const double *crd, int nVer, uint32_t *cellOf) {
    mask = tableSize(nVer) - 1;
    slots = zeroedArray<Slot>(mask + 1);
    end = zeroedArray<uint32_t>(static_cast<size_t>(nVer) + 2);
    members = rawArray<int>(static_cast<size_t>(nVer) + 1);
    if (!slots || !end || !members) return false;
    uint32_t cells = 0;
    uint64_t keys[BATCH];
    for (int first = 1; first <= nVer; first += BATCH) {
      const int last = std::min(nVer, first + BATCH - 1);
      for (int v = first; v <= last; v++) {
        keys[v - first] = keyOf(&crd[3 * static_cast<size_t>(v)]);
        prefetch(keys[v - first]);
      }
      for (int v = first; v <= last; v++) {
        if (hasNaN(&crd[3 * static_cast<size_t>(v)])) {
          cellOf[v] = 0;
          continue;
        }
        Slot &slot = slots[slotOf(keys[v - first])];
        if (!slot.id) slot = {static_cast<uint32_t>(keys[v - first] >> 32), ++cells};
        end[slot.id + 1]++;
        cellOf[v] = slot.id;
      }
    }
    // Counts to ends: end[id] is first the start of cell id, and reaches its end as its vertices are placed.
    for (uint32_t id = 2; id <= cells; id++) end[id] += end[id - 1];
    for (int v = 1; v <= nVer; v++)
      if (cellOf[v]) members[end[cellOf[v]]++] = v;
    return true;
  }
};

} // namespace

MergeSearchResult lum_MergeVerticesInGrid(const double *crd, int nVer, double dist, MergeMap &map) {
  Grid grid;
  double hi[3];
  for (int a = 0; a < 3; a++) {
    grid.lo[a] = HUGE_VAL;
    hi[a] = -HUGE_VAL;
  }
  for (int v = 1; v <= nVer; v++) {
    const double *p = &crd[3 * static_cast<size_t>(v)];
    if (hasNaN(p)) continue; // in no box, its own included
    if (!finite3(p)) return MergeSearchResult::Declined;
    for (int a = 0; a < 3; a++) {
      grid.lo[a] = std::min(grid.lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  double extent = 0;
  for (int a = 0; a < 3; a++)
    if (hi[a] >= grid.lo[a])
      extent = std::max(extent, hi[a] - grid.lo[a]);
    else
      grid.lo[a] = hi[a] = 0;
  if (!(extent <= WIDEST_EXTENT)) return MergeSearchResult::Declined;
  grid.h = 8 * dist;
  if (extent / grid.h > MOST_CELLS) grid.h = extent / MOST_CELLS;
  for (int a = 0; a < 3; a++) {
    grid.top[a] = static_cast<int64_t>((hi[a] - grid.lo[a]) / grid.h);
  }
  // new2old is written only as groups open, after the build: until then it holds each vertex's cell.
  if (!grid.build(crd, nVer, reinterpret_cast<uint32_t *>(map.new2old.get())))
    return MergeSearchResult::NoMemory;

  // The cells met by the box of half-side dist around p.
  struct Box {
    double m[3], M[3];
    int64_t from[3], to[3];
  };
  const auto boxOf = [&grid, dist](const double *p, Box &b) {
    for (int a = 0; a < 3; a++) {
      b.m[a] = p[a] - dist;
      b.M[a] = p[a] + dist;
      b.from[a] = grid.cellNumber(b.m[a], a);
      b.to[a] = grid.cellNumber(b.M[a], a);
    }
  };
  constexpr int AHEAD = 8; // vertices whose cells are fetched ahead of their query
  std::vector<int> list;
  MessageBlock messages;
  for (int i = 1; i <= nVer; i++) {
    if (i + AHEAD <= nVer && !map.old2new[i + AHEAD]) {
      const double *ahead = &crd[3 * static_cast<size_t>(i + AHEAD)];
      Box b;
      boxOf(ahead, b);
      if (b.to[0] - b.from[0] <= 1 && b.to[1] - b.from[1] <= 1 && b.to[2] - b.from[2] <= 1)
        for (int64_t x = b.from[0]; x <= b.to[0]; x++)
          for (int64_t y = b.from[1]; y <= b.to[1]; y++)
            for (int64_t z = b.from[2]; z <= b.to[2]; z++) grid.prefetch(Grid::key(x, y, z));
    }
    if (map.old2new[i]) continue; // merged into an earlier vertex
    const double *p = &crd[3 * static_cast<size_t>(i)];
    if (hasNaN(p)) {
      messages.noPoint(i);
      map.newVertex(i);
      continue;
    }
    Box b;
    boxOf(p, b);
    const double *m = b.m, *M = b.M;
    const int64_t *from = b.from, *to = b.to;
    int inBox = 0;
    list.clear();
    for (int64_t x = from[0]; x <= to[0]; x++)
      for (int64_t y = from[1]; y <= to[1]; y++)
        for (int64_t z = from[2]; z <= to[2]; z++) {
          const uint32_t id = grid.slots[grid.slotOf(Grid::key(x, y, z))].id;
          if (!id) continue;
          for (uint32_t k = grid.end[id - 1]; k < grid.end[id]; k++) {
            const int j = grid.members[k];
            const double *q = &crd[3 * static_cast<size_t>(j)];
            if (q[0] >= m[0] && q[0] <= M[0] && q[1] >= m[1] && q[1] <= M[1] && q[2] >= m[2] &&
                q[2] <= M[2]) {
              inBox++;
              if (j != i && !map.old2new[j]) list.push_back(j);
            }
          }
        }
    const int target = map.newVertex(i);
    if (inBox <= 1) continue;
    messages.pointsInBox(inBox - 1, i);
    std::sort(list.begin(), list.end());
    for (int j : list) {
      map.removed++;
      messages.merged(j, i, target);
      map.old2new[j] = target;
    }
  }
  return MergeSearchResult::Done;
}
