/*
 * Finds which elements of a mesh a plane or an iso-level crosses, before any section geometry is
 * built. Each search checks its arguments and gives every vertex a sign in a 1-based array whose
 * slot 0 is zero. It then marks an element cut when its nodes carry both signs. From
 * LUM_CUT_PARALLEL_THRESHOLD items on, parallel loop bodies share a CutLoopArgs record holding the
 * sign array and one count and list per worker; the launching search owns these and joins the
 * lists in worker order. Smaller counts, or a loop that cannot start, use two sequential passes:
 * count, then fill an exact list.
 */
#include "lummsh/sections/cut_lists.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "lummsh/sections/iso_fields.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

const char *const lumNullObjectLine = "NULL (LumObject)    parameter on input\n";
const char *const lumNullStatusLine = "NULL (status)       parameter on input\n";
const char *const lumNullCountLine = "NULL (nbrCutEnt)    parameter on input\n";
const char *const lumNullListLine = "NULL (lstCutEnt)    parameter on input\n";

// The checks run in a fixed order and only the first failure is reported: a null object wins over
// a null status. A count of zero is reported with lumNullCountLine.
int lum_CheckSectionArguments(const LumObject *object, int nbrCutEnt, const int *lstCutEnt,
                              LumStatus *status) {
  const char *refused = !object          ? lumNullObjectLine
                        : !status        ? lumNullStatusLine
                        : nbrCutEnt == 0 ? lumNullCountLine
                        : !lstCutEnt     ? lumNullListLine
                                         : nullptr;
  // On success the status is left as it was.
  if (!refused) return LUM_SUCCESS;
  lum_SetStatus(status, "%s", refused);
  return LUM_FAILURE;
}

