/*
 * Deep-copies one mesh object into another and appends one object's mesh onto another. The copy
 * frees the target's arrays, zeroes every kind's counts, then duplicates the vertices, the copied
 * kinds' node and reference arrays, and the solution lists. The append grows A's vertex arrays and
 * merges vertex fields position by position, then appends each kind in appendOrder with node
 * numbers shifted by A's old vertex count and pads that kind's fields with zeros. Entity arrays
 * are 1-based with slot 0 unused, which slots() accounts for.
 */
#include "lummsh/object/object_copy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Entries for count 1-based entities plus slot 0; a negative count counts as 0, so slots(-3) is 1
// and slots(5) is 6.
size_t slots(int count) {
  return static_cast<size_t>(count > 0 ? count : 0) + 1;
}

bool isSurface(const LumKind &kind) {
  return kind.shape == LUM_TRI || kind.shape == LUM_QUA;
}

// The element kinds in append order: triangles, quadrilaterals, corners, edges, then the volumes.
std::vector<const LumKind *> appendOrder() {
  // Each test runs over lumAllKinds in table order; kinds that pass no test are never appended.
  std::vector<const LumKind *> order;
  auto add = [&](auto accept) {
    for (const LumKind &kind : lumAllKinds())
      if (accept(kind)) order.push_back(&kind);
  };
  add([](const LumKind &k) { return k.shape == LUM_TRI; });
  add([](const LumKind &k) { return k.shape == LUM_QUA; });
  add([](const LumKind &k) { return k.typ == LUM_TYP_COR; });
  add([](const LumKind &k) { return k.shape == LUM_EDGE; });
  for (int shape : {LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX})
    add([shape](const LumKind &k) { return k.shape == shape; });
  return order;
}

// Makes every record of a list hold `count` entities: entities up to min(its count, kept) keep their values,
// the others are 0.
bool coverEntities(LumSolution *list, int kept, int count) {
  for (LumSolution *f = list; f; f = f->next) {
    // Doubles per entity are nodes times components: 3 nodes of a 3-component field give 9, and
    // count 4 then needs 9 * 5 = 45 doubles.
    size_t perEntity = static_cast<size_t>(f->nbrNod) * lum_FieldComponents(f->dim, f->fieldTyp);
    size_t keep = perEntity * slots(std::min(f->nbrEnt, kept));
    size_t size = perEntity * slots(count);
    if (!f->ownsValues) { // a caller's array is never grown in place
      double *own = lum_NewArray<double>(size);
      if (!own) return false;
      // keep is capped at size so a shrinking count copies no more than the new array holds.
      if (f->values) memcpy(own, f->values, std::min(keep, size) * sizeof(double));
      f->values = own;
      f->ownsValues = 1;
    } else if (!lum_ResizeArray(f->values, std::min(keep, size), size)) {
      return false;
    }
    f->nbrEnt = count;
  }
  return true;
}

