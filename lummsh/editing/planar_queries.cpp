/*
 * Answers topology and geometry queries on the triangle, edge and corner arrays, and performs edge
 * swaps, vertex appends, vertex field interpolation and edge splits. A split takes the count and
 * triangle numbers that lum_FindEdgeTriangles produces. It grows every array and field record
 * before changing anything, then appends the split vertex through lum_AddVertex and
 * lum_InterpolateVertexSolutions. Swaps and degeneracy tests go through PlanarOrientation in the
 * frame from PlanarFrameOf.
 */
#include "lummsh/editing/planar_edits.h"

#include "lummsh/editing/planar_geometry.h"

#include <cstdlib>
#include <cstring>

namespace {

int *triangle(LumObject *obj, int t) {
  return obj->Tri.nod + 3 * static_cast<int64_t>(t);
}

bool isTriangle(LumObject *obj, int t) {
  // Also requires a reference array, so lum_SwapEdge, lum_SplitEdge and lum_IsTriangleVertex
  // reject every triangle of a mesh without triangle references.
  return obj->Tri.nod && obj->Tri.ref && t >= 1 && t <= obj->Tri.nbr;
}

bool hasEdge(const int *tri, int a, int b) {
  int n = 0;
  // Counts the nodes equal to a or b; two or more means the triangle holds the edge.
  for (int m = 0; m < 3; m++) n += tri[m] == a || tri[m] == b;
  return n >= 2;
}

// Grows an int array of the object to `count` + 1 entries of `k` ints; false without memory.
bool growInts(int *&array, int count, int k) {
  int *grown = lum_ReallocArray(array, (static_cast<size_t>(count) + 1) * k);
  if (!grown) return false;
  array = grown;
  return true;
}

} // namespace

int lum_IsCorner(LumObject *obj, int v) {
  // Corners are a list of vertex numbers starting at slot 1, searched linearly.
  for (int c = 1; obj && obj->Cor.nod && c <= obj->Cor.nbr; c++)
    if (obj->Cor.nod[c] == v) return 1;
  return 0;
}

int lum_CountEdges(LumObject *obj, int a, int b) {
  int n = 0;
  for (int e = 1; obj && obj->Edg.nod && e <= obj->Edg.nbr; e++) {
    const int *nod = obj->Edg.nod + 2 * static_cast<int64_t>(e);
    // Edges are matched in either direction, so both (a, b) and (b, a) count.
    n += (nod[0] == a && nod[1] == b) || (nod[0] == b && nod[1] == a);
  }
  return n;
}

int lum_FindEdgeTriangles(LumObject *obj, int a, int b, int *count, int tris[2]) {
  if (!obj || !count || !tris || !obj->Tri.nod) return 0;
  int found = 0;
  for (int t = 1; t <= obj->Tri.nbr; t++) {
    if (!hasEdge(triangle(obj, t), a, b)) continue;
    // tris[1] is reset on the first hit and overwritten by each later one, so it ends as the last
    // triangle found; with no hit, tris is left untouched.
    if (found == 0)
      tris[0] = t, tris[1] = 0;
    else
      tris[1] = t;
    // found is added to *count rather than stored in it, so the caller must zero *count first.
    found++;
  }
  *count += found;
  return 0;
}

int lum_IsTriangleNonDegenerate(LumObject *obj, int i, int j, int k) {
  if (!IsVertex(obj, i) || !IsVertex(obj, j) || !IsVertex(obj, k)) return 0;
  return PlanarOrientation(PlanarFrameOf(obj), VertexAt(obj, i), VertexAt(obj, j), VertexAt(obj, k)) != 0;
}

int lum_IsTriangleValid(LumObject *obj, int i, int j, int k) {
  if (!IsVertex(obj, i) || !IsVertex(obj, j) || !IsVertex(obj, k)) return 0;
  return PlanarOrientation(PlanarFrameOf(obj), VertexAt(obj, i), VertexAt(obj, j), VertexAt(obj, k)) > 0;
}

int lum_IsTriangleVertex(LumObject *obj, int v, int t) {
  if (!obj || !isTriangle(obj, t)) return 0;
  return IsIntInArray(v, 3, triangle(obj, t));
}

int IsIntInArray(int v, int n, const int *a) {
  for (int i = 0; i < n; i++)
    if (a[i] == v) return 1;
  return 0;
}

void CrossProduct(const double u[3], const double w[3], double out[3]) {
  const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2], z = u[0] * w[1] - u[1] * w[0];
  out[0] = x, out[1] = y, out[2] = z;
}

void lum_GetEdgeVector(LumObject *obj, int i, int j, double out[3]) {
  for (int c = 0; c < 3; c++) out[c] = VertexAt(obj, j)[c] - VertexAt(obj, i)[c];
}

