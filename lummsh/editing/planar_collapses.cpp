/*
 * Edits the connectivity and vertex arrays of a planar mesh in place: collapsing an edge, moving
 * or relocating a vertex, removing triangles or a vertex, and collecting the triangles around a
 * vertex. lum_CollapseEdge tests every triangle of the ball against the frame from PlanarFrameOf
 * before anything changes. Only then does it append the new vertex with lum_AddVertex and drop the
 * edge's triangles through lum_RemoveTriangles, which also compacts the triangle field records.
 * Vertices and triangles are numbered from 1 with slot 0 unused, so arrays are kept at count + 1
 * entries.
 */
#include "lummsh/editing/planar_edits.h"

#include "lummsh/editing/planar_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int *triangle(LumObject *obj, int t) {
  // Nodes of triangle t start at index 3 t, so the first three ints of Tri.nod belong to the
  // unused slot 0.
  return obj->Tri.nod + 3 * static_cast<int64_t>(t);
}

// Shrinks an array of the object to count + 1 entries of `size` bytes; a failed shrink keeps the block.
template <typename T> void shrink(T *&array, int count, int k) {
  // Keeps room for slot 0: count + 1 blocks of k elements, so 4 kept triangles keep 15 ints.
  if (T *smaller = lum_ReallocArray(array, (static_cast<size_t>(count) + 1) * k)) array = smaller;
}

} // namespace

int lum_CollapseEdge(LumObject *obj, int a, int b, double p) {
  return lum_GuardValue<int>("lum_CollapseEdge", 0, [&]() -> int {
    if (!IsVertex(obj, a) || !IsVertex(obj, b) || !obj->Tri.nod) return 0;
    std::vector<int> ball, edgeTriangles;
    // A triangle holding both a and b contains the edge and is removed; a triangle holding only
    // one of them belongs to the ball and is reshaped onto the new point.
    for (int t = 1; t <= obj->Tri.nbr; t++) {
      const int *n = triangle(obj, t);
      const bool hasA = IsIntInArray(a, 3, n), hasB = IsIntInArray(b, 3, n);
      if (hasA && hasB)
        edgeTriangles.push_back(t);
      else if (hasA || hasB)
        ball.push_back(t);
    }
    const double *A = VertexAt(obj, a), *B = VertexAt(obj, b);
    // M lies p percent of the way from A to B. With A = (0, 0, 0), B = (4, 0, 0) and p = 25, M =
    // (1, 0, 0); p = 0 or 100 lands on a or b.
    const double M[3] = {A[0] + (B[0] - A[0]) * p / 100, A[1] + (B[1] - A[1]) * p / 100,
                         A[2] + (B[2] - A[2]) * p / 100};
    // Every triangle of the ball keeps its orientation and does not degenerate, or nothing happens.
    const PlanarFrame frame = PlanarFrameOf(obj);
    // The check runs on every ball triangle before any array is touched, so a refusal leaves the
    // mesh unchanged.
    for (int t : ball) {
      const int *n = triangle(obj, t);
      const double *before[3], *after[3];
      for (int m = 0; m < 3; m++) {
        // A ball triangle with a node outside the vertex range refuses the collapse.
        if (!IsVertex(obj, n[m])) return 0;
        before[m] = VertexAt(obj, n[m]);
        after[m] = n[m] == a || n[m] == b ? M : before[m];
      }
      const int o = PlanarOrientation(frame, after[0], after[1], after[2]);
      // Zero means the reshaped triangle became a sliver; a sign different from before means it
      // folded over the new point.
      if (o == 0 || o != PlanarOrientation(frame, before[0], before[1], before[2])) return 0;
    }
    // The collapse point becomes a new vertex numbered after the last and takes a's reference; a
    // and b stay in the vertex arrays, but no triangle uses them afterwards.
    const int m = obj->Ver.nbr + 1;
    if (lum_AddVertex(obj, m, M[0], M[1], M[2], obj->Ver.ref[a]) != LUM_SUCCESS) return 0;
    // Removing from the highest number down keeps the numbers still to be removed valid, since
    // compaction only shifts triangles above a removed one.
    for (auto t = edgeTriangles.rbegin(); t != edgeTriangles.rend(); ++t) lum_RemoveTriangle(obj, *t);
    // Runs after removal, so only surviving triangles are rewired to m; the triangle pointer is
    // fetched anew each time because removal may have reallocated Tri.nod.
    for (int t = 1; t <= obj->Tri.nbr; t++) {
      int *n = triangle(obj, t);
      for (int k = 0; k < 3; k++)
        if (n[k] == a || n[k] == b) n[k] = m;
    }
    // Appends one interpolated value to each vertex field, matching the new vertex m.
    if (obj->Ver.sol) lum_InterpolateVertexSolutions(obj, a, b, p);
    lum_Printf("\n  With percentage %f %c, edge %d-%d has been successfully collapsed.\n", p, '%', a, b);
    return 1;
  });
}

