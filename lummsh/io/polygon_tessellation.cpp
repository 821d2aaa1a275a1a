/*
 * Triangulates the polygons of the polygon tables. For one polygon, tessellate checks its vertex
 * numbers, drops vertices that coincide with one kept before, and takes the normalized fan sum as
 * its normal. It then tries, in order, the fan from the first kept vertex, fans starting just
 * after a single inverted triangle, ear clipping, and last the fan from the first vertex without
 * checks. lum_CreateTessellationPolygons calls tessellate twice per polygon, first to count the
 * triangles and size its arrays, then to fill them.
 */
#include "lummsh/io/polygon_tessellation.h"

#include "lummsh/core/core.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator*(double s, Vec a) {
  return {s * a.x, s * a.y, s * a.z};
}
double dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(Vec a) {
  return std::sqrt(dot(a, a));
}

// These are absolute tolerances, not scaled by the polygon's size. COINCIDENT is the distance
// under which vertices merge, DEGENERATE the cross length under which a triangle has no area, FLAT
// the normal-sum length under which there is no usable normal, and INVERTED the cosine below which
// a triangle faces against the normal.
constexpr double COINCIDENT = 1e-14, DEGENERATE = 1e-14, FLAT = 1e-8, INVERTED = -1e-8;

Vec vertex(const double *crdVer, int v) {
  return {crdVer[3 * v], crdVer[3 * v + 1], crdVer[3 * v + 2]};
}

// Sum of the fan's cross products of a closed list; unit when long enough, else as it is.
Vec polygonNormal(const std::vector<Vec> &points, bool *flat = nullptr) {
  Vec sum;
  for (size_t k = 1; k + 1 < points.size(); k++)
    sum = sum + cross(points[k] - points[0], points[k + 1] - points[0]);
  // The fan sum is twice the vector area. For the unit square (0,0,0) (1,0,0) (1,1,0) (0,1,0),
  // each cross product is (0,0,1), so the sum is (0,0,2), its length 2 and the normal (0,0,1).
  double length = norm(sum);
  if (flat) *flat = length <= FLAT;
  return length > FLAT ? (1.0 / length) * sum : sum;
}

// Writes triangle i at 3i of both caller-owned arrays, which must have room for every triangle
// added; the flag at position j belongs to the edge opposite vertex j.
struct Output {
  int *triangles, *flags;
  int count = 0;
  void add(int a, int b, int c, int fa, int fb, int fc) {
    int *t = triangles + 3 * count, *f = flags + 3 * count;
    t[0] = a, t[1] = b, t[2] = c, f[0] = fa, f[1] = fb, f[2] = fc;
    count++;
  }
};

// The fan from position `start` of the kept polygon: true, and written, when no triangle is degenerate or
// inverted; otherwise `inverted` receives the inverted triangles.
bool tryFan(const std::vector<Vec> &points, const std::vector<int> &numbers, size_t start, Vec normal,
            std::vector<size_t> *inverted, Output *out) {
  size_t m = points.size();
  bool valid = true;
  inverted->clear();
  // Triangle k has the vertices start, start+k+1 and start+k+2 (modulo m). A degenerate triangle
  // fails the fan without being listed, so inverted holds only the triangles facing against the
  // normal.
  for (size_t k = 0; k + 2 < m; k++) {
    Vec a = points[start], b = points[(start + k + 1) % m], c = points[(start + k + 2) % m];
    Vec n = cross(b - a, c - a);
    double length = norm(n);
    if (length <= DEGENERATE) {
      valid = false;
      continue;
    }
    if (dot((1.0 / length) * n, normal) < INVERTED) {
      valid = false;
      inverted->push_back(k);
    }
  }
  // Nothing is written unless every triangle passed. Flag 0 is always 1, flag 1 only on the last
  // triangle, whose far edge closes back to start, and flag 2 only on the first. A square gives
  // flags 1 0 1 and 1 1 0.
  if (!valid) return false;
  for (size_t k = 0; k + 2 < m; k++)
    out->add(numbers[start], numbers[(start + k + 1) % m], numbers[(start + k + 2) % m], 1,
             k + 3 == m ? 1 : 0, k == 0 ? 1 : 0);
  return true;
}

