/*
 * Reads and replaces the solution fields held by a mesh object, and derives new per-node arrays
 * from field values. lum_SolutionListOfTyp maps a solution kind to its list head inside the
 * object, and the getters read the i-th record of that list through ithValues. The setters take
 * ownership of Jacobian lists and value arrays. The derived functions allocate through newValues
 * and blockCount, so each result has nbrEnt + 1 blocks, entity e at block e, with block 0 never
 * written. The parametric functions build a linked u, v pair and only then swap it in for the
 * vertex fields.
 */
#include "lummsh/object/solution_access.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

// Lets pointer-returning functions report a null object and return in one statement; the void
// setters call it and discard the result.
std::nullptr_t nullObject(LumStatus *status) {
  lum_ReportNullObject(status);
  return nullptr;
}

// An element kind of degree 1 to 4 with a Jacobian list and a value array, or null.
const LumKind *jacobianKind(EntTyp typ) {
  const LumKind *kind = lum_KindOfTyp(typ);
  return kind && kind->hasJac ? kind : nullptr;
}

// The i-th record of a list through lum_GetIthSolution, with the outputs of the access functions.
double *ithValues(LumSolution *list, int i, int *nbrEnt, int *fieldTyp, int *iteration, double *time,
                  int *degree, int *nbrNod, LumStatus *status) {
  // The record is read into locals so callers may pass null for any output; outputs are written
  // only on success, so on failure they keep what the caller cleared.
  int ent = 0, typ = 0, it = 0, deg = 0, nod = 0;
  double t = 0;
  double *values = nullptr;
  if (lum_GetIthSolution(list, i, &ent, &typ, &it, &t, &deg, &nod, &values, status) != LUM_SUCCESS)
    return nullptr;
  if (nbrEnt) *nbrEnt = ent;
  if (fieldTyp) *fieldTyp = typ;
  if (iteration) *iteration = it;
  if (time) *time = t;
  if (degree) *degree = deg;
  if (nbrNod) *nbrNod = nod;
  return values;
}

// Clears every output but iteration, before any check, so an early return still leaves zero counts
// and sizes.
void clearOutputs(int *nbrEnt, int *fieldTyp, double *time, int *degree, int *nbrNod) {
  if (nbrEnt) *nbrEnt = 0;
  if (fieldTyp) *fieldTyp = 0;
  if (time) *time = 0;
  if (degree) *degree = 0;
  if (nbrNod) *nbrNod = 0;
}

// A zero count still asks for one double, so a null result means only that the allocation failed.
double *newValues(size_t count) {
  return lum_NewArray<double>(count ? count : 1);
}

// Room for entities 0..nbrEnt: nbrEnt 3 and perEntity 4 give 16 doubles, with entity e at 4e. A
// negative nbrEnt counts as 0 and still gives one block.
size_t blockCount(int nbrEnt, int perEntity) {
  return (static_cast<size_t>(nbrEnt > 0 ? nbrEnt : 0) + 1) *
         static_cast<size_t>(perEntity > 0 ? perEntity : 0);
}

} // namespace

LumSolution **lum_SolutionListOfTyp(LumObject *object, SolTyp sol) {
  if (!object) return nullptr;
  // Vertex, corner and polygon kinds live in fixed members; any other code is looked up among the
  // element kinds.
  switch (sol) {
  case LUM_SOL_VER:
    return &object->Ver.sol;
  case LUM_SOL_COR:
    return &object->Cor.sol;
  case LUM_SOL_BNDPOL:
    return &object->solBoundaryPolygons;
  case LUM_SOL_POLYHEDRA:
    return &object->solPolyhedra;
  default:
    break;
  }
  // The first element kind whose solTyp matches wins; an unmatched code falls through to null.
  for (const LumKind &kind : lumElementKinds())
    if (kind.solTyp == sol) return &lum_Arrays(object, kind).sol;
  return nullptr;
}

double *lum_GetSolutionArray(LumObject *object, SolTyp sol, int i, int *nbrEnt, int *fieldTyp, int *iteration,
                             double *time, int *degree, int *nbrNod, LumStatus *status) {
  clearOutputs(nbrEnt, fieldTyp, time, degree, nbrNod);
  if (!object) return nullObject(status);
  // Kind 0 and a null status return null without a message.
  if (!status || sol == 0) return nullptr;
  // Every kind of the object but corners and edges.
  LumSolution **list = sol == LUM_SOL_COR ? nullptr : lum_SolutionListOfTyp(object, sol);
  int shape = lum_SolTyp2Shape(sol);
  // Edge kinds have lists but are refused here, which leaves the codes named in the header.
  if (!list || shape == LUM_EDGE) {
    lum_SetStatus(status, " lum_GetSolutionArray is undefined for Typ %d !\n", sol);
    return nullptr;
  }
  return ithValues(*list, i, nbrEnt, fieldTyp, iteration, time, degree, nbrNod, status);
}