namespace {

// Printed on the console rather than stored in the status, because the search still succeeds
// through the sequential fallback.
constexpr const char *launchFailureLine =
    "Error while launching the parallel loop to count number of cut entities. \n";

// The shared argument checks; clears the outputs when they pass.
int checkArguments(LumObject *object, int *nbrCutEnt, int **lstCutEnt, LumStatus *status) {
  // The checks run in the order object, status, count pointer, list pointer, and the first failure
  // returns at once. The outputs are cleared only when all four pass, so a failed call leaves them
  // as the caller set them.
  if (!object) {
    lum_SetStatus(status, "%s", lumNullObjectLine);
    return LUM_FAILURE;
  }
  if (!status) {
    lum_SetStatus(status, "%s", lumNullStatusLine);
    return LUM_FAILURE;
  }
  if (!nbrCutEnt) {
    lum_SetStatus(status, "%s", lumNullCountLine);
    return LUM_FAILURE;
  }
  if (!lstCutEnt) {
    lum_SetStatus(status, "%s", lumNullListLine);
    return LUM_FAILURE;
  }
  *nbrCutEnt = 0;
  *lstCutEnt = nullptr;
  return LUM_SUCCESS;
}

// Zero and NaN both give -1, since NaN compares false against 0.0, so a vertex on the surface or
// with an undefined level counts as negative; e.g. level 0.0 gives -1 and 1e-300 gives +1.
signed char signOf(double level) {
  return level > 0.0 ? 1 : -1;
}

// Signed level of a point against a x + b y + c z + d; for plane {0, 0, 1, -2} and z = 3 it gives
// 1.
double planeLevel(const double *plane, const double *xyz) {
  return plane[0] * xyz[0] + plane[1] * xyz[1] + plane[2] * xyz[2] + plane[3];
}

// Fills slots first..last inclusive and reads crdVer at 3 * v, so vertex numbers index the
// coordinates directly; with first = 1, as the sequential callers pass, slot 0 keeps what newSigns
// put there.
void fillPlaneSigns(const LumObject *object, const double *plane, int first, int last, signed char *signs) {
  for (int v = first; v <= last; v++) signs[v] = signOf(planeLevel(plane, object->crdVer + 3 * v));
}

// A new sign array of nbrVer + 1 entries, slot 0 zero.
std::unique_ptr<signed char[]> newSigns(int nbrVer) {
  // Entries 1..nbrVer are left uninitialised by plain new and must be filled before isCut reads
  // them.
  std::unique_ptr<signed char[]> signs(new signed char[static_cast<size_t>(nbrVer) + 1]);
  signs[0] = 0;
  return signs;
}

// k is the node count per element, high-order nodes included. Any node outside 1..nbrVer makes the
// element uncut before its sign is read, so signs is only indexed in range; e.g. signs +,+,-,+
// give true and +,+,+,+ give false.
bool isCut(const int *nodes, int k, int nbrVer, const signed char *signs) {
  bool positive = false, negative = false;
  for (int j = 0; j < k; j++) {
    int v = nodes[j];
    if (v < 1 || v > nbrVer) return false;
    if (signs[v] > 0)
      positive = true;
    else
      negative = true;
  }
  return positive && negative;
}

// The two sequential passes over elements 1..nbrEnt: count, then the exact ascending list (null when
// nothing is cut).
int *collectCutElements(const int *nodes, int k, int nbrEnt, int nbrVer, const signed char *signs,
                        int *count) {
  // The first pass only counts, so the list can be allocated at its exact size without any later
  // shrink.
  int n = 0;
  // Element e's nodes start at k * e, so element 0's slot of the node array is skipped. The size_t
  // cast keeps k * e from overflowing int on large meshes.
  for (int e = 1; e <= nbrEnt; e++) n += isCut(nodes + static_cast<size_t>(k) * e, k, nbrVer, signs);
  *count = n;
  if (n == 0) return nullptr;
  int *list = lum_NewRawArray<int>(static_cast<size_t>(n));
  // On allocation failure the count is reset, so the caller sees an empty result rather than a
  // count with no list.
  if (!list) {
    *count = 0;
    return nullptr;
  }
  // The second pass repeats the same test, so it writes exactly n entries, in ascending element
  // order.
  int i = 0;
  for (int e = 1; e <= nbrEnt; e++)
    if (isCut(nodes + static_cast<size_t>(k) * e, k, nbrVer, signs)) list[i++] = e;
  return list;
}

// The sequential search of one type with a filled sign array.
int searchSequential(LumObject *object, EntTyp typ, const signed char *signs, int *nbrCutEnt,
                     int **lstCutEnt) {
  // A local status is used, so a type without a node array does not touch the caller's status.
  LumStatus own;
  int nbrEnt = 0, k = 0;
  const int *nodes = lum_GetIndicesArray(object, typ, &nbrEnt, &k, &own);
  // A type without a node array gives success with the outputs as the caller's checks left them.
  if (!nodes) return LUM_SUCCESS;
  *lstCutEnt = collectCutElements(nodes, k, nbrEnt, object->Ver.nbr, signs, nbrCutEnt);
  return LUM_SUCCESS;
}

// A parallel loop over `nbrItems` items: one list per worker sized for its chunk, the counting body, then
// the lists joined in worker order. `vertexSigns` also fills args.signs in a first loop over the vertices.
// Returns false, with nothing left allocated, when a context, an item set or a launch fails.
bool searchParallel(CutLoopArgs &args, int nbrItems, bool vertexSigns, ParLoopFn body, int *nbrCutEnt,
                    int **lstCutEnt) {
  // One worker per core. The Stop guard calls ParStop on every return path below, the early false
  // returns included.
  ParContext *ctx = ParInit(ParGetNumberOfCores());
  if (!ctx) return false;
  struct Stop {
    ParContext *ctx;
    ~Stop() { ParStop(ctx); }
  } stop{ctx};

  int32_t threads = 0, sets = 0;
  ParGetInfo(ctx, &threads, &sets);
  // Plane searches first fill args.signs over the vertices in a separate loop, launched and
  // finished before the element loop reads the signs.
  if (vertexSigns) {
    int32_t verSet = ParNewItemSet(ctx, args.object->Ver.nbr);
    if (ParLaunchLoop(ctx, verSet, 0, SetsignsPar, &args) <= 0) return false;
  }
  // A non-positive set number is taken as a failed set.
  int32_t set = ParNewItemSet(ctx, nbrItems);
  if (set <= 0) return false;
  // The chunks of this set give each worker's item range, and so the size of its list.
  const ParItemSet &items = ctx->sets[set];

  // Uninitialised storage: a list only touches the pages of the elements it lists.
  std::vector<int> counts(static_cast<size_t>(threads) + 1, 0);
  std::vector<std::unique_ptr<int[]>> storage(static_cast<size_t>(threads) + 1);
  std::vector<int *> lists(static_cast<size_t>(threads) + 1, nullptr);
  // Each list has room for its whole chunk, last - first + 1 items, since every item may be cut; a
  // chunk 101..200 gets 100 ints. nothrow turns a failed allocation into a false return instead of
  // an exception.
  for (int32_t t = 0; t < items.nbrChunks; t++) {
    storage[t].reset(
        new (std::nothrow) int[static_cast<size_t>(items.chunks[t].last - items.chunks[t].first) + 1]);
    if (!storage[t]) return false;
    lists[t] = storage[t].get();
  }
  // The loop bodies write through these pointers. They are cleared right after the launch, so args
  // keeps no pointers into vectors that die with this function.
  args.counts = counts.data();
  args.lists = lists.data();
  // ParLaunchLoop returns a float; zero or below is treated as a failed launch.
  float launched = ParLaunchLoop(ctx, set, 0, body, &args);
  args.counts = nullptr;
  args.lists = nullptr;
  if (launched <= 0) return false;

  // The per-worker counts are summed first so the joined array can be allocated once.
  int total = 0;
  for (int32_t t = 0; t < items.nbrChunks; t++) total += counts[t];
  // One extra slot, so a zero total still gives a heap block that the caller frees.
  int *joined = lum_NewRawArray<int>(static_cast<size_t>(total) + 1);
  if (!joined) return false;
  int n = 0;
  // Lists are copied in worker order, which the header relies on to keep the result ascending.
  for (int32_t t = 0; t < items.nbrChunks; t++)
    for (int i = 0; i < counts[t]; i++) joined[n++] = lists[t][i];
  *nbrCutEnt = total;
  *lstCutEnt = joined;
  return true;
}

// Search of one type, sequential or parallel by the element count. With planeSigns the signs come from
// args.plane (filled by a loop on the parallel path), else args.signs is already filled. Falls back to the
// sequential passes when the parallel loop cannot run.
int searchType(LumObject *object, EntTyp typ, CutLoopArgs &args, bool planeSigns, int nbrEnt, int *nbrCutEnt,
               int **lstCutEnt) {
  // A failed parallel search leaves the outputs untouched, so falling through to the sequential
  // passes starts from the cleared state.
  if (nbrEnt >= LUM_CUT_PARALLEL_THRESHOLD) {
    if (searchParallel(args, nbrEnt, planeSigns, CountCutEntitiesPar, nbrCutEnt, lstCutEnt))
      return LUM_SUCCESS;
    lum_Printf("%s", launchFailureLine);
  }
  // The parallel path may have filled the signs partly or not at all, so plane searches refill
  // every vertex here; iso searches arrive with the signs already filled.
  if (planeSigns) fillPlaneSigns(object, args.plane, 1, object->Ver.nbr, args.signs);
  return searchSequential(object, typ, args.signs, nbrCutEnt, lstCutEnt);
}

// Counts of the type and of the vertices; false when either is 0.
bool hasElementsAndVertices(LumObject *object, EntTyp typ, int *nbrEnt, LumStatus *status) {
  // A failed count is treated as no elements, so the search ends with success and empty outputs.
  if (lum_GetNumberOfEntities(object, typ, nbrEnt, status) != LUM_SUCCESS) *nbrEnt = 0;
  // A null crdVer also ends the search, since plane levels read the vertex coordinates.
  return *nbrEnt > 0 && object->Ver.nbr > 0 && object->crdVer;
}

// allowParallel alone separates lum_GetCutEntitiesPar from lum_GetCutEntities. Both share the
// argument checks and the early empty result.
int planeSearch(LumObject *object, const double plane[4], EntTyp typ, int *nbrCutEnt, int **lstCutEnt,
                LumStatus *status, bool allowParallel) {
  if (checkArguments(object, nbrCutEnt, lstCutEnt, status) != LUM_SUCCESS) return LUM_FAILURE;
  int nbrEnt = 0;
  if (!hasElementsAndVertices(object, typ, &nbrEnt, status)) return LUM_SUCCESS;
  auto signs = newSigns(object->Ver.nbr);
  // The plane is copied into args by value. counts and lists stay null except during a parallel
  // launch.
  CutLoopArgs args = {object, {plane[0], plane[1], plane[2], plane[3]}, typ, signs.get(), nullptr, nullptr};
  if (!allowParallel) {
    // The sequential path fills the whole sign array itself; on the parallel path SetsignsPar
    // fills it.
    fillPlaneSigns(object, plane, 1, object->Ver.nbr, signs.get());
    return searchSequential(object, typ, signs.get(), nbrCutEnt, lstCutEnt);
  }
  return searchType(object, typ, args, true, nbrEnt, nbrCutEnt, lstCutEnt);
}

// The polyhedron test: every face must name an inner polygon and every vertex be valid; then the faces are
// scanned in order until vertices of both signs have been met.
bool polyhedronIsCut(RmfPolygonTables *tables, int p, int nbrVer, const signed char *signs) {
  // Fixed buffers of RMF_MAX_POLYGON_ENTRIES ints, filled by the Rmf getters.
  int faces[RMF_MAX_POLYGON_ENTRIES], vertices[RMF_MAX_POLYGON_ENTRIES];
  int nbrFac = RmfGetPolyhedronFaces(tables, p, faces);
  if (nbrFac <= 0) return false;
  for (int f = 0; f < nbrFac; f++) {
    int face = faces[f];
    // Face numbers may be negative: valid values run from -NmbInrHdr to NmbInrHdr without 0. With
    // 10 inner polygons, -3 and 10 pass, while 0 and 11 return false.
    if (face == 0 || face < -tables->NmbInrHdr || face > tables->NmbInrHdr) {
      lum_Printf("  %%%% Warning: polyhedron %d has face %d outside 1..%d, skipped\n", p, face,
                 tables->NmbInrHdr);
      return false;
    }
    // The whole polyhedron is validated before any sign is read, so signs is only indexed at
    // vertices in 1..nbrVer.
    int n = RmfGetInnerPolygon(tables, face, vertices);
    for (int j = 0; j < n; j++)
      if (vertices[j] < 1 || vertices[j] > nbrVer) return false;
  }
  // The second scan fetches each polygon again and stops at the first face with which both signs
  // have been met.
  bool positive = false, negative = false;
  for (int f = 0; f < nbrFac; f++) {
    int n = RmfGetInnerPolygon(tables, faces[f], vertices);
    for (int j = 0; j < n; j++) {
      if (signs[vertices[j]] > 0)
        positive = true;
      else
        negative = true;
    }
    if (positive && negative) return true;
  }
  return false;
}

} // namespace