bool earClip(const std::vector<Vec> &points, const std::vector<int> &numbers, Vec normal, Output *out) {
  int m = static_cast<int>(points.size());
  std::vector<Vec> projected(points.size());
  // The containment test uses points projected onto the plane normal to `normal`, while the ear's
  // own orientation is tested on the unprojected points.
  for (size_t k = 0; k < points.size(); k++) projected[k] = points[k] - dot(points[k], normal) * normal;
  // Two original positions are neighbours when they differ by 1, or by m - 1 for the closing pair.
  auto edge = [m](int a, int b) { return std::abs(a - b) == 1 || std::abs(a - b) == m - 1 ? 1 : 0; };
  auto emit = [&](int p, int u, int w) {
    out->add(numbers[p], numbers[u], numbers[w], edge(u, w), edge(w, p), edge(p, u));
  };
  std::vector<int> remaining(points.size());
  for (int k = 0; k < m; k++) remaining[k] = k;
  while (remaining.size() > 3) {
    bool found = false;
    // An ear is three consecutive entries of remaining, with the middle one as its tip. The first
    // and last entries are therefore never tips, and only the tip is removed.
    for (size_t i = 1; i + 1 < remaining.size() && !found; i++) {
      int p = remaining[i - 1], u = remaining[i], w = remaining[i + 1];
      Vec n = cross(points[u] - points[p], points[w] - points[p]);
      double length = norm(n);
      if (length <= DEGENERATE || dot((1.0 / length) * n, normal) <= INVERTED) continue;
      bool empty = true;
      for (int q : remaining) {
        if (q == p || q == u || q == w) continue;
        Vec P = projected[q];
        // Another vertex q blocks the ear when all three signed areas exceed INVERTED, so a point
        // on an edge counts as inside.
        if (dot(cross(projected[p] - P, projected[u] - P), normal) > INVERTED &&
            dot(cross(projected[u] - P, projected[w] - P), normal) > INVERTED &&
            dot(cross(projected[w] - P, projected[p] - P), normal) > INVERTED) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      emit(p, u, w);
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
    }
    if (!found) return false; // not simple in the plane
  }
  emit(remaining[0], remaining[1], remaining[2]);
  return true;
}

// Fetches a polygon's vertex numbers; 0 and a message when one names no vertex.
int fetch(RmfPolygonTables *tables, int mode, int index, int *numbers, bool quiet) {
  // Mode 1 reads a boundary polygon and any other mode an inner one. A single vertex number
  // outside 1..NmbVer makes the whole polygon yield 0.
  int n =
      mode == 1 ? RmfGetBoundaryPolygon(tables, index, numbers) : RmfGetInnerPolygon(tables, index, numbers);
  for (int k = 0; k < n; k++)
    if (numbers[k] < 1 || numbers[k] > tables->NmbVer) {
      if (!quiet)
        lum_Printf("  %%%% Warning: polygon %d has vertex %d outside 1..%d, skipped\n", index, numbers[k],
                   tables->NmbVer);
      return 0;
    }
  return n;
}

int tessellate(RmfPolygonTables *tables, const double *crdVer, int mode, int index, int *triangles,
               int *flags, bool quiet) {
  if (mode != 1 && mode != 2) {
    lum_Printf("  Warning in lum_TessellatePolygon: unknown mode %d \n", mode);
    return 0;
  }
  int fetched[RMF_MAX_POLYGON_ENTRIES];
  int n = fetch(tables, mode, index, fetched, quiet);
  if (n < 3 || !crdVer) return 0;
  // Keep each vertex that coincides with none kept before it.
  std::vector<Vec> points;
  std::vector<int> numbers;
  for (int k = 0; k < n; k++) {
    Vec x = vertex(crdVer, fetched[k]);
    bool repeated = false;
    // Each vertex is compared with every kept vertex, not only its neighbour; the first vertex
    // number of a coinciding group is the one kept.
    for (const Vec &kept : points) repeated = repeated || norm(x - kept) < COINCIDENT;
    if (repeated) continue;
    points.push_back(x);
    numbers.push_back(fetched[k]);
  }
  size_t m = points.size();
  if (m < 3) return 0;
  Vec normal = polygonNormal(points);
  Output out{triangles, flags};
  std::vector<size_t> inverted;
  if (tryFan(points, numbers, 0, normal, &inverted, &out)) return out.count;
  // Inverted triangle k of the first fan has the vertices 0, k+1 and k+2, so the retries start at
  // position k+1, then k+2. For k = 2, that is positions 3 and 4.
  if (inverted.size() == 1) {
    for (size_t shift : {size_t(1), size_t(2)}) {
      size_t start = (inverted[0] + shift) % m;
      std::vector<Vec> rotated;
      for (size_t k = 0; k < m; k++) rotated.push_back(points[(start + k) % m]);
      bool flat = false;
      Vec turned = polygonNormal(rotated, &flat);
      Vec fanNormal = flat ? normal : turned;
      std::vector<size_t> again;
      if (tryFan(points, numbers, start, fanNormal, &again, &out)) return out.count;
    }
  }
  if (earClip(points, numbers, normal, &out)) return out.count;
  // Not simple in its plane: the fan from the first vertex, as it stands.
  out.count = 0;
  for (size_t k = 0; k + 2 < m; k++)
    out.add(numbers[0], numbers[k + 1], numbers[k + 2], 1, k + 3 == m ? 1 : 0, k == 0 ? 1 : 0);
  return out.count;
}

} // namespace

int lum_TessellatePolygon(RmfPolygonTables *tables, const double *crdVer, int mode, int index, int *triangles,
                          int *boundaryFlags) {
  if (!tables || !triangles || !boundaryFlags) return 0;
  return tessellate(tables, crdVer, mode, index, triangles, boundaryFlags, false);
}