// The merged vertex field k: A's values for vertices 1..shift, B's from shift + 1 when B's field has the
// same layout, zeros elsewhere.
LumSolution *mergeVertexField(const LumSolution *fa, const LumSolution *fb, int dim, int shift, int nbrVerB) {
  LumSolution *merged = lum_NewSolution();
  if (!merged) return nullptr;
  // K is the component count per node for this field kind and dimension.
  const int K = lum_FieldTyp2Siz(dim, fa->fieldTyp); // warns for an unknown kind
  const int nbrVer = shift + nbrVerB;
  memcpy(merged->name, fa->name, sizeof merged->name);
  merged->fieldTyp = fa->fieldTyp;
  merged->dim = dim;
  merged->nbrEnt = nbrVer;
  merged->nbrNod = fa->nbrNod;
  // Iteration, time and degree come from B's field of the same position when there is one, else
  // from A's.
  const LumSolution *meta = fb ? fb : fa;
  merged->iteration = meta->iteration;
  merged->time = meta->time;
  merged->degree = meta->degree;
  merged->ownsValues = 1;
  const size_t perVertex = static_cast<size_t>(fa->nbrNod) * K;
  merged->values = lum_NewArray<double>(perVertex * slots(nbrVer) + 1);
  if (!merged->values) {
    lum_FreeSolutionList(merged);
    return nullptr;
  }
  if (fa->values)
    memcpy(merged->values, fa->values, perVertex * slots(std::min(fa->nbrEnt, shift)) * sizeof(double));
  // B's values are placed only when its node count and component count match A's field. Example:
  // shift 10, B with 4 vertices, 1 node of 3 components: B's vertices 1..4 land at vertices
  // 11..14, starting at index 33.
  bool sameLayout =
      fb && fb->values && fb->nbrNod == fa->nbrNod && lum_FieldComponents(fb->dim, fb->fieldTyp) == K;
  if (sameLayout) {
    int n = std::min(fb->nbrEnt, nbrVerB);
    if (n > 0)
      memcpy(merged->values + perVertex * (shift + 1), fb->values + perVertex,
             perVertex * n * sizeof(double));
  }
  return merged;
}

bool appendVertices(LumObject *a, const LumObject *b) {
  const int shift = a->Ver.nbr, nbrVer = shift + b->Ver.nbr;
  if (!lum_ResizeArray(a->crdVer, 3 * slots(shift), 3 * slots(nbrVer)) ||
      !lum_ResizeArray(a->Ver.ref, slots(shift), slots(nbrVer)))
    return false;
  // B's coordinates and references start at its slot 1 and go right after A's last vertex.
  if (b->crdVer)
    memcpy(a->crdVer + 3 * (shift + 1), b->crdVer + 3, 3 * static_cast<size_t>(b->Ver.nbr) * sizeof(double));
  if (b->Ver.ref)
    memcpy(a->Ver.ref + shift + 1, b->Ver.ref + 1, static_cast<size_t>(b->Ver.nbr) * sizeof(int));

  // Vertex fields, merged by position; A keeps none when it had none.
  LumSolution *merged = nullptr, *last = nullptr;
  const LumSolution *fb = b->Ver.sol;
  // Fields pair by position over A's list only: once B's list ends fb stays null and later A
  // fields get zeros for B's vertices, and B's extra fields are dropped.
  for (const LumSolution *fa = a->Ver.sol; fa; fa = fa->next, fb = fb ? fb->next : nullptr) {
    LumSolution *field = mergeVertexField(fa, fb, a->dim, shift, b->Ver.nbr);
    if (!field) {
      // A's own field list stays as it was, while its coordinate and reference arrays keep their
      // grown size.
      lum_FreeSolutionList(merged);
      return false;
    }
    (last ? last->next : merged) = field;
    last = field;
  }
  // The old list is replaced only once every merged field exists.
  lum_FreeSolutionList(a->Ver.sol);
  a->Ver.sol = merged;
  a->Ver.nbr = a->Ver.max = nbrVer;
  return true;
}

bool appendElements(LumObject *a, const LumObject *b, const LumKind &kind, int shift) {
  const LumEntityArrays &from = lum_Arrays(b, kind);
  LumEntityArrays &to = lum_Arrays(a, kind);
  // Kinds B lacks, or holds without node or reference arrays, are skipped as a success.
  if (from.nbr <= 0 || !from.nod || !from.ref) return true;
  const int old = to.nbr > 0 ? to.nbr : 0, count = old + from.nbr, k = kind.nodes;
  if (!lum_ResizeArray(to.nod, k * slots(old), k * slots(count)) ||
      !lum_ResizeArray(to.ref, slots(old), slots(count)))
    return false;
  for (int e = 1; e <= from.nbr; e++) {
    for (int j = 0; j < k; j++)
      to.nod[static_cast<size_t>(old + e) * k + j] = from.nod[static_cast<size_t>(e) * k + j] + shift;
    to.ref[old + e] = from.ref[e];
  }
  to.nbr = to.max = count;
  // The kind's fields keep their values and cover the new elements with zeros, so that nothing indexed by
  // element reads past them.
  if (!coverEntities(to.sol, old, count) || !coverEntities(to.jac, old, count)) return false;
  // The value array grows by one entry per appended element only when A already has one.
  if (to.val && !lum_ResizeArray(to.val, slots(old), slots(count))) return false;
  return true;
}

