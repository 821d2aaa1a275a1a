/*
 * Puts the elements of one draw type into buckets by their reference byte through a hash table. It
 * then returns one record per reference in ascending order, each record splitting its elements by
 * the validity of their node indices. Nodes and references are read through byte strides derived
 * from the first and last pointers. The caller owns the records and the sorted list and releases
 * both with LumFreeRefGroups.
 */
#include "render/group_by_ref.h"

#include "lummsh/core/core.h"
#include "render/draw_types.h"

#include <cstdlib>
#include <vector>

LumRefGroup *LumGroupByRef(int drawType, int nbrVertices, int nbrElements, const int *firstNodes,
                           const int *lastNodes, const signed char *firstRef, const signed char *lastRef,
                           int *nbrRefs, int **refs) {
  // The outputs are cleared first, so every early return leaves them empty.
  if (nbrRefs) *nbrRefs = 0;
  if (refs) *refs = nullptr;
  if (nbrElements < 1 || !firstNodes || !firstRef || !nbrRefs || !refs) return nullptr;

  const char *nodeBase = reinterpret_cast<const char *>(firstNodes);
  const char *refBase = reinterpret_cast<const char *>(firstRef);
  // For example, 3 elements whose last nodes lie 40 bytes after the first give a stride of 20.
  // With one element, or no last pointer, the stride is 0.
  const long nodeStride = nbrElements > 1 && lastNodes
                              ? (reinterpret_cast<const char *>(lastNodes) - nodeBase) / (nbrElements - 1)
                              : 0;
  const long refStride = nbrElements > 1 && lastRef
                             ? (reinterpret_cast<const char *>(lastRef) - refBase) / (nbrElements - 1)
                             : 0;

  HashTable *table = NewHashTable(nbrElements, 2 * nbrElements);
  if (!table) return nullptr;
  IntList *refList = nullptr;
  std::vector<HashItem *> items;
  const signed char kind = static_cast<signed char>(drawType);
  for (int e = 0; e < nbrElements; e++) {
    const int r = static_cast<signed char>(refBase[e * refStride]);
    HashItem *item = FindHashItem(table, kind, 1, &r);
    if (!item) {
      item = AddHashItem(table, kind, 1, 1, &r);
      // If the table cannot take a new reference, grouping stops there and the remaining elements
      // are left out.
      if (!item) break;
      refList = AddIntToList(r, refList);
      ++*nbrRefs;
    }
    item->data = AddIntToList(e, item->data);
  }

  int count = 0;
  int *sorted = IntListToArray(refList, &count);
  FreeIntList(refList);
  // Sorting puts refs[g] in ascending order, whatever order the list was built in, and group g
  // follows it.
  if (sorted) qsort(sorted, count, sizeof(int), CompareInts);
  *nbrRefs = count;
  *refs = sorted;

  const int nodesPerElement = LumDrawTyp2Siz(drawType);
  LumRefGroup *groups = count > 0 ? static_cast<LumRefGroup *>(calloc(count, sizeof(LumRefGroup))) : nullptr;
  for (int g = 0; groups && g < count; g++) {
    HashItem *item = FindHashItem(table, kind, 1, &sorted[g]);
    int nbr = 0;
    int *elements = item ? IntListToArray(item->data, &nbr) : nullptr;
    LumRefGroup &group = groups[g];
    // At least one int is allocated, so an empty group still gets arrays. calloc left both counts
    // at zero.
    group.valid = static_cast<int *>(malloc(sizeof(int) * (nbr > 0 ? nbr : 1)));
    group.invalid = static_cast<int *>(malloc(sizeof(int) * (nbr > 0 ? nbr : 1)));
    for (int k = 0; k < nbr; k++) {
      const int e = elements[k];
      const int *nodes = reinterpret_cast<const int *>(nodeBase + e * nodeStride);
      // A positive result from lum_CheckIndices marks the element valid.
      if (lum_CheckIndices(nodesPerElement, nbrVertices, nodes) > 0)
        group.valid[group.nbrValid++] = e + 1;
      else
        group.invalid[group.nbrInvalid++] = e + 1;
    }
    free(elements);
  }
  FreeHashTable(table);
  return groups;
}

// groups may be null, in which case only the reference list is freed.
void LumFreeRefGroups(LumRefGroup *groups, int nbrRefs, int *refs) {
  for (int g = 0; groups && g < nbrRefs; g++) {
    free(groups[g].valid);
    free(groups[g].invalid);
  }
  free(groups);
  free(refs);
}