int lum_CreateTessellationPolygons(RmfPolygonTables *tables, int mode, const double *crdVer,
                                   int *nbrTriangles, int **triangles, double **trianglePoints,
                                   int **boundaryFlags, int **origins, double **normals, int nbrSelected,
                                   const int *selection, const int *polyhedra) {
  if (!tables) return 0;
  if (mode != 1 && mode != 2) {
    if (nbrTriangles) *nbrTriangles = 0;
    lum_Printf("  Error in lum_CreateTessellationPolygons: unknown mode %d \n", mode);
    return 0;
  }
  // With no selection, or a count of 0 or less, every polygon of the mode's kind is taken and p is
  // the polygon index itself; otherwise the index is selection[p - 1].
  bool all = !selection || nbrSelected <= 0;
  int taken = all ? (mode == 1 ? tables->NmbBndHdr : tables->NmbInrHdr) : nbrSelected;
  auto polygonAt = [&](int p) { return all ? p : selection[p - 1]; };
  // The polyhedron of the p-th polygon, 0 (with a message on the first pass) when there is none.
  auto polyhedronAt = [&](int p, bool quiet) {
    int h = polyhedra ? polyhedra[p - 1] : 0;
    if (h < 1 || h > tables->NmbVolHdr) {
      if (!quiet)
        lum_Printf("Problem in lum_CreateTessellationPolygons: iPolyhedron %d > pol->NmbVolHdr %d\n", h,
                   tables->NmbVolHdr);
      return 0;
    }
    return h;
  };
  int local[3 * (RMF_MAX_POLYGON_ENTRIES - 2)], localFlags[3 * (RMF_MAX_POLYGON_ENTRIES - 2)];
  int total = 0;
  // The first pass only counts, and it gives the messages for skipped polygons; the second pass
  // repeats the same calls in silence.
  for (int p = 1; p <= taken; p++) {
    if (mode == 2 && !polyhedronAt(p, false)) continue;
    total += tessellate(tables, crdVer, mode, polygonAt(p), local, localFlags, false);
  }
  lum_Printf("\n  Triangles for Tessellation:  %12d \n", total);
  // Room is made for one triangle more than counted. The normals need taken+1 slots because they
  // are indexed by the 1-based position p.
  size_t slots = 3 * (static_cast<size_t>(total) + 1);
  int *tri = lum_NewArray<int>(slots);
  double *points = lum_NewArray<double>(3 * slots);
  int *flags = lum_NewArray<int>(slots);
  int *origin = lum_NewArray<int>(slots);
  double *polygonNormals = lum_NewArray<double>(3 * (static_cast<size_t>(taken) + 1));
  int count = 0;
  if (tri && points && flags && origin && polygonNormals) {
    for (int p = 1; p <= taken; p++) {
      int h = mode == 2 ? polyhedronAt(p, true) : 0;
      if (mode == 2 && !h) continue;
      int index = polygonAt(p);
      int made = tessellate(tables, crdVer, mode, index, local, localFlags, true);
      // Stopping at total keeps the second pass inside the arrays sized by the first.
      for (int t = 0; t < made && count < total; t++, count++) {
        for (int j = 0; j < 3; j++) {
          int v = local[3 * t + j];
          tri[3 * count + j] = v;
          flags[3 * count + j] = localFlags[3 * t + j];
          for (int c = 0; c < 3; c++) points[9 * count + 3 * j + c] = crdVer[3 * v + c];
        }
        int *o = origin + 3 * count;
        if (mode == 1) {
          o[0] = o[1] = index;
          // In mode 1 the origins are the polygon index twice, then entry 2*index+1 of BndHdr (0
          // when index is outside 1..NmbBndHdr). In mode 2 they are p, h and entry 2h+1 of VolHdr.
          o[2] = index >= 1 && index <= tables->NmbBndHdr ? tables->BndHdr[2 * index + 1] : 0;
        } else {
          o[0] = p;
          o[1] = h;
          o[2] = tables->VolHdr[2 * h + 1];
        }
      }
      int fetched[RMF_MAX_POLYGON_ENTRIES];
      int n = fetch(tables, mode, index, fetched, true);
      std::vector<Vec> listed;
      for (int k = 0; k < n && crdVer; k++) listed.push_back(vertex(crdVer, fetched[k]));
      // Every listed vertex is used here, coinciding ones included; the normal is zero with fewer
      // than three vertices or no coordinates.
      Vec normal = listed.size() >= 3 ? polygonNormal(listed) : Vec();
      polygonNormals[3 * p] = normal.x;
      polygonNormals[3 * p + 1] = normal.y;
      polygonNormals[3 * p + 2] = normal.z;
    }
    if (count != total)
      lum_Printf("  Warning: In tessellation, number of triangles are different %d and %d \n", count, total);
  }
  if (nbrTriangles) *nbrTriangles = count;
  // Each array goes to the caller through target, or is released with free when the caller passed
  // no place for it.
  auto hand = [](auto **target, auto *array) {
    if (target)
      *target = array;
    else
      free(array);
  };
  hand(triangles, tri);
  hand(trianglePoints, points);
  hand(boundaryFlags, flags);
  hand(origins, origin);
  hand(normals, polygonNormals);
  return 0;
}
