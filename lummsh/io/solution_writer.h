// Writing the solution lists of a LumObject into a solution file (".sol" ASCII, ".solb" binary; version 3).
//
// Each list goes under the keyword of its kind: records of degree 0 under the SolAt keyword, records of
// degree d under the HO keyword of the list, with degree d and its node count; values are always written at
// the default nodes (no NodesPositions keyword). `SolDeg` selects what is written: -2 the vertex fields,
// -1 everything, 0 the degree-0 fields and the HO fields of degree 0, d > 0 the HO fields of degree d.
// Then come Iterations and Time (the largest of the fields written) and the names in ReferenceStrings, each
// line giving the field's place among the fields of its keyword, as the reader counts them.
//
// A file holds one section per keyword: when one list would be written twice into the place the reader
// fills from one keyword (several HO degrees in one list, or degree-0 and HO fields in a list of degree-1
// elements), only the last section is read back; the writer warns and names the fields that are lost.
// Every write and the close are checked: a failed write gives LUM_FAILURE, the status naming the file and the
// system's reason, and errno holding that reason (LUM_NOT_REGULAR_FILE for a name that is no regular file, 0
// when the failure was none of the system's), for lum_FileFailure.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>

// Entries of the object API: they pass their arguments to the bodies below.
int lum_WriteSolution(LumObject *object, const char *name, int solDeg, LumStatus *status);
int lum_WriteSolutionArray(const char *name, int dim, int nbrFields, const int *fieldTypes, int code,
                           int nbrEnt, int form, int degree, int nodes, const double *values,
                           LumStatus *status);

int lum_WriteSolutionLibRmfio(LumObject *object, const char *name, int solDeg, LumStatus *status);

// Writes the records of `list` of degree `degree` under solution keyword `code` of an open file, raising
// `time` and `iteration` to the largest of theirs: 0 (also when nothing is selected), or 2 with the reason in
// the status.
int WriteSolutionList(int64_t file, int dim, LumSolution *list, int code, int degree, double *time,
                      int *iteration, LumStatus *status);
// Writes ReferenceStrings for every named field of the 29 vertex and element lists, each line giving its
// field's place in its list; returns 0, or 2 when a write failed.
int WriteSolutionNames(int64_t file, LumObject *object);
// Named fields of the 29 vertex and element lists.
int CountNamedSolutions(LumObject *object);
// Entry k (from 0) of `names` (LUM_SOLUTION_NAME_SIZE characters each) and `codes` for the k-th named field:
// vertex fields (code 62), then the element lists by kind and element degree 1 to 4 with the code of the
// list's HO keyword.
void CollectSolutionNames(LumObject *object, char *names, int *codes);
void GetSolutionNames(LumObject *object, char *names, int *codes);

// One keyword from caller arrays: `values` holds the lines one after the other (no slot 0), each of
// (sum of the field components) x `nodes` doubles; the HO header follows when `degree` > 0 or `form` > 1.
int lum_WriteSolutionArrayLibRmfio(const char *name, int dim, int nbrFields, const int *fieldTypes, int code,
                                   int nbrEnt, int form, int degree, int nodes, const double *values,
                                   LumStatus *status);
