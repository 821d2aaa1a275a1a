// Grouping the elements of one draw type by reference, with a check of their node indices.
#pragma once

// The elements of one reference: indices plus 1 of those whose node indices all lie in 1..nbrVertices
// (`valid`) and of the others (`invalid`).
struct LumRefGroup {
  int unused;
  int nbrValid;
  int *valid;
  int nbrInvalid;
  int *invalid;
};

// Groups elements by their signed-byte reference. Element e's nodes are the LumDrawTyp2Siz(drawType) ints
// at firstNodes + e * stride, its reference the byte at firstRef + e * refStride, the strides in bytes being
// (last - first) / (nbrElements - 1). Returns one record per reference in ascending order of reference
// (sorted list in *refs, count in *nbrRefs), or null when there are no elements. Free with LumFreeRefGroups.
LumRefGroup *LumGroupByRef(int drawType, int nbrVertices, int nbrElements, const int *firstNodes,
                           const int *lastNodes, const signed char *firstRef, const signed char *lastRef,
                           int *nbrRefs, int **refs);
// Frees the records, their arrays and the reference list.
void LumFreeRefGroups(LumRefGroup *groups, int nbrRefs, int *refs);
