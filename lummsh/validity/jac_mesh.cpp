// Jacobians of a mesh: one JacobianSolution per element kind, the full samples or their minimum per element.
//
// A kind is computed when it has elements and its Jacobian list is missing or was made by the other variant
// (or for another degree or element count); a matching list is kept. Straight triangles and tetrahedra have
// a constant Jacobian: their value is its sign (1, -1, or 0 for a flat element). The surface kinds are
// measured as one surface (JacSurfaceMeasure: in the xy plane, in the surface's plane, or each element in the
// plane of its corners). Kinds of more than 999,999
// elements run through the parallel-loop library; when it cannot run them, the launch error is printed and
// the serial loop does the work.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "lummsh/parallel/parallel.h"
#include "lummsh/validity/jacobians.h"

namespace {

constexpr int PARALLEL_THRESHOLD = 999999;
constexpr int MAX_STORED_DEGREE = 10;

const EntTyp surfaceKinds[] = {5, 7, 13, 14, 20, 21, 27, 28};
const EntTyp volumeKinds[] = {8, 10, 9, 11, 15, 18, 17, 16, 22, 25, 24, 23, 29, 32, 31, 30};

// Sign of the constant Jacobian of a straight triangle or tetrahedron; 0 when it is flat relative to its edge
// lengths. A triangle is measured in `plane` (null: on x and y).
double straightSign(const double *crd, const int *nodes, bool volume, const JacPlane *plane) {
  const double *p0 = crd + 3 * (size_t)nodes[0];
  double e[3][3];
  const int n = volume ? 3 : 2;
  double lengths = 1.0;
  for (int k = 0; k < n; k++) {
    const double *p = crd + 3 * (size_t)nodes[k + 1];
    for (int c = 0; c < 3; c++) e[k][c] = p[c] - p0[c];
    if (plane) {
      const double d[3] = {e[k][0], e[k][1], e[k][2]};
      e[k][0] = (d[0] * plane->t1[0] + d[1] * plane->t1[1]) + d[2] * plane->t1[2];
      e[k][1] = (d[0] * plane->t2[0] + d[1] * plane->t2[1]) + d[2] * plane->t2[2];
    }
    double len = 0.0;
    for (int c = 0; c < n; c++) len += e[k][c] * e[k][c];
    lengths *= std::sqrt(len);
  }
  const double det = volume ? e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                                  e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                                  e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0])
                            : e[0][0] * e[1][1] - e[0][1] * e[1][0];
  if (std::fabs(det) <= 1e-13 * lengths) return 0.0;
  return det > 0 ? 1.0 : -1.0;
}

bool isStraightSimplex(EntTyp typ) {
  return typ == LUM_TYP_TRI || typ == LUM_TYP_TET;
}

// The driver of a kind: the volume one, or the surface one with how the surface is measured.
struct Driver {
  EntTyp typ;
  JacSamplesFn volume = nullptr;
  JacSurfaceSamplesFn surface = nullptr;
  JacSurfaceMeasure measure;
  int shape = 0;

  Driver(EntTyp t, const JacSurfaceMeasure *m) : typ(t), shape(lum_Typ2Shape(t)) {
    if (shape == LUM_TRI || shape == LUM_QUA) {
      surface = lum_JacSurfaceSamplesFnOfTyp(t);
      if (m) measure = *m;
    } else {
      volume = lum_JacSamplesFnOfTyp(t);
    }
  }
  bool straight() const { return !volume && !surface; }
};

// One element's samples into out (S values); the straight simplices write their sign. In its corner plane,
// a surface element whose corners span no plane reads 0.
inline void elementSamples(const Driver &drv, const double *crd, const int *nodes, int S, double *out) {
  if (drv.volume) return drv.volume(crd, nodes, out);
  const JacPlane *plane = drv.measure.mode == JacSurfaceMeasure::InPlane ? &drv.measure.plane : nullptr;
  JacPlane own;
  if (drv.measure.mode == JacSurfaceMeasure::InCornerPlanes) {
    if (!lum_JacCornerPlane(drv.shape, crd, nodes, &own)) {
      for (int s = 0; s < (drv.surface ? S : 1); s++) out[s] = 0.0;
      return;
    }
    plane = &own;
  }
  if (drv.surface)
    drv.surface(crd, nodes, plane, out);
  else
    out[0] = straightSign(crd, nodes, drv.typ == LUM_TYP_TET, plane);
}

double minimumOf(const double *v, int n) {
  double m = v[0];
  for (int i = 1; i < n; i++)
    if (v[i] < m) m = v[i];
  return m;
}