// The count is cleared first, so a type without a node array returns null with a count of 0.
int *lum_CollectCutElements(LumObject *object, EntTyp typ, const signed char *signs, int *nbrCutEnt) {
  LumStatus own;
  int nbrEnt = 0, k = 0;
  *nbrCutEnt = 0;
  const int *nodes = lum_GetIndicesArray(object, typ, &nbrEnt, &k, &own);
  if (!nodes) return nullptr;
  return collectCutElements(nodes, k, nbrEnt, object->Ver.nbr, signs, nbrCutEnt);
}

// Vertex-sign loop body: each worker fills only its own range first..last of args.signs, so no two
// workers write the same slot.
void SetsignsPar(int32_t first, int32_t last, int32_t worker, void *args) {
  auto *a = static_cast<CutLoopArgs *>(args);
  fillPlaneSigns(a->object, a->plane, first, last, a->signs);
  if (worker < 0) lum_Printf("SetsignsPar: thread %d Index %d-%d \n", worker, first, last);
}

// Each worker writes only its own counts slot and its own list. The node array is fetched again
// inside the body from the object and type in args.
void CountCutEntitiesPar(int32_t first, int32_t last, int32_t worker, void *args) {
  auto *a = static_cast<CutLoopArgs *>(args);
  LumStatus own;
  int nbrEnt = 0, k = 0;
  const int *nodes = lum_GetIndicesArray(a->object, a->type, &nbrEnt, &k, &own);
  const int nbrVer = a->object->Ver.nbr;
  if (nbrVer == 0) return;
  a->counts[worker] = 0;
  if (!nodes) return;
  int *list = a->lists[worker];
  // Elements are visited in ascending order, so each worker's list is ascending.
  for (int e = first; e <= last; e++)
    if (isCut(nodes + static_cast<size_t>(k) * e, k, nbrVer, a->signs)) list[a->counts[worker]++] = e;
}