int lum_SwapEdge(LumObject *obj, int a, int b, int t1, int t2) {
  if (!obj || !isTriangle(obj, t1) || !isTriangle(obj, t2) || t1 == t2) return 1;
  int *T1 = triangle(obj, t1), *T2 = triangle(obj, t2);
  int i = -1, j = -1;
  for (int m = 0; m < 3; m++) {
    // i and j end as the positions of the apex, the node off the edge, in each triangle.
    if (T1[m] != a && T1[m] != b) i = m;
    if (T2[m] != a && T2[m] != b) j = m;
  }
  if (i < 0 || j < 0 || !hasEdge(T1, a, b) || !hasEdge(T2, a, b)) {
    lum_Printf("\nTriangles %d and %d do not share edge %d-%d.\nSo there is no swap.\n", t1, t2, a, b);
    return 1;
  }
  int N1[3] = {T1[0], T1[1], T1[2]}, N2[3] = {T2[0], T2[1], T2[2]};
  // Each apex replaces the node that follows the other triangle's apex. With T1 = (a, b, c) and T2
  // = (b, a, d), N1 = (d, b, c) and N2 = (c, a, d), so the diagonal becomes c-d and the node order
  // keeps its turn.
  N1[(i + 1) % 3] = T2[j];
  N2[(j + 1) % 3] = T1[i];
  for (int m = 0; m < 3; m++)
    if (!IsVertex(obj, N1[m]) || !IsVertex(obj, N2[m])) return 1;
  const PlanarFrame frame = PlanarFrameOf(obj);
  const int o1 = PlanarOrientation(frame, VertexAt(obj, N1[0]), VertexAt(obj, N1[1]), VertexAt(obj, N1[2]));
  const int o2 = PlanarOrientation(frame, VertexAt(obj, N2[0]), VertexAt(obj, N2[1]), VertexAt(obj, N2[2]));
  // A new triangle that would be degenerate refuses the swap.
  if (o1 == 0 || o2 == 0) {
    lum_Printf("\nTriangle %d would become a line after a swap. \nSo there is no swap for edge %d-%d.\n \n",
               o1 == 0 ? t1 : t2, a, b);
    return 1;
  }
  // The convexity test is that both new triangles have the same sign; in a non-convex quad one new
  // triangle folds over the other.
  if (o1 != o2) {
    lum_Printf("\nThe initial quad is not convex. \nSo there is no swap for edge %d-%d.\n \n", a, b);
    return 1;
  }
  // Only the nodes change; references and field values stay with triangle numbers t1 and t2.
  memcpy(T1, N1, sizeof N1);
  memcpy(T2, N2, sizeof N2);
  return 0;
}

int lum_AddVertex(LumObject *obj, int v, double x, double y, double z, int ref) {
  if (!obj) return LUM_FAILURE;
  const int n = obj->Ver.nbr + 1;
  // Only appending is allowed: v must be exactly the next number.
  if (v != n) return LUM_FAILURE;
  auto *crd = lum_ReallocArray(obj->crdVer, (static_cast<size_t>(n) + 1) * 3);
  if (!crd) return LUM_FAILURE;
  obj->crdVer = crd;
  // If this grow fails after crdVer has grown, the count is unchanged and the larger block is
  // kept.
  if (!growInts(obj->Ver.ref, n, 1)) return LUM_FAILURE;
  // Slot 0 is initialised when the first vertex is appended.
  if (n == 1) crd[0] = crd[1] = crd[2] = 0, obj->Ver.ref[0] = 0;
  obj->Ver.nbr = obj->Ver.max = n;
  crd[3 * v] = x, crd[3 * v + 1] = y, crd[3 * v + 2] = z;
  obj->Ver.ref[v] = ref;
  return LUM_SUCCESS;
}

int lum_InterpolateVertexSolutions(LumObject *obj, int a, int b, double p) {
  for (LumSolution *sol = obj ? obj->Ver.sol : nullptr; sol; sol = sol->next) {
    const int K = lum_FieldComponents(obj->dim, sol->fieldTyp);
    if (K == 0) {
      lum_Printf("Warning: the following solution type is unknown   %d \n", sol->fieldTyp);
      continue;
    }
    const int64_t block = static_cast<int64_t>(sol->nbrNod > 0 ? sol->nbrNod : 1) * K;
    // A field whose values do not reach a or b is skipped, as is one whose grow fails; that field
    // then stays one entity short of the vertex count.
    if (!sol->values || a < 1 || a > sol->nbrEnt || b < 1 || b > sol->nbrEnt) continue;
    auto *values = lum_ReallocArray(sol->values, static_cast<size_t>((sol->nbrEnt + 2) * block));
    if (!values) continue;
    sol->values = values;
    sol->nbrEnt++;
    // The new entity is numbered nbrEnt after the increment, with value va + (vb - va) p / 100; va
    // = 2, vb = 6 and p = 25 give 3.
    double *out = values + sol->nbrEnt * block;
    for (int64_t c = 0; c < block; c++) {
      const double va = values[a * block + c], vb = values[b * block + c];
      out[c] = va + (vb - va) * p / 100;
    }
  }
  return 0;
}