double *lum_GetJacobiansArray(LumObject *object, EntTyp typ, int i, int *nbrEnt, int *fieldTyp,
                              int *iteration, double *time, int *degree, int *nbrNod, LumStatus *status) {
  clearOutputs(nbrEnt, fieldTyp, time, degree, nbrNod);
  if (!object) return nullObject(status);
  // Vertex and any-kind codes are refused silently; other kinds without Jacobians get a status
  // message.
  if (!status || typ == LUM_TYP_ANY || typ == LUM_TYP_VER) return nullptr;
  const LumKind *kind = jacobianKind(typ);
  if (!kind) {
    lum_SetStatus(status, " lum_GetJacobiansArray is undefined for Typ %d !\n", typ);
    return nullptr;
  }
  return ithValues(lum_Arrays(object, *kind).jac, i, nbrEnt, fieldTyp, iteration, time, degree, nbrNod,
                   status);
}

void lum_SetJacobian(LumObject *object, EntTyp typ, LumSolution *list, LumStatus *status) {
  if (!object) {
    nullObject(status);
    return;
  }
  if (!status) return;
  const LumKind *kind = jacobianKind(typ);
  if (!kind) {
    lum_SetStatus(status, " lum_SetJacobian is undefined for Typ %d !\n", typ);
    return;
  }
  LumSolution *&jac = lum_Arrays(object, *kind).jac;
  // The new list may keep records of the former one (a new head linked before it, say): those stay.
  std::unordered_set<const LumSolution *> kept;
  for (const LumSolution *record = list; record; record = record->next) kept.insert(record);
  // Frees old records from the head until one the new list reaches; that record and all after it
  // survive. Passing the current list frees nothing.
  for (LumSolution *record = jac; record && !kept.count(record);) {
    LumSolution *next = record->next;
    // Detaching the record makes lum_FreeSolutionList free that record alone, not the rest of the
    // chain.
    record->next = nullptr;
    lum_FreeSolutionList(record);
    record = next;
  }
  jac = list;
}

void lum_SetValues(LumObject *object, EntTyp typ, double *values, LumStatus *status) {
  if (!object) {
    nullObject(status);
    return;
  }
  if (!status) return;
  const LumKind *kind = jacobianKind(typ);
  if (!kind) {
    lum_SetStatus(status, " lum_SetValues is undefined for Typ %d !\n", typ);
    return;
  }
  double *&val = lum_Arrays(object, *kind).val;
  // Passing the array already installed must not free it, since it stays installed.
  if (val != values) free(val);
  val = values;
}

double *lum_GetValuesArrray(LumObject *object, EntTyp typ, LumStatus *status) {
  if (!object) return nullObject(status);
  if (!status) return nullptr;
  // Only the degree-1 tetrahedra are served here, although lum_SetValues accepts every Jacobian
  // kind.
  if (typ != LUM_TYP_TET) {
    lum_SetStatus(status, " lum_GetValuesArrray is undefined for Typ %d !\n", typ);
    return nullptr;
  }
  return object->Tet.val;
}