// Elements first..last (1-based) into `values`: full variant at e * S, minimum at e; `offset` shifts the
// storage index (the worker buffers of the parallel path count from their own slot 1).
void computeRange(EntTyp typ, const JacSurfaceMeasure *measure, const double *crd, const int *nodes,
                  int first, int last, int S, bool minimum, double *values, long offset, double *scratch) {
  const int P = lum_KindOfTyp(typ)->nodes;
  const Driver drv(typ, measure);
  for (int e = first; e <= last; e++) {
    const int *en = nodes + (size_t)e * P;
    const size_t slot = (size_t)(e - offset);
    if (minimum) {
      elementSamples(drv, crd, en, S, scratch);
      values[slot] = minimumOf(scratch, drv.straight() ? 1 : S);
    } else {
      elementSamples(drv, crd, en, S, values + slot * S);
    }
  }
}

void parBody(int first, int last, int worker, void *arg, bool minimum) {
  JacobianParArgs *a = static_cast<JacobianParArgs *>(arg);
  a->counts[worker] = 0;
  std::vector<double> scratch;
  try {
    scratch.resize(minimum ? (size_t)a->samples : 0);
  } catch (...) {
    return; // the count stays 0: the caller sees the shortfall and computes serially
  }
  // Slot k of the worker's buffer holds item first + k - 1.
  computeRange(a->typ, a->surface, a->crd, a->nodes, first, last, a->samples, minimum, a->buffers[worker],
               first - 1, scratch.data());
  a->counts[worker] = last - first + 1;
}

// The parallel path; false when the loop library could not run it (nothing written then).
bool computeParallel(LumObject *mesh, const JacSurfaceMeasure *measure, const double *crd, EntTyp typ,
                     int count, const int *nodes, int S, bool minimum, double *values) {
  const int n = ParGetNumberOfCores();
  if (n < 1) return false;
  // The lists come before the context, so that running out of memory for them leaves nothing behind.
  std::vector<int> counts(n + 1, 0);
  std::vector<double *> buffers(n + 1, nullptr);
  ParContext *ctx = ParInit(n);
  if (!ctx) return false;
  const size_t per = minimum ? (size_t)count + 1 : ((size_t)count + 1) * (size_t)S;
  bool ok = true;
  for (int w = 0; w < n && ok; w++) ok = (buffers[w] = lum_NewRawArray<double>(per));
  JacobianParArgs args{mesh, crd, nodes, typ, S, counts.data(), buffers.data(), measure};
  int set = ok ? ParNewItemSet(ctx, count) : 0;
  if (set > 0 && ParLaunchLoop(ctx, set, 0, minimum ? MinJacobiansPar : JacobiansPar, &args) >= 0) {
    long total = 0;
    for (int w = 0; w < n; w++) total += counts[w];
    if (total == count) {
      long offset = 0;
      for (int w = 0; w < n; w++) {
        for (int k = 1; k <= counts[w]; k++) {
          if (minimum) {
            values[offset + k] = buffers[w][k];
          } else {
            const double *src = buffers[w] + (size_t)k * S;
            double *dst = values + (size_t)(offset + k) * S;
            for (int s = 0; s < S; s++) dst[s] = src[s];
          }
        }
        offset += counts[w];
      }
    } else {
      ok = false;
    }
  } else {
    ok = false;
  }
  ParStop(ctx);
  for (int w = 0; w < n; w++) free(buffers[w]);
  return ok;
}

// False, with the message, when memory runs out (the values are then incomplete).
bool computeOfTyp(LumObject *mesh, const JacSurfaceMeasure *measure, const double *crd, EntTyp typ, int count,
                  const int *nodes, int S, bool minimum, double *values) {
  if (count < 1 || !values) return true;
  return lum_GuardValue(minimum ? "lum_ComputeMinJacobiansOfTyp" : "lum_ComputeJacobiansOfTyp", false, [&] {
    if (!isStraightSimplex(typ) && count > PARALLEL_THRESHOLD) {
      if (computeParallel(mesh, measure, crd, typ, count, nodes, S, minimum, values)) return true;
      lum_Printf("Error while launching the parallel loop to count jacobian. \n");
    }
    std::vector<double> scratch;
    if (minimum) scratch.resize(S > 0 ? (size_t)S : 1);
    computeRange(typ, measure, crd, nodes, 1, count, S, minimum, values, 0, scratch.data());
    return true;
  });
}

// A kind computed alone: a surface kind is measured as the surface of its elements.
bool computeKindAlone(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes, int S,
                      bool minimum, double *values) {
  JacSurfaceMeasure measure;
  const int shape = lum_Typ2Shape(typ);
  if ((shape == LUM_TRI || shape == LUM_QUA) && count > 0 && crd && nodes)
    measure = lum_JacSurfaceMeasureOf(crd, 1, &typ, &count, &nodes);
  return computeOfTyp(mesh, &measure, crd, typ, count, nodes, S, minimum, values);
}

