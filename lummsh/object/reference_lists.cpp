/*
 * Groups entities by reference number in hash tables. lum_BuildReferenceLists fills the object's
 * refLists table, per entity type, with one item per distinct reference holding its 1-based entity
 * numbers, plus one item per type listing those references; the two getters read that table.
 * lum_GetEntitiesByReference and lum_CountEntitiesByReference group strided caller arrays in a
 * temporary table and return RefEntityList arrays closed by an end record with both counts -1.
 * lum_FreeRefEntitiesArray walks to that end record, so the arrays it frees come from
 * lum_NewRefEntitiesArray.
 */
#include "lummsh/object/reference_lists.h"

#include "lummsh/object/entity_access.h"

#include <cstddef>
#include <cstdlib>
#include <initializer_list>

namespace {

// Passed as both size arguments of NewHashTable when the object's table is created.
constexpr int REF_TABLE_SIZE = 3000000;
// An item of this kind, keyed by a type code, lists that type's distinct references; per-reference
// items use the type code cast to signed char as their kind.
constexpr signed char TYPE_ITEM_KIND = LUM_TYP_REF; // the item listing a kind's references

HashItem *typeItem(HashTable *table, EntTyp typ) {
  return FindHashItem(table, TYPE_ITEM_KIND, 1, &typ);
}

// The end record of a grouping array: counts -1, no lists.
bool isEnd(const RefEntityList &record) {
  // Both counts negative marks the end; records in use have counts of 0 or more.
  return record.nbrEnt < 0 && record.nbrBad < 0;
}

struct Grouping {
  HashTable *table = nullptr;
  IntList *order = nullptr; // distinct references in order of first appearance
  // The destructor frees the table and the order list on every return path of the grouping
  // functions.
  ~Grouping() {
    FreeHashTable(table);
    FreeIntList(order);
  }
};

// Steps shared by both groupings: each entity's position e appended to the item of its reference; the
// distinct references sorted ascending into *refs.
bool groupByReference(Grouping &g, signed char kind, int nbrEnt, const int *firstRef, const int *lastRef,
                      int *nbrRef, int **refs) {
  // The byte distance between consecutive references is derived from the first and last addresses:
  // 5 entities whose last reference lies 64 bytes after the first give (64) / 4 = 16. One entity
  // needs no stride.
  ptrdiff_t stride =
      nbrEnt > 1 ? (reinterpret_cast<const char *>(lastRef) - reinterpret_cast<const char *>(firstRef)) /
                       (nbrEnt - 1)
                 : 0;
  g.table = NewHashTable(nbrEnt, nbrEnt);
  if (!g.table) return false;
  for (int e = 0; e < nbrEnt; e++) {
    int r = *reinterpret_cast<const int *>(reinterpret_cast<const char *>(firstRef) + e * stride);
    HashItem *item = FindHashItem(g.table, kind, 1, &r);
    if (!item) {
      item = AddHashItem(g.table, kind, 1, 1, &r);
      if (!item) continue; // the table reported it; the reference is left out
      g.order = AddIntToList(r, g.order);
    }
    // Positions here are 0-based; lum_GetEntitiesByReference adds 1 when it stores them.
    item->data = AddIntToList(e, item->data);
  }
  int count = 0;
  *refs = IntListToArray(g.order, &count);
  // Zero references with a null array is not a failure.
  if (count > 0 && !*refs) return false;
  // Sorted ascending so that group r of the result matches (*refs)[r].
  if (count > 0) qsort(*refs, static_cast<size_t>(count), sizeof(int), CompareInts);
  *nbrRef = count;
  return true;
}

// Positions of the entities of one reference, ascending (the order they were appended).
int *positionsOf(Grouping &g, signed char kind, int ref, int *count) {
  HashItem *item = FindHashItem(g.table, kind, 1, &ref);
  *count = 0;
  return item ? IntListToArray(item->data, count) : nullptr;
}

} // namespace

