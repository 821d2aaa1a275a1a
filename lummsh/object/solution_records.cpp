/*
 * Creates, chains, deep-copies, frees and queries the singly linked solution records of a
 * LumObject. lum_AddSolution hangs a new zeroed record after the previous one, and
 * lum_CopySolutionList builds its copy that way, freeing the partial copy when an allocation
 * fails. Freeing walks the chain and releases a values array only when its record owns it.
 * lum_GetIthSolution counts records from 1 and hands out the record's own values pointer.
 */
#include "lummsh/object/solution_records.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

#include <cstdlib>
#include <cstring>

int lum_GetSolutionSize(int dim, int fieldTyp, int n) {
  return n * lum_FieldComponents(dim, fieldTyp);
}

LumSolution *lum_NewSolution() {
  return lum_NewRecord<LumSolution>();
}

LumSolution *lum_AddSolution(LumSolution *previous) {
  LumSolution *record = lum_NewSolution();
  if (previous) previous->next = record;
  return record;
}

void lum_FreeSolutionRecords(LumSolution *first) {
  while (first) {
    // The successor is read before the record is freed.
    LumSolution *next = first->next;
    // A record with ownsValues 0 shares its array, so only the record itself is released.
    if (first->ownsValues && first->values) free(first->values);
    free(first);
    first = next;
  }
}

void lum_FreeSolutionList(LumSolution *first) {
  lum_FreeSolutionRecords(first);
}

LumSolution *lum_CopySolutionList(const LumSolution *first) {
  LumSolution *head = nullptr, *last = nullptr;
  for (const LumSolution *src = first; src; src = src->next) {
    int components = lum_FieldTyp2Siz(src->dim, src->fieldTyp); // warns for an unknown kind
    LumSolution *copy = lum_AddSolution(last);
    // When a record cannot be allocated, every copy made so far is freed, so no partial list is
    // returned.
    if (!copy) {
      lum_FreeSolutionList(head);
      return nullptr;
    }
    if (!head) head = copy;
    last = copy;
    copy->dim = src->dim;
    copy->nbrEnt = src->nbrEnt;
    copy->fieldTyp = src->fieldTyp;
    memcpy(copy->name, src->name, sizeof copy->name);
    // Matches the 1-based layout, nbrNod * K * (nbrEnt + 1) reals. For example, nbrNod 3, K 1 and
    // nbrEnt 4 give 15. The product is formed in size_t rather than int.
    size_t size = static_cast<size_t>(src->nbrNod) * static_cast<size_t>(components) *
                  (static_cast<size_t>(src->nbrEnt) + 1);
    // With a zero size or no source array, the copy keeps the null values of its zeroed record.
    if (size > 0 && src->values) {
      copy->values = lum_NewRawArray<double>(size);
      if (!copy->values) {
        lum_FreeSolutionList(head);
        return nullptr;
      }
      memcpy(copy->values, src->values, size * sizeof(double));
    }
    copy->iteration = src->iteration;
    copy->degree = src->degree;
    copy->nbrNod = src->nbrNod;
    copy->time = src->time;
    // The copy's array is always its own, whatever the source's flag: it is freed with the copy.
    copy->ownsValues = copy->values != nullptr;
  }
  return head;
}

int lum_CopyAllSolutions(const LumObject *source, LumObject *target) {
  // The target's pointers are overwritten. A failed copy leaves a null list, and the result is 0
  // in every case.
  target->Ver.sol = lum_CopySolutionList(source->Ver.sol);
  // Kinds of degree outside 1..4 leave the target's list untouched.
  for (const LumKind &kind : lumElementKinds())
    if (kind.degree >= 1 && kind.degree <= 4)
      lum_Arrays(target, kind).sol = lum_CopySolutionList(lum_Arrays(source, kind).sol);
  return 0;
}

int lum_GetIthSolution(LumSolution *first, int i, int *nbrEnt, int *fieldTyp, int *iteration, double *time,
                       int *degree, int *nbrNod, double **values, LumStatus *status) {
  if (!first) {
    lum_SetStatus(status, "Invalid request to get a solution\n");
    return LUM_FAILURE;
  }
  LumSolution *record = first;
  int count = 1;
  // With i = 3 on a two-record list, the loop ends on null and the check below fails without a
  // warning. With i = 4 the warning is printed. An i below 1 never matches count, so it walks off
  // the end and fails.
  while (count != i) {
    if (!record) {
      lum_Printf(" warning : unsuccessfully attempting to access to solution %d\n", i);
      lum_SetStatus(status, "Invalid request to get a solution\n");
      return LUM_FAILURE;
    }
    record = record->next;
    count++;
  }
  if (!record) {
    lum_SetStatus(status, "Invalid request to get a solution\n");
    return LUM_FAILURE;
  }
  *nbrEnt = record->nbrEnt;
  *fieldTyp = record->fieldTyp;
  *iteration = record->iteration;
  *time = record->time;
  *degree = record->degree;
  *nbrNod = record->nbrNod;
  *values = record->values;
  return LUM_SUCCESS;
}