int lum_SplitEdge(LumObject *obj, int a, int b, int count, const int tris[2], double p) {
  if (!obj || count == 0 || !tris) {
    lum_Printf("No split can be made as the edge does not belong to any triangle.");
    return 1;
  }
  if (count > 2) {
    lum_Printf("\nThe edge %d-%d belongs to %d triangles. So there is no split.\n", a, b, count);
    return 1;
  }
  // Invalid vertices or triangle numbers refuse the split without a message.
  if (!IsVertex(obj, a) || !IsVertex(obj, b) || !isTriangle(obj, tris[0]) ||
      (count == 2 && !isTriangle(obj, tris[1])))
    return 1;
  // Room first: a failed allocation leaves the mesh as it was.
  int nbrSplit = 0, last = 0;
  // nbrSplit counts the edge-list entries for (a, b) in either direction. last is the
  // highest-numbered one, and it lends its reference and field values to the new edge.
  for (int e = 1; obj->Edg.nod && e <= obj->Edg.nbr; e++) {
    const int *nod = obj->Edg.nod + 2 * static_cast<int64_t>(e);
    if ((nod[0] == a && nod[1] == b) || (nod[0] == b && nod[1] == a)) nbrSplit++, last = e;
  }
  const int nbrVer = obj->Ver.nbr, nbrTri = obj->Tri.nbr, nbrEdg = obj->Edg.nbr;
  // Every array and field record grows before any change, and any failure returns 1.
  if (!growInts(obj->Tri.nod, nbrTri + count, 3) || !growInts(obj->Tri.ref, nbrTri + count, 1) ||
      (nbrSplit > 0 && (!growInts(obj->Edg.nod, nbrEdg + 1, 2) || !growInts(obj->Edg.ref, nbrEdg + 1, 1))) ||
      !AppendEntityCopies(obj->Tri.sol, count, tris) ||
      (nbrSplit > 0 && !AppendEntityCopies(obj->Edg.sol, 1, &last)))
    return 1;
  const double *A = VertexAt(obj, a), *B = VertexAt(obj, b);
  const double M[3] = {A[0] + (B[0] - A[0]) * p / 100, A[1] + (B[1] - A[1]) * p / 100,
                       A[2] + (B[2] - A[2]) * p / 100};
  if (lum_AddVertex(obj, nbrVer + 1, M[0], M[1], M[2], obj->Ver.ref[a]) != LUM_SUCCESS) return 1;
  const int m = nbrVer + 1;
  if (obj->Ver.sol) lum_InterpolateVertexSolutions(obj, a, b, p);
  if (nbrSplit > 0) {
    int *nod = obj->Edg.nod;
    // z is the end of edge last that is not stored first. Every matching edge keeps its first node
    // and ends at m, and the appended edge (m, z) covers the other half: edge last = (b, a)
    // becomes (b, m) plus (m, a).
    const int z = nod[2 * last] == a ? b : a;
    for (int e = 1; e <= nbrEdg; e++)
      if ((nod[2 * e] == a && nod[2 * e + 1] == b) || (nod[2 * e] == b && nod[2 * e + 1] == a))
        nod[2 * e + 1] = m;
    nod[2 * (nbrEdg + 1)] = m;
    nod[2 * (nbrEdg + 1) + 1] = z;
    obj->Edg.ref[nbrEdg + 1] = obj->Edg.ref[last];
    obj->Edg.nbr = obj->Edg.max = nbrEdg + 1;
  }
  for (int k = 0; k < count; k++) {
    int *source = triangle(obj, tris[k]), *copy = triangle(obj, nbrTri + 1 + k);
    // The copy replaces a by m and the source replaces b by m, each in place, so both halves keep
    // the source's node order: (a, b, c) becomes (a, m, c), and the copy is (m, b, c).
    for (int n = 0; n < 3; n++) copy[n] = source[n] == a ? m : source[n];
    obj->Tri.ref[nbrTri + 1 + k] = obj->Tri.ref[tris[k]];
    for (int n = 0; n < 3; n++)
      if (source[n] == b) source[n] = m;
  }
  // Tri.max follows the count, as elsewhere in these edits.
  obj->Tri.nbr = obj->Tri.max = nbrTri + count;
  lum_Printf("\n  Edge %d-%d has been successfully split into edge %d-%d and edge %d-%d.\n", a, b, a, m, m,
             b);
  return 0;
}