// Same scheme as CountCutEntitiesPar, with polyhedronIsCut as the test and the object's polygon
// tables as the items.
void CutPolyhedraPar(int32_t first, int32_t last, int32_t worker, void *args) {
  auto *a = static_cast<CutLoopArgs *>(args);
  a->counts[worker] = 0;
  int *list = a->lists[worker];
  for (int p = first; p <= last; p++)
    if (polyhedronIsCut(a->object->polygons, p, a->object->Ver.nbr, a->signs)) list[a->counts[worker]++] = p;
}

// Runs the plane search through lum_Guard with parallel runs allowed.
int lum_GetCutEntitiesPar(LumObject *object, const double plane[4], EntTyp typ, int *nbrCutEnt,
                          int **lstCutEnt, LumStatus *status) {
  return lum_Guard(status,
                   [&] { return planeSearch(object, plane, typ, nbrCutEnt, lstCutEnt, status, true); });
}

int lum_GetCutEntities(LumObject *object, const double plane[4], EntTyp typ, int *nbrCutEnt, int **lstCutEnt,
                       LumStatus *status) {
  return lum_Guard(status,
                   [&] { return planeSearch(object, plane, typ, nbrCutEnt, lstCutEnt, status, false); });
}

// Shapes are scanned in the fixed order tetrahedra, pyramids, prisms, hexahedra, with elements
// ascending within each. lstCutEnt is therefore ascending per shape, and lstCutTyp tells the
// shapes apart.
int lum_GetCutVolumesOfDegree(LumObject *object, const double plane[4], int degree, int *nbrCutEnt,
                              int **lstCutEnt, int **lstCutTyp, LumStatus *status) {
  return lum_Guard(status, [&] {
    if (!object) {
      lum_SetStatus(status, "%s", lumNullObjectLine);
      return LUM_FAILURE;
    }
    // A null status returns failure with no message.
    if (!status) return LUM_FAILURE;
    if (!nbrCutEnt) {
      lum_SetStatus(status, "%s", lumNullCountLine);
      return LUM_FAILURE;
    }
    if (!lstCutEnt) {
      lum_SetStatus(status, "%s", lumNullListLine);
      return LUM_FAILURE;
    }
    if (!lstCutTyp) {
      lum_SetStatus(status, "NULL (lstCutTyp)    parameter on input\n");
      return LUM_FAILURE;
    }
    // An out-of-range degree returns success before the outputs are cleared.
    if (degree < 1 || degree > 4) return LUM_SUCCESS;
    *nbrCutEnt = 0;
    *lstCutEnt = nullptr;
    *lstCutTyp = nullptr;

    const int shapes[4] = {LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX};
    const int *nodes[4];
    int nbrEnt[4], k[4], total = 0;
    for (int s = 0; s < 4; s++) {
      // A shape with no node array counts as 0 elements, so the other shapes are still searched.
      nodes[s] = lum_GetIndicesArray(object, lum_ShapeDeg2Typ(shapes[s], degree), &nbrEnt[s], &k[s], status);
      if (!nodes[s]) nbrEnt[s] = 0;
      total += nbrEnt[s];
    }
    const int nbrVer = object->Ver.nbr;
    if (total == 0 || nbrVer == 0 || !object->crdVer) return LUM_SUCCESS;

    auto signs = newSigns(nbrVer);
    fillPlaneSigns(object, plane, 1, nbrVer, signs.get());
    // forEachCut applies the same test in both passes, so the count and the filled entries agree.
    auto forEachCut = [&](auto &&visit) {
      for (int s = 0; s < 4; s++)
        for (int e = 1; e <= nbrEnt[s]; e++)
          if (isCut(nodes[s] + static_cast<size_t>(k[s]) * e, k[s], nbrVer, signs.get()))
            visit(e, lum_ShapeDeg2Typ(shapes[s], degree));
    };
    int n = 0;
    // n may be 0; the +1 slots still give two heap blocks.
    forEachCut([&](int, EntTyp) { n++; });
    *lstCutEnt = lum_NewRawArray<int>(static_cast<size_t>(n) + 1);
    *lstCutTyp = lum_NewRawArray<int>(static_cast<size_t>(n) + 1);
    // If either allocation fails, both are freed and the call returns success with a zero count
    // and null arrays.
    if (!*lstCutEnt || !*lstCutTyp) {
      free(*lstCutEnt);
      free(*lstCutTyp);
      *lstCutEnt = *lstCutTyp = nullptr;
      return LUM_SUCCESS;
    }
    int i = 0;
    forEachCut([&](int e, EntTyp typ) {
      (*lstCutEnt)[i] = e;
      (*lstCutTyp)[i++] = typ;
    });
    *nbrCutEnt = n;
    return LUM_SUCCESS;
  });
}

