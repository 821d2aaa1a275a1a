/*
 * Provides the geometric predicates shared by the planar edits and the bookkeeping of per-entity
 * field records. PlanarFrameOf derives one normal for the whole mesh, and PlanarOrientation
 * measures each triangle's cross product along it, so every edit compares orientations in the same
 * frame. AppendEntityCopies and RemoveEntityValues walk a linked list of solution records, each
 * holding one block of values per entity, numbered from 1 with block 0 unused.
 */
#include "lummsh/editing/planar_geometry.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void cross(const double *a, const double *b, const double *c, double out[3]) {
  // Cross product of the edges a->b and a->c; its length is twice the triangle's area.
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  out[0] = u[1] * w[2] - u[2] * w[1];
  out[1] = u[2] * w[0] - u[0] * w[2];
  out[2] = u[0] * w[1] - u[1] * w[0];
}

double length(const double *a, const double *b) {
  return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                   (b[2] - a[2]) * (b[2] - a[2]));
}

// Values per entity of a record.
int64_t blockOf(const LumSolution *sol) {
  const int K = lum_FieldComponents(sol->dim, sol->fieldTyp);
  // A record with nbrNod of zero or less still holds one node's worth (K components) per entity; K
  // = 0 makes the block empty, and callers then skip the record.
  return static_cast<int64_t>(sol->nbrNod > 0 ? sol->nbrNod : 1) * K;
}

} // namespace

const double *VertexAt(LumObject *obj, int v) {
  return obj->crdVer + 3 * static_cast<int64_t>(v);
}

bool IsVertex(LumObject *obj, int v) {
  return obj && obj->crdVer && v >= 1 && v <= obj->Ver.nbr;
}

PlanarFrame PlanarFrameOf(LumObject *obj) {
  PlanarFrame frame{{0, 0, 1}};
  // A 2-D mesh, or one without triangles, keeps the z axis.
  if (obj->dim == 2 || !obj->Tri.nod) return frame;
  double sum[3] = {0, 0, 0}, c[3];
  // Sums the unnormalised cross products, so larger triangles weigh more; triangles with a node
  // out of range are left out.
  for (int t = 1; t <= obj->Tri.nbr; t++) {
    const int *n = obj->Tri.nod + 3 * static_cast<int64_t>(t);
    if (!IsVertex(obj, n[0]) || !IsVertex(obj, n[1]) || !IsVertex(obj, n[2])) continue;
    cross(VertexAt(obj, n[0]), VertexAt(obj, n[1]), VertexAt(obj, n[2]), c);
    for (int i = 0; i < 3; i++) sum[i] += c[i];
  }
  // A sum that cancels to zero also keeps (0, 0, 1); the z test accepts a sum within a relative
  // 1e-12 of that axis.
  const double norm = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  // A mesh in a plane z = constant keeps the z axis, whichever way its triangles turn.
  if (norm == 0 || std::fabs(sum[2]) >= (1 - 1e-12) * norm) return frame;
  for (int i = 0; i < 3; i++) frame.normal[i] = sum[i] / norm;
  return frame;
}

int PlanarOrientation(const PlanarFrame &frame, const double *a, const double *b, const double *c) {
  double n[3];
  cross(a, b, c, n);
  // tol = 1e-4 |ab| |ac|. Since |n| = |ab| |ac| sin θ, a triangle whose angle at a has a sine
  // below 1e-4 has no component above tol and reads as degenerate. Two equal points give tol = 0
  // and n = 0, hence 0.
  const double tol = 1e-4 * length(a, b) * length(a, c);
  if (!(std::fabs(n[0]) > tol || std::fabs(n[1]) > tol || std::fabs(n[2]) > tol)) return 0;
  const double along = n[0] * frame.normal[0] + n[1] * frame.normal[1] + n[2] * frame.normal[2];
  // For a = (0, 0, 0), b = (1, 0, 0) and c = (0, 1, 0), n = (0, 0, 1) and tol = 1e-4, so along the
  // z axis the result is 1; swapping b and c gives -1.
  return along > 0 ? 1 : -1;
}

bool AppendEntityCopies(LumSolution *list, int n, const int *sources) {
  // Every record grows before any is filled, so a failed allocation leaves every entity count
  // unchanged.
  for (LumSolution *sol = list; sol; sol = sol->next) {
    const int64_t block = blockOf(sol);
    if (block == 0 || !sol->values) continue;
    auto *grown = lum_ReallocArray(sol->values, static_cast<size_t>((sol->nbrEnt + 1 + n) * block));
    if (!grown) return false;
    sol->values = grown;
  }
  for (LumSolution *sol = list; sol; sol = sol->next) {
    const int64_t block = blockOf(sol);
    if (block == 0 || !sol->values) continue;
    for (int k = 0; k < n; k++) {
      // A source outside 1..nbrEnt copies block 0 instead.
      const int source = sources[k] >= 1 && sources[k] <= sol->nbrEnt ? sources[k] : 0;
      memcpy(sol->values + (sol->nbrEnt + 1 + k) * block, sol->values + source * block,
             static_cast<size_t>(block) * sizeof(double));
    }
    sol->nbrEnt += n;
  }
  return true;
}

void RemoveEntityValues(LumSolution *list, const std::vector<char> &drop) {
  // Entities numbered above the mask are always kept.
  const int64_t marked = static_cast<int64_t>(drop.size()) - 1;
  for (LumSolution *sol = list; sol; sol = sol->next) {
    const int64_t block = blockOf(sol);
    if (block == 0 || !sol->values) continue;
    int64_t kept = 0;
    for (int64_t t = 1; t <= sol->nbrEnt; t++) {
      if (t <= marked && drop[t]) continue;
      if (++kept != t)
        memmove(sol->values + kept * block, sol->values + t * block,
                static_cast<size_t>(block) * sizeof(double));
    }
    sol->nbrEnt = static_cast<int>(kept);
  }
}