double *lum_GetScalarFromVector(LumObject *object, int selector, const double *values, int nbrEnt,
                                int nbrNod) {
  // A null object or any dimension other than 2 gives 3 components per node.
  const int dim = object && object->dim == 2 ? 2 : 3;
  double *out = newValues(blockCount(nbrEnt, nbrNod));
  if (!out) return nullptr;
  // Node j of entity e is point q = e * nbrNod + j, its vector at q * dim and its result at
  // out[q]. With dim 3 and nbrNod 2, e = 1 and j = 1 give q = 3, reading values[9..11].
  for (int e = 1; e <= nbrEnt; e++)
    for (int j = 0; j < nbrNod; j++) {
      size_t q = static_cast<size_t>(e) * nbrNod + j;
      const double *v = values + q * dim;
      double s;
      switch (selector) {
      case 1:
        s = v[0];
        break;
      case 2:
        s = v[1];
        break;
      case 3:
        s = dim == 3 ? v[2] : 0.0;
        break;
      // Any selector outside 1..3, 0 or negative included, gives the Euclidean length.
      default:
        s = std::sqrt(dim == 2 ? v[0] * v[0] + v[1] * v[1] : v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      }
      out[q] = s;
    }
  return out;
}

double *lum_GetSolutionDeterminant(LumObject *object, const double *values, int nbrEnt, int nbrNod,
                                   FieldTyp fieldTyp) {
  const int dim = object && object->dim == 2 ? 2 : 3;
  // A metric stores the upper triangle, 3 reals in 2-D and 6 in 3-D; any other field kind is read
  // as a full matrix of 4 or 9 reals.
  const int K = fieldTyp == LUM_METRIC ? dim * (dim + 1) / 2 : dim * dim;
  double *out = newValues(blockCount(nbrEnt, nbrNod));
  if (!out) return nullptr;
  for (int e = 1; e <= nbrEnt; e++)
    for (int j = 0; j < nbrNod; j++) {
      size_t q = static_cast<size_t>(e) * nbrNod + j;
      const double *s = values + q * K;
      double det;
      // The 3-D forms are cofactor expansions: the metric along its first row, with a11..a33 at
      // s0..s5, and the matrix along its first column s0, s3, s6. A 2-D metric (1, 0, 4) gives 4.
      if (fieldTyp == LUM_METRIC)
        det = dim == 2 ? s[0] * s[2] - s[1] * s[1]
                       : s[0] * (s[3] * s[5] - s[4] * s[4]) + s[1] * (s[4] * s[2] - s[5] * s[1]) +
                             s[2] * (s[4] * s[1] - s[3] * s[2]);
      else
        det = dim == 2 ? s[0] * s[3] - s[1] * s[2]
                       : s[0] * (s[4] * s[8] - s[7] * s[5]) + s[3] * (s[7] * s[2] - s[8] * s[1]) +
                             s[6] * (s[5] * s[1] - s[2] * s[4]);
      out[q] = det;
    }
  return out;
}

// Each list entry is an entity number in values: with list {5, 2} and K 3, values[15..17] go to
// out[3..5] and values[6..8] go to out[6..8].
double *lum_GatherSolution(const double *values, int K, int count, const int *list) {
  double *out = newValues(blockCount(count, K));
  if (!out) return nullptr;
  for (int i = 0; i < count; i++)
    memcpy(out + static_cast<size_t>(i + 1) * K, values + static_cast<size_t>(list[i]) * K,
           static_cast<size_t>(K) * sizeof(double));
  return out;
}

namespace {

// The shared body of the two spreading forms; `first` is the offset of element e's first node.
template <typename First>
double *spreadVertexField(LumObject *object, const double *verValues, int nbrVer, FieldTyp fieldTyp,
                          const int *nodes, int nbrNod, int nbrEnt, First first, bool packed) {
  // Reals per node follow the object's dimension, 3 without an object; a field kind with none
  // gives null.
  const int K = lum_FieldComponents(object ? object->dim : 3, fieldTyp);
  if (K == 0) return nullptr;
  double *out = newValues(blockCount(nbrEnt, nbrNod * K));
  if (!out) return nullptr;
  for (int e = 1; e <= nbrEnt; e++)
    for (int j = 0; j < nbrNod; j++) {
      // first(e) is the offset of entity e's nodes; vertex v's K reals are copied from block v of
      // verValues.
      int v = nodes[first(e) + j];
      // An out-of-range vertex only prints a line; its node keeps its allocated content and the
      // loop goes on.
      if (v < 1 || v > nbrVer) {
        if (packed)
          lum_Printf("error when creating solution at elements from solution at vertices\n");
        else
          lum_Printf("error: impossible to get solution of index %d of entity %d: invalid vertex %d / %d \n",
                     j, e, v, nbrVer);
        continue;
      }
      memcpy(out + (static_cast<size_t>(e) * nbrNod + j) * K, verValues + static_cast<size_t>(v) * K,
             static_cast<size_t>(K) * sizeof(double));
    }
  return out;
}

} // namespace

double *lum_VerSol2EltSol(LumObject *object, const double *verValues, int nbrVer, FieldTyp fieldTyp,
                          const int *nodes, int nbrNod, int nbrEnt) {
  // Unpacked layout: element e's nodes start at e * nbrNod, so nodes[0..nbrNod-1] is skipped.
  return spreadVertexField(
      object, verValues, nbrVer, fieldTyp, nodes, nbrNod, nbrEnt,
      [nbrNod](int e) { return static_cast<size_t>(e) * nbrNod; }, false);
}

double *lum_VerSol2EltSolPacked(LumObject *object, const double *verValues, int nbrVer, FieldTyp fieldTyp,
                                const int *nodes, int nbrNod, int nbrEnt) {
  // Packed layout: element 1 starts at nodes[0].
  return spreadVertexField(
      object, verValues, nbrVer, fieldTyp, nodes, nbrNod, nbrEnt,
      [nbrNod](int e) { return static_cast<size_t>(e - 1) * nbrNod; }, true);
}

namespace {

// The u and v records of nbrVer vertices; null when memory runs out.
LumSolution *newParametricFields(int nbrVer) {
  // The two records are linked u then v; mapBlock reaches v as u->next.
  LumSolution *u = lum_NewSolution();
  LumSolution *v = u ? lum_AddSolution(u) : nullptr;
  if (!v) {
    lum_FreeSolutionList(u);
    return nullptr;
  }
  // Both fields are owned scalars of degree 1, one node per vertex, iteration -1, each holding
  // nbrVer + 1 reals with slot 0 unused.
  for (LumSolution *f : {u, v}) {
    f->ownsValues = 1;
    f->dim = 3;
    f->nbrEnt = nbrVer;
    f->fieldTyp = LUM_SCALAR;
    f->iteration = -1;
    f->degree = 1;
    f->nbrNod = 1;
    f->values = newValues(blockCount(nbrVer, 1));
    // A failed allocation frees the whole pair, including a u already filled.
    if (!f->values) {
      lum_FreeSolutionList(u);
      return nullptr;
    }
  }
  return u;
}

// Vertex i of a block reads crd[2i - 2] and crd[2i - 1] and writes slot shift + i. With box 0, 2,
// -1, 1, the point (1, 0) maps to u 0.5 and v 0.5.
void mapBlock(LumSolution *u, int shift, const double *crd, const double *box, int nbrVer) {
  LumSolution *v = u->next;
  for (int i = 1; i <= nbrVer; i++) {
    u->values[shift + i] = (crd[2 * i - 2] - box[0]) / (box[1] - box[0]);
    v->values[shift + i] = (crd[2 * i - 1] - box[2]) / (box[3] - box[2]);
  }
}

int installVertexFields(LumObject *object, LumSolution *fields) {
  // A failed build leaves the former vertex fields in place; only a complete pair replaces and
  // frees them.
  if (!fields) return LUM_FAILURE;
  lum_FreeSolutionList(object->Ver.sol);
  object->Ver.sol = fields;
  return LUM_SUCCESS;
}

} // namespace

int lum_AddParametricCoordinates(LumObject *object, const double *crd, const double box[4], int nbrVer) {
  if (!object) return LUM_FAILURE;
  LumSolution *u = newParametricFields(nbrVer);
  if (u) mapBlock(u, 0, crd, box, nbrVer);
  return installVertexFields(object, u);
}

int lum_AddParametricCoordinatesByBlock(LumObject *object, int nbrBlocks, const double *const *crd,
                                        const double *boxes, const int *nbrVer) {
  if (!object) return LUM_FAILURE;
  int total = 0;
  // One pair holds every block: blocks of 3 and 2 vertices fill slots 1-3 and then 4-5.
  for (int b = 0; b < nbrBlocks; b++) total += nbrVer[b];
  LumSolution *u = newParametricFields(total);
  // No block is mapped when the pair could not be built.
  for (int b = 0, shift = 0; u && b < nbrBlocks; shift += nbrVer[b], b++)
    mapBlock(u, shift, crd[b], boxes + 4 * b, nbrVer[b]);
  return installVertexFields(object, u);
}

// The dot product is negated, so equal normals give acos(-1), 180 degrees, and opposite ones give
// 0.
double lum_AngleOfNormals(const double a[3], const double b[3]) {
  // Rounding can push the product of two unit vectors just past 1, where acos has no value.
  double cosine = std::clamp(-(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]), -1.0, 1.0);
  return std::acos(cosine) * 180.0 / 3.141592653589793;
}

int lum_HasSolutionAtVertices(LumObject *object, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  // Only the presence of a vertex list counts, not its number of fields.
  return object->Ver.sol ? 1 : 0;
}
