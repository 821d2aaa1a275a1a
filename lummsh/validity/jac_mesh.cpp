// Jacobians of a mesh: one JacobianSolution per element kind, the full samples or their minimum per element.
//
// A kind is computed when it has elements and its Jacobian list is missing or was made by the other variant
// (or for another degree or element count); a matching list is kept. Straight triangles and tetrahedra have
// a constant Jacobian: their value is its sign (1, -1, or 0 for a flat element). Kinds of more than 999,999
// elements run through the parallel-loop library; when it cannot run them, the launch error is printed and
// the serial loop does the work.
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

// Sign of the constant Jacobian of a straight triangle (x, y only) or tetrahedron; 0 when it is flat
// relative to its edge lengths.
double straightSign(const double *crd, const int *nodes, bool volume) {
  const double *p0 = crd + 3 * (size_t)nodes[0];
  double e[3][3];
  const int n = volume ? 3 : 2;
  double lengths = 1.0;
  for (int k = 0; k < n; k++) {
    const double *p = crd + 3 * (size_t)nodes[k + 1];
    double len = 0.0;
    for (int c = 0; c < 3; c++) {
      e[k][c] = p[c] - p0[c];
      if (c < n) len += e[k][c] * e[k][c];
    }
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

// One element's samples into out (S values); the straight simplices write their sign.
inline void elementSamples(EntTyp typ, JacSamplesFn fn, const double *crd, const int *nodes, double *out) {
  if (fn)
    fn(crd, nodes, out);
  else
    out[0] = straightSign(crd, nodes, typ == LUM_TYP_TET);
}

double minimumOf(const double *v, int n) {
  double m = v[0];
  for (int i = 1; i < n; i++)
    if (v[i] < m) m = v[i];
  return m;
}

// Elements first..last (1-based) into `values`: full variant at e * S, minimum at e; `offset` shifts the
// storage index (the worker buffers of the parallel path count from their own slot 1).
void computeRange(EntTyp typ, const double *crd, const int *nodes, int first, int last, int S, bool minimum,
                  double *values, long offset, double *scratch) {
  const int P = lum_KindOfTyp(typ)->nodes;
  JacSamplesFn fn = lum_JacSamplesFnOfTyp(typ);
  for (int e = first; e <= last; e++) {
    const int *en = nodes + (size_t)e * P;
    const size_t slot = (size_t)(e - offset);
    if (minimum) {
      elementSamples(typ, fn, crd, en, scratch);
      values[slot] = minimumOf(scratch, fn ? S : 1);
    } else {
      elementSamples(typ, fn, crd, en, values + slot * S);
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
  computeRange(a->typ, a->crd, a->nodes, first, last, a->samples, minimum, a->buffers[worker], first - 1,
               scratch.data());
  a->counts[worker] = last - first + 1;
}

// The parallel path; false when the loop library could not run it (nothing written then).
bool computeParallel(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes, int S,
                     bool minimum, double *values) {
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
  JacobianParArgs args{mesh, crd, nodes, typ, S, counts.data(), buffers.data()};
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
bool computeOfTyp(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes, int S,
                  bool minimum, double *values) {
  if (count < 1 || !values) return true;
  return lum_GuardValue(minimum ? "lum_ComputeMinJacobiansOfTyp" : "lum_ComputeJacobiansOfTyp", false, [&] {
    if (!isStraightSimplex(typ) && count > PARALLEL_THRESHOLD) {
      if (computeParallel(mesh, crd, typ, count, nodes, S, minimum, values)) return true;
      lum_Printf("Error while launching the parallel loop to count jacobian. \n");
    }
    std::vector<double> scratch;
    if (minimum) scratch.resize(S > 0 ? (size_t)S : 1);
    computeRange(typ, crd, nodes, 1, count, S, minimum, values, 0, scratch.data());
    return true;
  });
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
    if (!computeOfTyp(mesh, mesh->crdVer, typ, count, arrays.nod, samples, minimum, values)) {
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
  computeOfTyp(mesh, crd, typ, count, nodes, samples, false, values);
}

void lum_ComputeMinJacobiansOfTyp(LumObject *mesh, const double *crd, EntTyp typ, int count, const int *nodes,
                                  int samples, double *values) {
  computeOfTyp(mesh, crd, typ, count, nodes, samples, true, values);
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
