/*
 * Loads the boundary-polygon, inner-polygon and polyhedron tables of a mesh file and hands out
 * single items from them. RmfNewPolygonTables sizes the arrays from the keywords' line counts. The
 * Read functions fill the arrays, narrowing wide integers to int, then check that headers point
 * into their lists and that entries stay in range. The Get functions copy one item out and check
 * it again. RmfTessellatePolygon fans a polygon into triangles, and RmfNumberingQuality scores a
 * numbering by how often a small cache hits. Tables are created, read, queried, and then freed
 * with RmfFreePolygonTables.
 */
#include "lummsh/rmf/rmf_polygons.h"

#include "lummsh/core/core.h"
#include "lummsh/rmf/rmf_file.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

// Header i keeps its first entry at index 2i. A first of m + 1 is allowed for an empty last item,
// and firsts must not decrease. For example, firsts 1, 4, 4 over m = 6 give items of 3, 0 and 3
// entries.
bool headersFit(int n, const int *headers, int m) {
  for (int i = 1; i <= n; i++) {
    int first = headers[2 * i];
    if (first < 1 || first > m + 1) return false;
    if (i < n && headers[2 * i + 2] < first) return false;
  }
  return true;
}

bool entriesWithin(int m, const int *entries, int low, int high, bool signedEntries) {
  for (int e = 1; e <= m; e++) {
    int value = entries[e];
    // Signed entries are compared by magnitude. INT_MIN has no magnitude in int, so it stays
    // negative and fails any low of 1.
    if (signedEntries && value < 0 && value != INT_MIN) value = -value;
    if (value < low || value > high) return false;
  }
  return true;
}

// Integers are read whole (64 bits in version-4 and ASCII files) and must fit in 32 bits before they are
// narrowed: an entry 2^32 + 1 is refused, not read as 1.
bool readNarrowed(RmfPolygonTables *t, int code, int lines, int width, int *out) {
  // A count of zero or less skips the wide buffer and passes the int types straight through.
  if (lines <= 0)
    return width == 2 ? RmfReadBlock(t->file, code, 1, lines, 0, nullptr, nullptr, RmfIntVec, 2, out, out)
                      : RmfReadBlock(t->file, code, 1, lines, 0, nullptr, nullptr, RmfInt, out, out);
  const size_t count = static_cast<size_t>(lines) * width;
  int64_t *wide = lum_NewRawArray<int64_t>(count);
  if (!wide) return false;
  // The block read takes pointers to the first and last elements; the last line of a width-2 block
  // starts at count - 2.
  bool ok = width == 2 ? RmfReadBlock(t->file, code, 1, lines, 0, nullptr, nullptr, RmfLongVec, 2, &wide[0],
                                      &wide[count - 2])
                       : RmfReadBlock(t->file, code, 1, lines, 0, nullptr, nullptr, RmfLong, &wide[0],
                                      &wide[count - 1]);
  for (size_t i = 0; ok && i < count; i++) {
    // The loop stops at the first value outside int, and the read fails.
    ok = wide[i] >= INT_MIN && wide[i] <= INT_MAX;
    out[i] = static_cast<int>(wide[i]);
  }
  free(wide);
  return ok;
}

bool readHeaders(RmfPolygonTables *t, int code, int n, int *headers) {
  // Headers fill from index 2, leaving slots 0 and 1 unused so that item i sits at 2i. failedCode
  // records which block failed.
  if (readNarrowed(t, code, n, 2, n > 0 ? &headers[2] : headers)) return true;
  t->failedCode = code;
  return false;
}

bool readList(RmfPolygonTables *t, int code, int m, int *list) {
  if (readNarrowed(t, code, m, 1, m > 0 ? &list[1] : list)) return true;
  t->failedCode = code;
  return false;
}

// Entries of item i (1..n) of headers H over a list L of m entries; reversed for a negative i when allowed.
int copyItem(const char *what, int i, bool reversible, int n, const int *H, int m, const int *L, int *out) {
  bool reverse = reversible && i < 0;
  // INT_MIN has no positive int, so it becomes 0 and is refused below.
  if (reverse) i = i == INT_MIN ? 0 : -i;
  if (!H || !L || i < 1 || i > n) return 0;
  int first = H[2 * i];
  // Example: firsts 1 and 4 with m = 6 make item 1 run over entries 1..3 and item 2, the last,
  // over 4..6.
  int last = i == n ? m : H[2 * i + 2] - 1;
  // last == first - 1 is let through as an empty item of count 0.
  if (first < 1 || last > m || last < first - 1) {
    lum_Printf("  %%%% Warning: %s %d refers to entries %d to %d of a list of %d, skipped\n", what, i, first,
               last, m);
    return 0;
  }
  int count = last - first + 1;
  // A longer item is cut to its first RMF_MAX_POLYGON_ENTRIES entries. A reversed item keeps those
  // same entries, read backward from the new last.
  if (count > RMF_MAX_POLYGON_ENTRIES) {
    count = RMF_MAX_POLYGON_ENTRIES;
    last = first + count - 1;
  }
  for (int k = 0; k < count; k++) out[k] = reverse ? L[last - k] : L[first + k];
  return count;
}