int lum_GetCutPolyhedraPar(LumObject *object, const double plane[4], int *nbrCutEnt, int **lstCutEnt,
                           LumStatus *status) {
  return lum_Guard(status, [&] {
    if (checkArguments(object, nbrCutEnt, lstCutEnt, status) != LUM_SUCCESS) return LUM_FAILURE;
    // A missing polygon table means no polyhedra and an empty result.
    RmfPolygonTables *tables = object->polygons;
    const int nbrPol = tables ? tables->NmbVolHdr : 0;
    const int nbrVer = object->Ver.nbr;
    if (nbrPol <= 0 || nbrVer <= 0 || !object->crdVer) return LUM_SUCCESS;

    // The signs are filled before either path, so searchParallel is called without its vertex
    // loop.
    auto signs = newSigns(nbrVer);
    fillPlaneSigns(object, plane, 1, nbrVer, signs.get());
    if (nbrPol >= LUM_CUT_PARALLEL_THRESHOLD) {
      CutLoopArgs args = {
          object, {plane[0], plane[1], plane[2], plane[3]}, LUM_TYP_POLYHEDRA, signs.get(), nullptr, nullptr};
      if (searchParallel(args, nbrPol, false, CutPolyhedraPar, nbrCutEnt, lstCutEnt)) return LUM_SUCCESS;
      lum_Printf("%s", launchFailureLine);
    }
    // The array is sized for every polyhedron rather than the exact count: a single pass fills it,
    // and n becomes the count.
    int *list = lum_NewRawArray<int>(static_cast<size_t>(nbrPol));
    if (!list) return LUM_SUCCESS;
    int n = 0;
    for (int p = 1; p <= nbrPol; p++)
      if (polyhedronIsCut(tables, p, nbrVer, signs.get())) list[n++] = p;
    *nbrCutEnt = n;
    *lstCutEnt = list;
    return LUM_SUCCESS;
  });
}