int lum_MoveVertex(LumObject *obj, int v, double x, double y, double z) {
  if (!IsVertex(obj, v)) {
    lum_Printf("\nThe vertex you picked does not exist in the mesh.");
    return 0;
  }
  if (lum_IsCorner(obj, v)) {
    lum_Printf("\nThe vertex you picked is a corner. Change the coordinates.");
    return 0;
  }
  // The coordinates are overwritten without any orientation check; corners are the only vertices
  // refused.
  double *X = obj->crdVer + 3 * static_cast<int64_t>(v);
  X[0] = x, X[1] = y, X[2] = z;
  lum_Printf("\n  The vertex %d has been successfully moved to (%f, %f, %f).\n \n", v, x, y, z);
  return 1;
}

int lum_RelocateVertexToBallBarycentre(LumObject *obj, int v) {
  return lum_GuardValue<int>("lum_RelocateVertexToBallBarycentre", 0, [&]() -> int {
    if (!IsVertex(obj, v)) {
      lum_Printf("\nThe vertex you picked does not exist. Change the coordinates. \n");
      return 0;
    }
    if (lum_IsCorner(obj, v)) {
      lum_Printf("\nThe vertex you picked is a corner. Change the coordinates. \n");
      return 0;
    }
    int *list = nullptr;
    const int count = lum_GetVertexBall(obj, v, &list);
    const LumArrayPtr<int> ball(list); // freed on every way out, an exception included
    if (count == 0) {
      lum_Printf("\nThe ball of the vertex contains 0 triangles.");
      return 0;
    }
    double *X = obj->crdVer + 3 * static_cast<int64_t>(v);
    std::vector<int> ends;
    // Collects the far end of every edge in the edge list that touches v.
    for (int e = 1; obj->Edg.nod && e <= obj->Edg.nbr; e++) {
      const int *nod = obj->Edg.nod + 2 * static_cast<int64_t>(e);
      if (nod[0] == v || nod[1] == v) ends.push_back(nod[0] == v ? nod[1] : nod[0]);
    }
    // A vertex on exactly two listed edges goes to the midpoint of their far ends; any other count
    // falls back to the barycentre of the ball.
    if (ends.size() == 2 && IsVertex(obj, ends[0]) && IsVertex(obj, ends[1])) {
      const double *q1 = VertexAt(obj, ends[0]), *q2 = VertexAt(obj, ends[1]);
      for (int c = 0; c < 3; c++) X[c] = q1[c] + (q2[c] - q1[c]) * 0.5;
      lum_Printf("\n  Vertex %d has been successfully relocated between vertices %d and %d. \n \n", v,
                 ends[0], ends[1]);
      return 1;
    }
    lum_Printf("\n  There are %d triangles in the ball of vertex %d.", count, v);
    std::vector<int> ring;
    // Builds the ring of distinct neighbours: each vertex of a ball triangle other than v, counted
    // once however many triangles share it.
    for (int k = 0; k < count; k++)
      for (int m = 0; m < 3; m++) {
        const int w = triangle(obj, ball[k])[m];
        if (w != v && IsVertex(obj, w) && std::find(ring.begin(), ring.end(), w) == ring.end())
          ring.push_back(w);
      }
    double centre[3] = {X[0], X[1], X[2]};
    // An empty ring leaves centre at v's own position, so v does not move.
    if (!ring.empty()) lum_GetVerticesBarycentre(obj, static_cast<int>(ring.size()), ring.data(), centre);
    X[0] = centre[0], X[1] = centre[1], X[2] = centre[2];
    lum_Printf("\n  Coordinates of the barycentre are : %f %f %f", centre[0], centre[1], centre[2]);
    lum_Printf("\n  Vertex %d has been successfully relocated to the barycentre of the ball. \n \n", v);
    return 1;
  });
}

int lum_RemoveTriangle(LumObject *obj, int t) {
  return lum_RemoveTriangles(obj, 1, &t);
}