int copyObject(LumObject *source, LumObject *target, int copyMod) {
  // An unknown mode returns before the target is touched.
  if (copyMod != LUM_COPY_FULL && copyMod != LUM_COPY_WITHOUT_SURFACE) {
    lum_Printf("lum_CopyLumObject: unknown CopyMod %d \n", copyMod);
    return LUM_FAILURE;
  }
  lum_FreeObjectArrays(target);
  // Counts of every kind are zeroed, copied or not, so no kind reports entities after the free.
  for (const LumKind &kind : lumAllKinds()) lum_Arrays(target, kind).nbr = lum_Arrays(target, kind).max = 0;
  target->nbrNor = target->nbrNorAtVer = 0;
  target->dim = source->dim;

  const int nbrVer = source->Ver.nbr > 0 ? source->Ver.nbr : 0;
  target->crdVer = lum_CopyArray(source->crdVer, 3 * slots(nbrVer));
  target->Ver.ref = lum_CopyArray(source->Ver.ref, slots(nbrVer));
  // A null source array copies as null and is not a failure; only a failed copy of an existing
  // array fails, leaving the target partly filled.
  if ((source->crdVer && !target->crdVer) || (source->Ver.ref && !target->Ver.ref)) return LUM_FAILURE;
  target->Ver.nbr = nbrVer;

  for (const LumKind &kind : lumAllKinds()) {
    // Only the corner kind and kinds with a non-negative shape are copied; the others stay empty.
    bool copied = kind.typ == LUM_TYP_COR || kind.shape >= 0;
    if (!copied || (copyMod == LUM_COPY_WITHOUT_SURFACE && (kind.typ == LUM_TYP_COR || isSurface(kind))))
      continue;
    const LumEntityArrays &from = lum_Arrays(source, kind);
    LumEntityArrays &to = lum_Arrays(target, kind);
    const int n = from.nbr > 0 ? from.nbr : 0;
    to.nod = lum_CopyArray(from.nod, kind.nodes * slots(n));
    to.ref = lum_CopyArray(from.ref, slots(n));
    if ((from.nod && !to.nod) || (from.ref && !to.ref)) return LUM_FAILURE;
    to.nbr = to.max = n;
  }
  // Solution lists are copied after every entity array and count is in place.
  lum_CopyAllSolutions(source, target);
  return LUM_SUCCESS;
}

int appendObject(LumObject *a, const LumObject *b, int sharedVertices) {
  // Without shared vertices, a B with no vertices appends nothing, elements included.
  if (!sharedVertices && b->Ver.nbr < 1) return LUM_SUCCESS;
  const int shift = sharedVertices ? 0 : a->Ver.nbr;
  if (!sharedVertices && !appendVertices(a, b)) return LUM_FAILURE;
  for (const LumKind *kind : appendOrder())
    if (!appendElements(a, b, *kind, shift)) return LUM_FAILURE;
  return LUM_SUCCESS;
}

} // namespace

// Neither takes a status: memory running out in a container is a plain failure, like a failed allocation.
int lum_CopyLumObject(LumObject *source, LumObject *target, int copyMod) {
  if (!source || !target) return LUM_FAILURE;
  // A null status is passed, so the guard's result is the only report.
  return lum_Guard(nullptr, [&] { return copyObject(source, target, copyMod); });
}

int lum_AppendObject(LumObject *a, const LumObject *b, int sharedVertices) {
  if (!a || !b) return LUM_FAILURE;
  return lum_Guard(nullptr, [&] { return appendObject(a, b, sharedVertices); });
}