int lum_GetIsoCutEntitiesPar(LumObject *object, double iso, int field, EntTyp typ, int *nbrCutEnt,
                             int **lstCutEnt, LumStatus *status) {
  return lum_Guard(status, [&] {
    if (checkArguments(object, nbrCutEnt, lstCutEnt, status) != LUM_SUCCESS) return LUM_FAILURE;
    int nbrEnt = 0;
    if (!hasElementsAndVertices(object, typ, &nbrEnt, status)) return LUM_SUCCESS;
    bool owned = false;
    // The per-vertex scalars of the field come back in an array; owned says it was made for this
    // call and must be freed here.
    const double *scalars = lum_GetIsoScalars(object, field, &owned, status);
    if (!scalars) return LUM_FAILURE;
    const int nbrVer = object->Ver.nbr;
    auto signs = newSigns(nbrVer);
    // The level is value - iso, so a value equal to iso is negative; with iso 2, values 1, 2 and 3
    // give -1, -1 and +1.
    for (int v = 1; v <= nbrVer; v++) signs[v] = signOf(scalars[v] - iso);
    // Once the signs are set the scalars are no longer read, so an array made for this call is
    // freed before the search.
    if (owned) free(const_cast<double *>(scalars));
    CutLoopArgs args = {object, {0, 0, 0, 0}, typ, signs.get(), nullptr, nullptr};
    // args.plane stays zero; with planeSigns false, no path of searchType reads it.
    return searchType(object, typ, args, false, nbrEnt, nbrCutEnt, lstCutEnt);
  });
}

