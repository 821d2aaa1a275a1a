#include "lummsh/editing/invalid_elements.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Only the first 10 invalid elements are listed. The eleventh prints " ... " and later ones print
// nothing.
constexpr int LISTED_ELEMENTS = 10;

// clang-format off
// Corners, edges of degree 1 to 4, then per degree triangles, tetrahedra, quadrilaterals, pyramids,
// prisms, hexahedra.
const EntTyp REMOVAL_ORDER[] = {2,  3,  12, 19, 26,
                                5,  8,  7,  9,  10, 11,
                                13, 15, 14, 17, 18, 16,
                                20, 22, 21, 24, 25, 23,
                                27, 29, 28, 31, 32, 30};
// clang-format on

// A field of the kind with the values of one element: each record keeps its own node count.
struct FieldBlock {
  LumSolution *record;
  // The number of components times the field's node count, or times 1 when the node count is not
  // positive.
  int64_t width; // doubles per element
};

// Duplicates are found on a sorted copy: [4,7,4] sorts to [4,4,7], and adjacent_find stops at the
// pair of 4s.
bool validElement(const int *nodes, int nNod, int nVer, std::vector<int> &sorted) {
  for (int m = 0; m < nNod; m++)
    if (nodes[m] < 1 || nodes[m] > nVer) return false;
  sorted.assign(nodes, nodes + nNod);
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

void listInvalid(EntTyp typ, int i, const int *nodes, int nNod, int removed) {
  if (removed > LISTED_ELEMENTS + 1) return;
  if (removed == LISTED_ELEMENTS + 1) {
    lum_Printf(" ... \n");
    return;
  }
  lum_Printf("  %s %9d : [%9d", lum_Typ2Name(typ), i, nodes[0]);
  for (int m = 1; m < nNod; m++) lum_Printf(" %9d", nodes[m]);
  lum_Printf("] is invalid and removed\n");
}

} // namespace

int lum_RemoveInvalidElementsByTyp(LumObject *object, EntTyp typ, int verbose, LumStatus *status) {
  return lum_Guard(status, [&]() -> int {
    if (!object) return lum_ReportNullObject(status);
    const LumKind *kind = lum_KindOfTyp(typ);
    // A kind without nodes and the LUM_TYP_RID kind are left untouched.
    if (!kind || kind->nodes < 1 || typ == LUM_TYP_RID) return 0;
    LumEntityArrays &arrays = lum_Arrays(object, *kind);
    const int nEnt = arrays.nbr, nNod = kind->nodes, nVer = object->Ver.nbr;
    if (nEnt < 1 || !arrays.nod) return 0;
    int *nodes = arrays.nod, *refs = arrays.ref;
    if (!refs)
      lum_Printf("%%Warning: lum_RemoveInvalidElementsByTyp: no reference array for type %s \n",
                 lum_Typ2Name(typ));

    std::vector<FieldBlock> fields;
    for (LumSolution *sol = arrays.sol; sol; sol = sol->next) {
      int components = lum_FieldTyp2Siz(object->dim, sol->fieldTyp); // warns for an unknown kind
      if (components == 0) continue;                                 // left as it was
      fields.push_back({sol, int64_t(components) * (sol->nbrNod > 0 ? sol->nbrNod : 1)});
    }

    int kept = 0, removed = 0;
    std::vector<int> sorted;
    // kept is the new index of element i. As long as no element has been removed, kept equals i
    // and nothing moves.
    for (int i = 1; i <= nEnt; i++) {
      const int *element = nodes + int64_t(i) * nNod;
      if (!validElement(element, nNod, nVer, sorted)) {
        removed++;
        if (verbose) listInvalid(typ, i, element, nNod, removed);
        continue;
      }
      kept++;
      if (kept == i) continue;
      memmove(nodes + int64_t(kept) * nNod, element, static_cast<size_t>(nNod) * sizeof(int));
      if (refs) refs[kept] = refs[i];
      for (FieldBlock &f : fields) {
        double *values = f.record->values;
        if (!values) continue;
        double *to = values + kept * f.width;
        // A record shorter than the kind: if it has 5 entries, the kind has 8 and element 3 is
        // removed, element 6 moves to slot 5 and that slot is zero-filled. Slots past both lengths
        // are not written.
        if (i <= f.record->nbrEnt)
          memmove(to, values + i * f.width, static_cast<size_t>(f.width) * sizeof(double));
        else if (kept <= f.record->nbrEnt) // a record shorter than the kind: no values for element i
          memset(to, 0, static_cast<size_t>(f.width) * sizeof(double));
      }
    }
    // With nothing removed, the count and every record stay exactly as they were.
    if (removed == 0) return 0;
    if (verbose) lum_Printf("  For type %s %d invalid elements are removed \n", lum_Typ2Name(typ), removed);
    if (lum_SetNumberOfEntities(object, typ, kept, status) != LUM_SUCCESS)
      lum_Printf(" Fail to update number of entities \n");
    // Every record is resized to the kept count; values a short record never had are zeros.
    for (FieldBlock &f : fields) {
      LumSolution *sol = f.record;
      // Both counts include block 0.
      const int64_t had = sol->nbrEnt + int64_t(1), blocks = kept + int64_t(1);
      // Values the record does not own are not reallocated; its count is lowered only when the
      // kept count fits within it.
      if (!sol->values || !sol->ownsValues) {
        if (blocks <= had) sol->nbrEnt = kept;
        continue;
      }
      auto *resized = lum_ReallocArray(sol->values, static_cast<size_t>(blocks * f.width));
      // If reallocation fails, the old array stays in place; its count is lowered only when that
      // array still covers the kept elements.
      if (!resized) {
        if (blocks <= had) sol->nbrEnt = kept;
        continue;
      }
      // Growing a short record fills its new tail with zeros.
      if (blocks > had)
        memset(resized + had * f.width, 0, static_cast<size_t>((blocks - had) * f.width) * sizeof(double));
      sol->values = resized;
      sol->nbrEnt = kept;
    }
    return removed;
  });
}

int lum_RemoveInvalidElements(LumObject *object, int verbose, LumStatus *status) {
  if (!object) return 0;
  int total = 0;
  // Each kind is handled independently, and a kind with no elements adds 0.
  for (EntTyp typ : REMOVAL_ORDER) total += lum_RemoveInvalidElementsByTyp(object, typ, verbose, status);
  return total;
}