void freeBoundary(RmfPolygonTables *t) {
  free(t->BndHdr);
  free(t->BndVer);
  t->BndHdr = t->BndVer = nullptr;
}

void freeInner(RmfPolygonTables *t) {
  free(t->InrHdr);
  free(t->InrVer);
  free(t->VolHdr);
  free(t->VolFac);
  t->InrHdr = t->InrVer = t->VolHdr = t->VolFac = nullptr;
}

int countOf(int64_t file, int code) {
  int64_t count = RmfGetKeywordLines(file, code);
  // Counts are kept below INT_MAX / 2 - 1 so that 2 * count + 2 header slots fit in int. Any other
  // count, including a non-positive one, counts as 0.
  return count > 0 && count < INT_MAX / 2 - 1 ? static_cast<int>(count) : 0;
}

} // namespace

RmfPolygonTables *RmfNewPolygonTables(int64_t file) {
  if (!file) return nullptr;
  int counts[6];
  // The six keywords are taken as consecutive codes: boundary headers and vertices, inner headers
  // and vertices, then polyhedra headers and faces.
  for (int k = 0; k < 6; k++) counts[k] = countOf(file, RmfBoundaryPolygonHeaders + k);
  // A part is loaded only when every one of its tables has lines.
  bool boundary = counts[0] && counts[1];
  bool inner = counts[2] && counts[3] && counts[4] && counts[5];
  if (!boundary && !inner) return nullptr;
  auto *t = lum_NewRecord<RmfPolygonTables>();
  if (!t) return nullptr;
  t->file = file;
  int64_t vertices = RmfGetKeywordLines(file, RmfVertices);
  // A vertex count outside 1..INT_MAX leaves NmbVer at 0, and then every vertex entry fails the
  // range check.
  t->NmbVer = vertices > 0 && vertices <= INT_MAX ? static_cast<int>(vertices) : 0;
  bool ok = true;
  if (boundary) {
    t->NmbBndHdr = counts[0];
    t->NmbBndVer = counts[1];
    t->BndHdr = lum_NewArray<int>(2 * int64_t(counts[0]) + 2);
    t->BndVer = lum_NewArray<int>(int64_t(counts[1]) + 1);
    ok = t->BndHdr && t->BndVer;
  }
  if (inner && ok) {
    t->NmbInrHdr = counts[2];
    t->NmbInrVer = counts[3];
    t->NmbVolHdr = counts[4];
    t->NmbVolFac = counts[5];
    t->InrHdr = lum_NewArray<int>(2 * int64_t(counts[2]) + 2);
    t->InrVer = lum_NewArray<int>(int64_t(counts[3]) + 1);
    t->VolHdr = lum_NewArray<int>(2 * int64_t(counts[4]) + 2);
    t->VolFac = lum_NewArray<int>(int64_t(counts[5]) + 1);
    ok = t->InrHdr && t->InrVer && t->VolHdr && t->VolFac;
  }
  if (!ok) {
    RmfFreePolygonTables(t);
    return nullptr;
  }
  return t;
}

int RmfReadBoundaryPolygons(RmfPolygonTables *t) {
  if (!t || !t->BndHdr || !t->BndVer) return 0;
  // The reads run before the checks, and && stops at the first failure.
  return readHeaders(t, RmfBoundaryPolygonHeaders, t->NmbBndHdr, t->BndHdr) &&
         readList(t, RmfBoundaryPolygonVertices, t->NmbBndVer, t->BndVer) &&
         headersFit(t->NmbBndHdr, t->BndHdr, t->NmbBndVer) &&
         entriesWithin(t->NmbBndVer, t->BndVer, 1, t->NmbVer, false);
}