// An existing type item has its reference list cleared and the per-reference items of this type
// removed first, so a rebuild does not repeat entity numbers.
int lum_BuildReferenceListsOfTyp(LumObject *object, EntTyp typ, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  HashTable *table = object->refLists;
  if (!table) return LUM_FAILURE;
  int n = 0;
  lum_GetNumberOfEntities(object, typ, &n, status);
  const int *refs = lum_GetReferenceArray(object, typ, status);
  // Without a reference array nothing is built and the call still succeeds.
  if (!refs) return LUM_SUCCESS;
  const signed char kind = static_cast<signed char>(typ);
  HashItem *types = typeItem(table, typ);
  if (types) {
    FreeIntList(types->data);
    types->data = nullptr;
    RemoveHashItemsOfKind(table, kind);
  } else {
    types = AddHashItem(table, TYPE_ITEM_KIND, 1, 1, &typ);
    if (!types) return LUM_FAILURE;
  }
  // Entities are numbered from 1, matching the 1-based reference array.
  for (int i = 1; i <= n; i++) {
    int r = refs[i];
    HashItem *item = FindHashItem(table, kind, 1, &r);
    if (!item) {
      item = AddHashItem(table, kind, 1, 1, &r);
      if (!item) continue;
      types->data = AddIntToList(r, types->data);
    }
    item->data = AddIntToList(i, item->data);
  }
  return LUM_SUCCESS;
}

int lum_BuildReferenceLists(LumObject *object, EntTyp typ, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  // The table is created on the first call and reused by later ones.
  if (!object->refLists) object->refLists = NewHashTable(REF_TABLE_SIZE, REF_TABLE_SIZE);
  if (!object->refLists) return LUM_FAILURE;
  if (typ != LUM_TYP_ANY) {
    // The per-type result is not passed on: once the table exists this returns LUM_SUCCESS.
    lum_BuildReferenceListsOfTyp(object, typ, status);
    return LUM_SUCCESS;
  }
  // Builds lists for every type code from 1 through LUM_TYP_REF that reports entities.
  for (EntTyp t = 1; t <= LUM_TYP_REF; t++) {
    int n = 0;
    if (lum_GetNumberOfEntities(object, t, &n, status) == LUM_SUCCESS && n > 0)
      lum_BuildReferenceListsOfTyp(object, t, status);
  }
  return LUM_SUCCESS;
}

// Outputs are cleared first so every early return leaves them empty.
int lum_GetReferenceList(LumObject *object, EntTyp typ, int *nbrRef, int **refs, LumStatus *status) {
  if (nbrRef) *nbrRef = 0;
  if (refs) *refs = nullptr;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  if (!nbrRef || !refs) return LUM_FAILURE;
  if (typ != LUM_TYP_ANY) {
    int n = 0;
    lum_GetNumberOfEntities(object, typ, &n, status);
    if (n < 1) return LUM_SUCCESS;
  }
  // Lists are rebuilt on each call, so they follow the object's current references.
  lum_BuildReferenceLists(object, typ, status);
  HashItem *types = object->refLists ? typeItem(object->refLists, typ) : nullptr;
  if (!types) return LUM_SUCCESS;
  *refs = IntListToArray(types->data, nbrRef);
  if (*nbrRef > 0) qsort(*refs, static_cast<size_t>(*nbrRef), sizeof(int), CompareInts);
  return LUM_SUCCESS;
}

int lum_GetEntityListOfReference(LumObject *object, int ref, EntTyp typ, int *nbrEnt, int **list,
                                 LumStatus *status) {
  if (list) *list = nullptr;
  if (nbrEnt) *nbrEnt = 0;
  // Does not build: before any build, and on null arguments, it returns success with an empty
  // list.
  if (!object || !status || !list || !nbrEnt || !object->refLists) return LUM_SUCCESS;
  int n = 0;
  lum_GetNumberOfEntities(object, typ, &n, status);
  if (n < 1) return LUM_SUCCESS;
  HashItem *item = FindHashItem(object->refLists, static_cast<signed char>(typ), 1, &ref);
  if (item) *list = IntListToArray(item->data, nbrEnt);
  return LUM_SUCCESS;
}

RefEntityList *lum_NewRefEntitiesArray(int n) {
  // n records plus the end record; a negative n gives the end record alone.
  auto *array = lum_NewArray<RefEntityList>(static_cast<size_t>(n < 0 ? 0 : n) + 1);
  if (array) array[n < 0 ? 0 : n].nbrEnt = array[n < 0 ? 0 : n].nbrBad = -1;
  return array;
}

