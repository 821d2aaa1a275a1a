// Reference lists: entities grouped by their integer reference.
//
// Two mechanisms. The object's own lists (refLists, a HashTable made on first use and freed with the
// object's arrays): per element kind, the distinct references in order of first appearance (an item of kind
// 40 keyed by the type) and, per reference, the ascending entity indices (an item of the type's kind keyed by
// the reference); rebuilt on request. And the grouping of any set of entities given by first and last
// pointers at equal strides, into one RefEntityList per distinct reference in ascending order, the entities
// with a node outside 1..nbrVer kept apart.
#pragma once

#include "lummsh/object/mesh_object.h"

struct RefEntityList {
  int ref;
  int nbrEnt;  // entities whose nodes are all valid vertex numbers
  int *lstEnt; // their 1-based indices, ascending
  int nbrBad;  // entities with a node outside 1..nbrVer
  int *lstBad;
};
typedef RefEntityList LumRefEntities;

// (Re)builds the lists of one kind; refLists must exist. Nothing happens for a kind without references.
int lum_BuildReferenceListsOfTyp(LumObject *object, EntTyp typ, LumStatus *status);
// Creates refLists when needed; typ 0 builds every code 1 to 40 that has entities.
int lum_BuildReferenceLists(LumObject *object, EntTyp typ, LumStatus *status);
// Rebuilds the kind's lists and returns its distinct references ascending in a new array (caller frees).
int lum_GetReferenceList(LumObject *object, EntTyp typ, int *nbrRef, int **refs, LumStatus *status);
// The entities of a kind with reference `ref` from the lists last built, ascending, in a new array (caller
// frees); empty outputs when there are none or the lists were never built. Always 0.
int lum_GetEntityListOfReference(LumObject *object, int ref, EntTyp typ, int *nbrEnt, int **list,
                                 LumStatus *status);

// Groups nbrEnt entities by reference. Entity e (0-based) has its lum_MshTyp2Siz(typ) nodes at
// firstNodes + e * stride and its reference at firstRef + e * stride (strides from the last pointers).
// Returns nbrRef records, record k for refs[k]; null with nbrRef 0 and refs null when nbrEnt < 1. The caller
// frees the array with lum_FreeRefEntitiesArray and refs with free.
RefEntityList *lum_GetEntitiesByReference(EntTyp typ, int nbrVer, int nbrEnt, const int *firstNodes,
                                          const int *lastNodes, const int *firstRef, const int *lastRef,
                                          int *nbrRef, int **refs, LumStatus *status);
// The same grouping without node tests or lists: record k holds the count of refs[k] in nbrEnt, ref 0.
RefEntityList *lum_CountEntitiesByReference(signed char kind, int nbrEnt, const int *firstRef,
                                            const int *lastRef, int *nbrRef, int **refs);

// A zeroed array of n records followed by the end record that lum_FreeRefEntitiesArray stops at: arrays
// handed to it must come from here (the groupings above do).
RefEntityList *lum_NewRefEntitiesArray(int n);
// Frees the lists of every record of such an array, then the array; null is accepted.
void lum_FreeRefEntitiesArray(RefEntityList *array);
// Frees the lists of a record allocated on its own, then the record.
void lum_FreeRefEntities(RefEntityList *record);
// Frees the arrays held at a and b (either may be null) and sets them to null.
int lum_FreeArrayPair(int **a, int **b);