// Groups the type's elements by reference through lum_GetEntitiesByReference, then keeps in each
// group the elements the plane cuts.
int lum_GetCutEntitiesByReference(LumObject *object, const double plane[4], EntTyp typ, int *nbrRef,
                                  int **refs, int **nbrCutEnt, int ***lstCutEnt, LumStatus *status) {
  return lum_Guard(status, [&] {
    const char *refused = !object            ? lumNullObjectLine
                          : !status          ? lumNullStatusLine
                          : !nbrCutEnt       ? lumNullCountLine
                          : !lstCutEnt       ? lumNullListLine
                          : !nbrRef || !refs ? "NULL (refs)         parameter on input\n"
                                             : nullptr;
    if (refused) {
      lum_SetStatus(status, "%s", refused);
      return LUM_FAILURE;
    }
    *nbrRef = 0;
    *refs = nullptr;
    *nbrCutEnt = nullptr;
    *lstCutEnt = nullptr;
    int nbrEnt = 0, k = 0;
    if (!hasElementsAndVertices(object, typ, &nbrEnt, status)) return LUM_SUCCESS;
    // The node array is fetched with its stride k; the reference array is read 1-based.
    const int *nodes = lum_GetIndicesArray(object, typ, &nbrEnt, &k, status);
    const int *elementRefs = lum_GetReferenceArray(object, typ, status);
    if (!nodes || !elementRefs) return LUM_SUCCESS;
    const int nbrVer = object->Ver.nbr;
    auto signs = newSigns(nbrVer);
    fillPlaneSigns(object, plane, 1, nbrVer, signs.get());

    int count = 0, *distinct = nullptr;
    // Node rows and references are passed as pointers to element 1 and to element nbrEnt.
    RefEntityList *groups =
        lum_GetEntitiesByReference(typ, nbrVer, nbrEnt, nodes + k, nodes + static_cast<size_t>(k) * nbrEnt,
                                   elementRefs + 1, elementRefs + nbrEnt, &count, &distinct, status);
    if (!groups) return LUM_SUCCESS;
    // counts[r] is accumulated with +=, so it must start from zero.
    int *counts = lum_NewArray<int>(static_cast<size_t>(count) + 1);
    int **lists = lum_NewArray<int *>(static_cast<size_t>(count) + 1);
    bool ok = counts && lists;
    // Each group is tested twice, once to count and once to fill, so each list has its exact size
    // plus one slot.
    for (int r = 0; ok && r < count; r++) {
      const RefEntityList &g = groups[r];
      for (int j = 0; j < g.nbrEnt; j++)
        counts[r] += isCut(nodes + static_cast<size_t>(k) * g.lstEnt[j], k, nbrVer, signs.get());
      lists[r] = lum_NewRawArray<int>(static_cast<size_t>(counts[r]) + 1);
      ok = lists[r] != nullptr;
      int n = 0;
      for (int j = 0; ok && j < g.nbrEnt; j++)
        if (isCut(nodes + static_cast<size_t>(k) * g.lstEnt[j], k, nbrVer, signs.get()))
          lists[r][n++] = g.lstEnt[j];
    }
    // groups is freed on both outcomes, since only its element lists were read.
    lum_FreeRefEntitiesArray(groups);
    if (!ok) {
      // On a failed allocation every partial list and the distinct references are freed, and the
      // call returns success with the cleared outputs.
      for (int r = 0; lists && r < count; r++) free(lists[r]);
      free(lists);
      free(counts);
      free(distinct);
      return LUM_SUCCESS;
    }
    *nbrRef = count;
    *refs = distinct;
    *nbrCutEnt = counts;
    *lstCutEnt = lists;
    return LUM_SUCCESS;
  });
}