RefEntityList *lum_GetEntitiesByReference(EntTyp typ, int nbrVer, int nbrEnt, const int *firstNodes,
                                          const int *lastNodes, const int *firstRef, const int *lastRef,
                                          int *nbrRef, int **refs, LumStatus *status) {
  if (!nbrRef || !refs) return nullptr;
  *nbrRef = 0;
  *refs = nullptr;
  if (nbrEnt < 1) return nullptr;
  const signed char kind = static_cast<signed char>(typ);
  Grouping g;
  RefEntityList *groups = nullptr;
  if (groupByReference(g, kind, nbrEnt, firstRef, lastRef, nbrRef, refs))
    groups = lum_NewRefEntitiesArray(*nbrRef);
  if (!groups) {
    free(*refs);
    *refs = nullptr;
    *nbrRef = 0;
    return nullptr;
  }
  const ptrdiff_t stride =
      nbrEnt > 1 ? (reinterpret_cast<const char *>(lastNodes) - reinterpret_cast<const char *>(firstNodes)) /
                       (nbrEnt - 1)
                 : 0;
  const int k = lum_MshTyp2Siz(typ, status); // a code it does not know has every entity valid
  for (int r = 0; r < *nbrRef; r++) {
    RefEntityList &group = groups[r];
    group.ref = (*refs)[r];
    int count = 0;
    int *positions = positionsOf(g, kind, group.ref, &count);
    // Each list gets count + 1 entries, more than either part can use.
    group.lstEnt = lum_NewRawArray<int>(static_cast<size_t>(count + 1));
    group.lstBad = lum_NewRawArray<int>(static_cast<size_t>(count + 1));
    // A failed list allocation stops the split, leaving both counts at 0.
    for (int p = 0; p < count && group.lstEnt && group.lstBad; p++) {
      int e = positions[p];
      const int *nodes =
          reinterpret_cast<const int *>(reinterpret_cast<const char *>(firstNodes) + e * stride);
      bool valid = true;
      // Valid means every one of the k nodes lies in 1..nbrVer; the others go to lstBad.
      for (int n = 0; n < k && valid; n++) valid = nodes[n] >= 1 && nodes[n] <= nbrVer;
      if (valid)
        group.lstEnt[group.nbrEnt++] = e + 1;
      else
        group.lstBad[group.nbrBad++] = e + 1;
    }
    free(positions);
  }
  return groups;
}

RefEntityList *lum_CountEntitiesByReference(signed char kind, int nbrEnt, const int *firstRef,
                                            const int *lastRef, int *nbrRef, int **refs) {
  *nbrRef = 0;
  *refs = nullptr;
  if (nbrEnt < 1) return nullptr;
  Grouping g;
  RefEntityList *groups = nullptr;
  if (groupByReference(g, kind, nbrEnt, firstRef, lastRef, nbrRef, refs))
    groups = lum_NewRefEntitiesArray(*nbrRef);
  if (!groups) {
    free(*refs);
    *refs = nullptr;
    *nbrRef = 0;
    return nullptr;
  }
  for (int r = 0; r < *nbrRef; r++) {
    int ref = (*refs)[r];
    HashItem *item = FindHashItem(g.table, kind, 1, &ref);
    // Only counts are filled; no entity lists are built here.
    groups[r].nbrEnt = item ? GetIntListSize(item->data) : 0;
  }
  return groups;
}

void lum_FreeRefEntities(RefEntityList *record) {
  if (!record) return;
  free(record->lstEnt);
  free(record->lstBad);
  free(record);
}

void lum_FreeRefEntitiesArray(RefEntityList *array) {
  if (!array) return;
  // Stops at the end record, which holds no lists of its own.
  for (RefEntityList *record = array; !isEnd(*record); record++) {
    free(record->lstEnt);
    free(record->lstBad);
  }
  free(array);
}

// Frees both arrays and nulls them through their pointers, skipping a null pointer-to-pointer;
// always returns 0.
int lum_FreeArrayPair(int **a, int **b) {
  for (int **p : {a, b})
    if (p) {
      free(*p);
      *p = nullptr;
    }
  return 0;
}