int lum_RemoveTriangles(LumObject *obj, int count, const int *list) {
  return lum_GuardValue<int>("lum_RemoveTriangles", 0, [&]() -> int {
    if (!obj || !obj->Tri.nod || count <= 0 || !list) return 0;
    const int n = obj->Tri.nbr;
    // Mask indexed by triangle number with slot 0 unused; list entries outside 1..n never mark
    // anything.
    std::vector<char> drop(static_cast<size_t>(n) + 1, 0);
    for (int k = 0; k < count; k++)
      if (list[k] >= 1 && list[k] <= n) drop[list[k]] = 1;
    // One pass: every kept triangle moves down once, whatever the number removed.
    int kept = 0;
    // With n = 5 and triangles 2 and 4 dropped: t = 1 stays, t = 3 moves to 2, t = 5 moves to 3,
    // and kept ends at 3.
    for (int t = 1; t <= n; t++) {
      if (drop[t]) continue;
      if (++kept == t) continue;
      memcpy(triangle(obj, kept), triangle(obj, t), 3 * sizeof(int));
      if (obj->Tri.ref) obj->Tri.ref[kept] = obj->Tri.ref[t];
      if (obj->Tri.val) obj->Tri.val[kept] = obj->Tri.val[t];
    }
    // Nothing was marked, so the arrays and field records are left untouched.
    if (kept == n) return 0;
    RemoveEntityValues(obj->Tri.sol, drop);
    RemoveEntityValues(obj->Tri.jac, drop);
    // Tri.max follows the count, so the arrays shrink to exactly kept + 1 slots.
    obj->Tri.nbr = obj->Tri.max = kept;
    shrink(obj->Tri.nod, kept, 3);
    if (obj->Tri.ref) shrink(obj->Tri.ref, kept, 1);
    return 0;
  });
}

int lum_RemoveVertex(LumObject *obj, int v) {
  if (!IsVertex(obj, v)) return 0;
  const int n = obj->Ver.nbr;
  // Shifts vertices v + 1..n down one slot. Triangle nodes keep their numbers, so a node above v
  // now names the vertex after it, and a node equal to n names no vertex.
  memmove(obj->crdVer + 3 * static_cast<int64_t>(v), obj->crdVer + 3 * static_cast<int64_t>(v + 1),
          static_cast<size_t>(n - v) * 3 * sizeof(double));
  if (obj->Ver.ref) memmove(obj->Ver.ref + v, obj->Ver.ref + v + 1, static_cast<size_t>(n - v) * sizeof(int));
  obj->Ver.nbr = obj->Ver.max = n - 1;
  shrink(obj->crdVer, n - 1, 3);
  if (obj->Ver.ref) shrink(obj->Ver.ref, n - 1, 1);
  return 0;
}

int lum_GetVertexBall(LumObject *obj, int v, int **list) {
  return lum_GuardValue<int>("lum_GetVertexBall", 0, [&]() -> int {
    if (!list) return 0;
    *list = nullptr;
    if (!obj || !obj->Tri.nod) return 0;
    std::vector<int> ball;
    for (int t = 1; t <= obj->Tri.nbr; t++)
      if (IsIntInArray(v, 3, triangle(obj, t))) ball.push_back(t);
    *list = lum_NewRawArray<int>(ball.size() + 1);
    // The array has ball.size() + 1 slots, so it is non-empty even for an empty ball and the
    // caller frees it then too; a failed allocation returns 0 with *list null.
    if (!*list) return 0;
    std::copy(ball.begin(), ball.end(), *list);
    // The numbers are increasing because the triangles are scanned in order.
    return static_cast<int>(ball.size());
  });
}

void lum_GetVerticesBarycentre(LumObject *obj, int n, const int *list, double out[3]) {
  double sum[3] = {0, 0, 0};
  for (int k = 0; k < n; k++)
    for (int c = 0; c < 3; c++) sum[c] += VertexAt(obj, list[k])[c];
  // An empty list yields the origin rather than dividing by zero.
  for (int c = 0; c < 3; c++) out[c] = n > 0 ? sum[c] / n : 0;
}

void SortIntArray(int *a, int n) {
  // Bubble sort into increasing order; a pass with no exchange ends it, so an already sorted array
  // costs one pass.
  for (int last = n - 1; last > 0; last--) {
    bool exchanged = false;
    for (int i = 0; i < last; i++)
      if (a[i] > a[i + 1]) {
        std::swap(a[i], a[i + 1]);
        exchanged = true;
      }
    if (!exchanged) break;
  }
}
