// Solution records and lists.
//
// A LumSolution is one field on the entities of one kind: its kind (scalar, vector, metric, matrix), its
// degree and nodes per entity, its name, iteration and time, and its values. Values are 1-based by entity:
// component c of node j of entity e is at (e * nbrNod + j) * K + c, K the components of the field kind; the
// first nbrNod * K reals belong to no entity. Records form singly linked lists, one per solution kind of a
// LumObject, which owns them. A record owns its values unless `ownsValues` is 0.
#pragma once

#include "lummsh/core/core.h"

constexpr int LUM_SOLUTION_NAME_SIZE = 2048;

struct LumSolution {
  int ownsValues;
  int dim;
  int nbrEnt;
  int fieldTyp;
  char name[LUM_SOLUTION_NAME_SIZE];
  double *values;
  int iteration;
  int degree;
  int nbrNod;
  double time;
  LumSolution *next;
};

struct LumObject;

// A new zeroed record, or null.
LumSolution *lum_NewSolution();
// A new record made the successor of `previous` (may be null); a successor it had is cut off, not freed.
LumSolution *lum_AddSolution(LumSolution *previous);
void lum_FreeSolutionList(LumSolution *first);
void lum_FreeSolutionRecords(LumSolution *first);
// A deep copy of the list (new values arrays), or null for a null list or on allocation failure.
LumSolution *lum_CopySolutionList(const LumSolution *first);
// Replaces the target's 29 vertex and element solution lists by copies of the source's (the former lists
// are overwritten, not freed: callers free them first).
int lum_CopyAllSolutions(const LumObject *source, LumObject *target);
// The fields of the i-th record (from 1); outputs are written only on success.
int lum_GetIthSolution(LumSolution *first, int i, int *nbrEnt, int *fieldTyp, int *iteration, double *time,
                       int *degree, int *nbrNod, double **values, LumStatus *status);
// Number of reals of n nodes of a field: n * K, 0 for a field kind outside 1..4.
int lum_GetSolutionSize(int dim, int fieldTyp, int n);
