// Cut entity lists: which elements a plane or an iso-level crosses, before anything is cut.
//
// Every vertex gets a sign, +1 when its level (a x + b y + c z + d, or value - iso) is strictly positive and
// -1 otherwise: a vertex on the surface, or with a level that is not a number, is negative. An element is
// cut when all its nodes (high-order nodes included) are vertex numbers in 1..nbrVer and carry both signs;
// an element with any other node is never listed. No tolerance is used. The result (CutEntityList) is the
// count and a new malloc'd ascending array of 1-based element indices that the caller frees; with no cut
// element the count is 0 and the array null, or an empty heap block after a parallel search (free it too).
//
// Up to 999,999 elements the search is two sequential passes over one sign array (count, then fill the
// exact list). From 1,000,000 on it runs in a parallel loop (ParLaunchLoop): each worker appends to a list
// of its own sized for its chunk, and the lists are joined in worker order, which keeps the result ascending.
// A loop that cannot be started prints a line and the search falls back to the sequential passes.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "lummsh/parallel/parallel.h"

// The element count from which the searches run in parallel.
constexpr int LUM_CUT_PARALLEL_THRESHOLD = 1000000;

// The messages of the argument checks of the searches and of the section builders.
extern const char *const lumNullObjectLine; // "NULL (LumObject)    parameter on input\n"
extern const char *const lumNullStatusLine;
extern const char *const lumNullCountLine;
extern const char *const lumNullListLine;

// The argument checks of the section builders, in order: object, status, an empty cut list, a null list.
int lum_CheckSectionArguments(const LumObject *object, int nbrCutEnt, const int *lstCutEnt,
                              LumStatus *status);

// The result pair every search returns through two out-parameters.
struct CutEntityList {
  int nbrCutEnt;
  int *lstCutEnt;
};

// The argument record of the loop bodies. The launching search owns every array in it.
struct CutLoopArgs {
  LumObject *object;
  double plane[4];
  EntTyp type;
  signed char *signs; // one per vertex, 1-based
  int *counts;        // one per worker
  int **lists;        // one per worker, room for its chunk
};

// Elements of one type crossed by the plane (a, b, c, d).
int lum_GetCutEntitiesPar(LumObject *object, const double plane[4], EntTyp typ, int *nbrCutEnt,
                          int **lstCutEnt, LumStatus *status);
// The same, always sequential.
int lum_GetCutEntities(LumObject *object, const double plane[4], EntTyp typ, int *nbrCutEnt, int **lstCutEnt,
                       LumStatus *status);
// Elements of one type crossed by the level iso of the field-th (from 1) solution at vertices, reduced to a
// scalar per vertex (the value, a vector's length, a metric's or matrix's determinant). Returns 2 for a
// missing field, and, before reading any value, for a field whose entity count is not the vertex count
// (with a line on the console) or whose kind is none of 1 to 4.
int lum_GetIsoCutEntitiesPar(LumObject *object, double iso, int field, EntTyp typ, int *nbrCutEnt,
                             int **lstCutEnt, LumStatus *status);
// Polyhedra of the object's polygon tables crossed by the plane: a polyhedron is cut when the vertices of its
// faces carry both signs. One with a face that names no inner polygon, or with a vertex outside 1..nbrVer,
// is skipped; the first kind of skip prints a warning.
int lum_GetCutPolyhedraPar(LumObject *object, const double plane[4], int *nbrCutEnt, int **lstCutEnt,
                           LumStatus *status);
// The volume elements of one degree (1 to 4) crossed by the plane: tetrahedra, pyramids, prisms, then
// hexahedra, each element's type at the same position in lstCutTyp. Both arrays are allocated also when
// nothing is cut. Another degree returns 0 with the outputs untouched.
int lum_GetCutVolumesOfDegree(LumObject *object, const double plane[4], int degree, int *nbrCutEnt,
                              int **lstCutEnt, int **lstCutTyp, LumStatus *status);
// Per reference of the type, ascending: nbrRef references in *refs, and for each its count and its cut
// elements among its valid ones (heap arrays; each list and the three arrays are freed by the caller).
int lum_GetCutEntitiesByReference(LumObject *object, const double plane[4], EntTyp typ, int *nbrRef,
                                  int **refs, int **nbrCutEnt, int ***lstCutEnt, LumStatus *status);

// The sequential passes over the elements of one type with a filled sign array (nbrVer + 1 entries): the
// count and the exact ascending list (null when nothing is cut, or when the type has no node array).
int *lum_CollectCutElements(LumObject *object, EntTyp typ, const signed char *signs, int *nbrCutEnt);

// Loop bodies (ParLoopFn) over items first..last of worker `worker`; `args` is a CutLoopArgs.
void SetsignsPar(int32_t first, int32_t last, int32_t worker, void *args);
void CountCutEntitiesPar(int32_t first, int32_t last, int32_t worker, void *args);
void CutPolyhedraPar(int32_t first, int32_t last, int32_t worker, void *args);