// The stored degree of a kind and its samples per element.
int storedDegree(EntTyp typ) {
  const int J = lum_Typ2JacDeg(typ);
  return J < MAX_STORED_DEGREE ? J : MAX_STORED_DEGREE;
}

// One entry: the kinds of `kinds`, full or minimum variant.
int computeEntry(LumObject *mesh, int *degree, const EntTyp *kinds, int nbrKinds, bool volume, bool minimum) {
  if (!mesh) return LUM_FAILURE;
  if (degree) *degree = 0;
  int done = 0;
  // The surface kinds are measured as one surface.
  JacSurfaceMeasure measure;
  if (!volume) {
    std::vector<EntTyp> typs;
    std::vector<int> counts;
    std::vector<const int *> lists;
    for (int k = 0; k < nbrKinds; k++) {
      const LumKind *kind = lum_KindOfTyp(kinds[k]);
      if (!kind) continue;
      const LumEntityArrays &arrays = lum_Arrays(mesh, *kind);
      if (arrays.nbr < 1 || !arrays.nod) continue;
      typs.push_back(kinds[k]);
      counts.push_back(arrays.nbr);
      lists.push_back(arrays.nod);
    }
    if (!typs.empty())
      measure =
          lum_JacSurfaceMeasureOf(mesh->crdVer, (int)typs.size(), typs.data(), counts.data(), lists.data());
  }
  for (int k = 0; k < nbrKinds; k++) {
    const EntTyp typ = kinds[k];
    const LumKind *kind = lum_KindOfTyp(typ);
    if (!kind) continue;
    LumEntityArrays &arrays = lum_Arrays(mesh, *kind);
    const int count = arrays.nbr;
    if (count < 1 || !arrays.nod) continue;
    const int J = lum_Typ2JacDeg(typ), D = storedDegree(typ);
    if (degree && D > *degree) *degree = D;
    if (volume && J > D)
      lum_Printf("  Warning: Jacobian of %s(degree %d) is projected onto a solution of degree %d\n",
                 lum_Typ2Name(typ), J, MAX_STORED_DEGREE);
    const SolTyp sol = kind->solTyp;
    const int samples = lum_SolTyp2NbrNod(sol, D);
    const int recDegree = minimum ? 0 : D;
    const int nbrNod = minimum ? lum_SolTyp2NbrNod(sol, 0) : samples;
    const LumSolution *old = arrays.jac;
    if (old && old->degree == recDegree && old->nbrNod == nbrNod && old->nbrEnt == count) continue;
    // The drivers read their table set: build it now, so that a failure is reported, not half-computed.
    if (!isStraightSimplex(typ) && !lum_JacTableSet(kind->shape, kind->degree)) return LUM_FAILURE;
    LumSolution *rec = lum_NewSolution();
    double *values = lum_NewRawArray<double>(((size_t)count + 1) * (size_t)nbrNod);
    if (!rec || !values) {
      free(rec);
      free(values);
      return LUM_FAILURE;
    }
    rec->ownsValues = 1;
    rec->dim = volume ? 3 : 2;
    rec->nbrEnt = count;
    rec->fieldTyp = LUM_SCALAR;
    rec->degree = recDegree;
    rec->nbrNod = nbrNod;
    rec->values = values;
    for (int i = 0; i < nbrNod; i++) values[i] = 0.0;
    if (!computeOfTyp(mesh, &measure, mesh->crdVer, typ, count, arrays.nod, samples, minimum, values)) {
      free(rec);
      free(values);
      return LUM_FAILURE;
    }
    LumStatus status;
    lum_SetJacobian(mesh, typ, rec, &status);
    done++;
  }
  return done;
}

} // namespace

// Calls fn(kind, element's nodes) for every element of the surface kinds of the list.
template <class Fn>
void forEachSurfaceElement(int nbrKinds, const EntTyp *typs, const int *counts, const int *const *nodes,
                           Fn fn) {
  for (int k = 0; k < nbrKinds; k++) {
    const LumKind *kind = lum_KindOfTyp(typs[k]);
    if (!kind || !nodes[k] || (kind->shape != LUM_TRI && kind->shape != LUM_QUA)) continue;
    for (int e = 1; e <= counts[k]; e++) fn(*kind, nodes[k] + (size_t)e * kind->nodes);
  }
}

