// Entry points of the keyword file library for callers that pass every argument by address, and texts as
// blank-padded characters with a separate length. Each stands for one operation of rmf_file.h or
// rmf_transfer.h; lines and blocks go through the array forms, so no further arguments are variadic.
#pragma once

#include <cstdint>

// Mode 1 reads (the version and dimension are returned through their addresses); any other mode writes.
int64_t RmfOpenFileByRef(const char *name, int *mode, int *version, int *dimension, int nameLength);
int RmfCloseFileByRef(int64_t *handle);
int RmfSeekKeywordByRef(int64_t *handle, int *code);
int64_t RmfGetKeywordInfoByRef(int64_t *handle, int *code, int *nbrTyp, int *solSiz, int *fieldTypes,
                               int *degree, int *nbrNod);
int RmfBeginKeywordByRef(int64_t *handle, int *code, int *count, int *nbrTyp, int *fieldTypes, int *degree,
                         int *nbrNod);
int RmfSetNodesOrderingByRef(int64_t *handle, int *code, int *systemOrder, int *fileOrder);
int RmfReadLineByRef(int64_t *handle, int *code, int *ints, double *reals, int *reference);
int RmfWriteLineByRef(int64_t *handle, int *code, int *ints, double *reals, int *reference);
// Integer field f of line j at ints + f (the line stride from intFirst to intLast), real fields likewise in
// the double array, the reference of element keywords in its own array.
int RmfReadBlockByRef(int64_t *handle, int *code, int *first, int *last, int *mapType, int *map,
                      int *intFirst, int *intLast, double *realFirst, double *realLast, int *refFirst,
                      int *refLast);
int RmfWriteBlockByRef(int64_t *handle, int *code, int *first, int *last, int *mapType, int *map,
                       int *intFirst, int *intLast, double *realFirst, double *realLast, int *refFirst,
                       int *refLast);