int RmfReadInnerPolygons(RmfPolygonTables *t) {
  if (!t || !t->InrHdr || !t->InrVer || !t->VolHdr || !t->VolFac) return 0;
  // Faces are signed inner-polygon numbers, so they are bounded by the inner-header count rather
  // than by the vertex count.
  return readHeaders(t, RmfInnerPolygonHeaders, t->NmbInrHdr, t->InrHdr) &&
         readList(t, RmfInnerPolygonVertices, t->NmbInrVer, t->InrVer) &&
         readHeaders(t, RmfPolyhedraHeaders, t->NmbVolHdr, t->VolHdr) &&
         readList(t, RmfPolyhedraFaces, t->NmbVolFac, t->VolFac) &&
         headersFit(t->NmbInrHdr, t->InrHdr, t->NmbInrVer) &&
         entriesWithin(t->NmbInrVer, t->InrVer, 1, t->NmbVer, false) &&
         headersFit(t->NmbVolHdr, t->VolHdr, t->NmbVolFac) &&
         entriesWithin(t->NmbVolFac, t->VolFac, 1, t->NmbInrHdr, true);
}

void RmfFreePolygonTables(RmfPolygonTables *t) {
  if (!t) return;
  freeBoundary(t);
  freeInner(t);
  free(t);
}

int RmfGetBoundaryPolygon(RmfPolygonTables *t, int i, int *out) {
  if (!t || !out) return 0;
  return copyItem("boundary polygon", i, false, t->NmbBndHdr, t->BndHdr, t->NmbBndVer, t->BndVer, out);
}

int RmfGetInnerPolygon(RmfPolygonTables *t, int i, int *out) {
  if (!t || !out) return 0;
  return copyItem("inner polygon", i, true, t->NmbInrHdr, t->InrHdr, t->NmbInrVer, t->InrVer, out);
}

int RmfGetPolyhedronFaces(RmfPolygonTables *t, int i, int *out) {
  if (!t || !out) return 0;
  return copyItem("polyhedron", i, false, t->NmbVolHdr, t->VolHdr, t->NmbVolFac, t->VolFac, out);
}

int RmfTessellatePolygon(RmfPolygonTables *t, int mode, int i, int *triangles, int *edgeFlags) {
  // The buffer holds the accessor's maximum number of entries, so at most 254 triangles come out.
  int vertices[RMF_MAX_POLYGON_ENTRIES];
  int n;
  if (mode == 1) {
    n = RmfGetBoundaryPolygon(t, i, vertices);
  } else if (mode == 2) {
    n = RmfGetInnerPolygon(t, i, vertices);
  } else {
    lum_Printf("  Warning in RmfTessellatePolygon: unknown mode %d \n", mode);
    return 0;
  }
  if (n < 3) return 0;
  // Example: a pentagon P1..P5 gives (P1,P2,P3), (P1,P3,P4) and (P1,P4,P5). The edge opposite slot
  // 0 joins consecutive vertices and is always a polygon edge. The edge opposite slot 1 is one
  // only in the last triangle, and the edge opposite slot 2 only in the first.
  for (int k = 0; k < n - 2; k++) {
    triangles[3 * k] = vertices[0];
    triangles[3 * k + 1] = vertices[k + 1];
    triangles[3 * k + 2] = vertices[k + 2];
    edgeFlags[3 * k] = 1;
    edgeFlags[3 * k + 1] = k == n - 3 ? 1 : 0;
    edgeFlags[3 * k + 2] = k == 0 ? 1 : 0;
  }
  return n - 2;
}

float RmfNumberingQuality(int count, int nodes, const int *firstElement, const int *lastElement) {
  if (count <= 0 || nodes <= 0 || !firstElement || !lastElement || firstElement > lastElement) return 0;
  // Elements are taken as evenly spaced between the two pointers, with the stride in ints. For
  // example, 10 elements spaced 4 apart give 36 / 9 = 4. A single element gives a stride of 0.
  int64_t stride = count > 1 ? (lastElement - firstElement) / (count - 1) : 0;
  int cache[256] = {};
  int64_t hits = 0;
  for (int64_t e = 0; e < count; e++) {
    const int *element = firstElement + e * stride;
    for (int k = 0; k < nodes; k++) {
      int v = element[k];
      // This is a direct-mapped cache on the low 8 bits of a number: it hits when the slot already
      // holds the number, and otherwise the number replaces it. Because the slots start at 0, a
      // node numbered 0 hits the first time it is met.
      int &entry = cache[v & 255];
      if (entry == v)
        hits++;
      else
        entry = v;
    }
  }
  // The result is the hits over all count * nodes references, as a percentage.
  return static_cast<float>(static_cast<double>(hits) * 100.0 / (static_cast<double>(count) * nodes));
}