JacSurfaceMeasure lum_JacSurfaceMeasureOf(const double *crd, int nbrKinds, const EntTyp *typs,
                                          const int *counts, const int *const *nodes) {
  JacSurfaceMeasure measure;
  if (!crd) return measure;
  // The box of the nodes. In the xy plane: their z within 1e-9 of their extent in x and y.
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  const double *origin = nullptr;
  forEachSurfaceElement(nbrKinds, typs, counts, nodes, [&](const LumKind &kind, const int *en) {
    if (!origin) origin = crd + 3 * (size_t)en[0];
    for (int j = 0; j < kind.nodes; j++) {
      const double *p = crd + 3 * (size_t)en[j];
      for (int c = 0; c < 3; c++) {
        if (p[c] < lo[c]) lo[c] = p[c];
        if (p[c] > hi[c]) hi[c] = p[c];
      }
    }
  });
  if (!origin) return measure;
  const double xy = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  if (!(hi[2] - lo[2] > 1e-9 * xy)) return measure;
  // Flat in another plane: every node within 1e-9 of the extent of the plane through the first corner whose
  // normal is the sum of the elements' corner normals (their area vectors when flat); none when they cancel.
  measure.mode = JacSurfaceMeasure::InCornerPlanes;
  double sum[3] = {0.0, 0.0, 0.0}, areas = 0.0;
  forEachSurfaceElement(nbrKinds, typs, counts, nodes, [&](const LumKind &kind, const int *en) {
    const bool quad = kind.shape == LUM_QUA;
    const double *p0 = crd + 3 * (size_t)en[0], *p1 = crd + 3 * (size_t)en[1];
    const double *p2 = crd + 3 * (size_t)en[2], *p3 = quad ? crd + 3 * (size_t)en[3] : p0;
    double a[3], b[3];
    for (int c = 0; c < 3; c++) {
      a[c] = quad ? p2[c] - p0[c] : p1[c] - p0[c];
      b[c] = quad ? p3[c] - p1[c] : p2[c] - p0[c];
    }
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int c = 0; c < 3; c++) sum[c] += 0.5 * n[c];
    areas += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  });
  const double len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  if (!(len > 1e-12 * areas)) return measure;
  const double normal[3] = {sum[0] / len, sum[1] / len, sum[2] / len};
  const double tolerance = 1e-9 * std::max(xy, hi[2] - lo[2]);
  bool flat = true;
  forEachSurfaceElement(nbrKinds, typs, counts, nodes, [&](const LumKind &kind, const int *en) {
    for (int j = 0; j < kind.nodes && flat; j++) {
      const double *p = crd + 3 * (size_t)en[j];
      const double d =
          ((p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1]) + (p[2] - origin[2]) * normal[2];
      flat = std::fabs(d) <= tolerance;
    }
  });
  if (!flat) return measure;
  measure.mode = JacSurfaceMeasure::InPlane;
  measure.plane = lum_JacPlaneOfNormal(normal);
  return measure;
}

int lum_Typ2JacDeg(EntTyp typ) {
  const int shape = lum_Typ2Shape(typ), d = lum_Typ2Deg(typ);
  if (d >= 1 && d <= 4) {
    switch (shape) {
    case LUM_TRI:
      return 2 * (d - 1);
    case LUM_TET:
      return 3 * (d - 1);
    case LUM_QUA:
      return 2 * d - 1;
    case LUM_PRI:
    case LUM_PYR:
    case LUM_HEX:
      return 3 * d - 1;
    default:
      break;
    }
  }
  lum_Printf("%s : no jacobian for this type of entity !\n", lum_Typ2Name(typ));
  return -1;
}

void JacobiansPar(int first, int last, int worker, void *arg) {
  parBody(first, last, worker, arg, false);
}

void MinJacobiansPar(int first, int last, int worker, void *arg) {
  parBody(first, last, worker, arg, true);
}

void lum_ComputeJacobiansOfTyp(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes,
                               int samples, double *values) {
  computeKindAlone(mesh, crd, typ, count, nodes, samples, false, values);
}

void lum_ComputeMinJacobiansOfTyp(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes,
                                  int samples, double *values) {
  computeKindAlone(mesh, crd, typ, count, nodes, samples, true, values);
}

int lum_ComputeSurfaceJacobians(LumObject *mesh, int *degree) {
  return computeEntry(mesh, degree, surfaceKinds, 8, false, false);
}

int lum_ComputeVolumeJacobians(LumObject *mesh, int *degree) {
  return computeEntry(mesh, degree, volumeKinds, 16, true, false);
}

int lum_ComputeSurfaceMinJacobians(LumObject *mesh, int *degree) {
  return computeEntry(mesh, degree, surfaceKinds, 8, false, true);
}

int lum_ComputeVolumeMinJacobians(LumObject *mesh, int *degree) {
  return computeEntry(mesh, degree, volumeKinds, 16, true, true);
}
