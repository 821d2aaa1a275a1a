// Draw-object builders: the elements of one kind grouped by reference, one drawable per reference and the
// all-references drawable (reference -1) that carries the geometry and the field of the whole kind.
//
// Every builder runs the one shared pass `buildKind`: group the elements by reference (elements with a node
// outside 1..number of vertices go apart and are reported), create the per-reference drawables, fill one
// packed node array of the valid elements (group after group, ascending reference; element 0 at index 0)
// in which each per-reference drawable records its first element and count, and give the all-references
// drawable the list of per-reference ones. The builders differ only in the rows of `Build` they set and in
// how they attach geometry and values.
#include "viewer/mesh_viewer.h"
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Caps how many invalid element numbers a build keeps in `invalid` and prints. `nbrInvalid` still
// counts all of them, and reportInvalid prints an ellipsis when the cap is passed.
constexpr int kMaxInvalidShown = 10;

// Arrays held by `Values` are released with free. The copies made in elementValues come from
// malloc.
struct FreeDeleter {
  void operator()(double *p) const { free(p); }
};
using Values = std::unique_ptr<double, FreeDeleter>;

// One scalar per node: a vector field reduced to the chosen component or its length, a metric or matrix
// field to its determinant, a scalar unchanged (then `values` is returned as it is).
Values reduceToScalar(LumObject *mesh, Values values, int fieldTyp, int vecComp, int nbrEnt, int nbrNod) {
  // An empty input comes back empty, so callers can pass a failed lookup straight through.
  if (!values) return values;
  // The reduced array replaces the input. The input is freed when `values` goes out of scope at
  // the return.
  if (fieldTyp == LUM_VECTOR)
    return Values(lum_GetScalarFromVector(mesh, vecComp, values.get(), nbrEnt, nbrNod));
  if (fieldTyp == LUM_METRIC || fieldTyp == LUM_MATRIX)
    return Values(lum_GetSolutionDeterminant(mesh, values.get(), nbrEnt, nbrNod, fieldTyp));
  // Every other field type hands ownership of the input back to the caller.
  return values;
}
} // namespace

int LumMsh2DrawType(int kind) {
  return lumDrawTypeOfMeshKind(kind);
}

// Each slot pairs a kind number, compared with Build::kind, with the viewer members that hold that
// kind's grouping and its count. Kinds not in this table never keep their grouping.
const LumMeshViewer::RefSlot (&LumMeshViewer::refSlots())[12] {
  static const RefSlot kSlots[12] = {{5, &LumMeshViewer::refListTri, &LumMeshViewer::nbrRefTri},
                                     {13, &LumMeshViewer::refListTriP2, &LumMeshViewer::nbrRefTriP2},
                                     {20, &LumMeshViewer::refListTriP3, &LumMeshViewer::nbrRefTriP3},
                                     {27, &LumMeshViewer::refListTriP4, &LumMeshViewer::nbrRefTriP4},
                                     {7, &LumMeshViewer::refListQua, &LumMeshViewer::nbrRefQua},
                                     {14, &LumMeshViewer::refListQuaQ2, &LumMeshViewer::nbrRefQuaQ2},
                                     {21, &LumMeshViewer::refListQuaQ3, &LumMeshViewer::nbrRefQuaQ3},
                                     {28, &LumMeshViewer::refListQuaQ4, &LumMeshViewer::nbrRefQuaQ4},
                                     {3, &LumMeshViewer::refListEdg, &LumMeshViewer::nbrRefEdg},
                                     {12, &LumMeshViewer::refListEdgP2, &LumMeshViewer::nbrRefEdgP2},
                                     {19, &LumMeshViewer::refListEdgP3, &LumMeshViewer::nbrRefEdgP3},
                                     {26, &LumMeshViewer::refListEdgP4, &LumMeshViewer::nbrRefEdgP4}};
  // The table is built once, on the first call, and returned by reference as an array of 12.
  return kSlots;
}

// One build of a kind: what the builder asks for, and what the shared pass gives back.
struct LumMeshViewer::Build {
  Build(int kind, int drawType, int nbrEnt, LumStatus *status)
      : kind(kind), drawType(drawType), nbrEnt(nbrEnt), status(status) {}

  int kind;     // EntTyp read from the mesh
  int drawType; // of every drawable made
  // The most elements to read. buildKind lowers it to the mesh's own count when that is smaller.
  int nbrEnt;
  bool keepGrouping = false; // into the viewer's member for the kind
  bool visible = true;       // of the per-reference drawables
  // Ridges: the grouping checks edge numbers, and the node lists are the two vertices of each edge.
  bool ridges = false;
  // Passed to every library call of the build.
  LumStatus *status;

  const int *meshNodes = nullptr; // the kind's node array, element e at e * k
  int k = 0;                      // its nodes per element
  int outNodes = 0;               // nodes per element in the packed array
  std::vector<int> nodes;         // packed node lists of the valid elements
  std::vector<int> order;         // the valid element numbers, in packed order
  // Moved out by newAllReferencesObject, so it is empty afterwards.
  std::vector<LumDrawObject *> list;
  std::vector<int> invalid; // the first invalid element numbers
  // Counts every invalid element, including those past the cap on `invalid`.
  int nbrInvalid = 0;
  // Taken only over groups whose drawable was created.
  int minRef = 0, maxRef = 0;
};

// Returns the number of packed elements. It also fills `meshNodes` and `k` before the first early
// return, so callers test `meshNodes` to tell a missing array from an empty build.
int LumMeshViewer::buildKind(Build &b) {
  LumStatus *status = b.status;
  int nbrEnt = 0, nbrVer = 0;
  b.meshNodes = lum_GetIndicesArray(mesh, b.kind, &nbrEnt, &b.k, status);
  const int *refs = lum_GetReferenceArray(mesh, b.kind, status);
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, status);
  // For example, a mesh count of 500 and a requested 300 reads only 300 elements.
  nbrEnt = std::min(nbrEnt, b.nbrEnt);
  if (!b.meshNodes || !refs || nbrEnt < 1 || b.k < 1) return 0;

  const int *edgeNodes = nullptr;
  int nbrEdges = 0, edgeK = 0, bound = nbrVer;
  // For ridges, the range check is against the number of edges instead of vertices. The bound is 0
  // when the edge array is missing.
  if (b.ridges) {
    edgeNodes = lum_GetIndicesArray(mesh, LUM_TYP_EDG, &nbrEdges, &edgeK, status);
    bound = edgeNodes ? nbrEdges : 0;
  }
  b.outNodes = b.ridges ? 2 : b.k;

  int nbrRef = 0, *refValues = nullptr;
  // The first and last rows of elements 1..nbrEnt are passed. For example, with nbrEnt = 3 and k =
  // 3, the node pointers are at offsets 3 and 9, and the reference pointers at offsets 1 and 3.
  RefEntityList *groups =
      lum_GetEntitiesByReference(b.kind, bound, nbrEnt, b.meshNodes + b.k, b.meshNodes + b.k * nbrEnt,
                                 refs + 1, refs + nbrEnt, &nbrRef, &refValues, status);
  // Reference values are not used here; each group carries its own `ref`.
  free(refValues);
  if (!groups) return 0;

  size_t valid = 0;
  // Sums the valid elements so that the reserves below are exact.
  for (int g = 0; g < nbrRef; g++) valid += groups[g].nbrEnt;
  b.nodes.reserve(valid * b.outNodes);
  b.order.reserve(valid);
  b.list.reserve(nbrRef);
  for (int g = 0; g < nbrRef; g++) {
    const RefEntityList &group = groups[g];
    LumDrawObject *obj = newSceneObject(b.drawType, group.ref);
    // A group whose drawable cannot be made adds no elements, no invalid numbers and no reference
    // bounds.
    if (!obj) continue;
    // The index of the group's first element in packed order. For example, with groups of 4 and 2
    // elements, the second group gets firstElement 4 and nbrElements 2.
    obj->firstElement = static_cast<int>(b.order.size());
    obj->nbrElements = group.nbrEnt;
    obj->visible = b.visible;
    b.list.push_back(obj);
    for (int i = 0; i < group.nbrEnt; i++) {
      const int e = group.lstEnt[i];
      // Element numbers from the grouping index the mesh's rows directly.
      const int *n = b.meshNodes + static_cast<size_t>(e) * b.k;
      // For a ridge, n[0] is an edge number, and the first two entries of that edge's row are
      // copied.
      if (b.ridges)
        b.nodes.insert(b.nodes.end(), edgeNodes + static_cast<size_t>(n[0]) * edgeK,
                       edgeNodes + static_cast<size_t>(n[0]) * edgeK + 2);
      else
        b.nodes.insert(b.nodes.end(), n, n + b.k);
      b.order.push_back(e);
    }
    // The first group seeds both bounds; later groups widen them.
    b.minRef = g == 0 ? group.ref : std::min(b.minRef, group.ref);
    b.maxRef = g == 0 ? group.ref : std::max(b.maxRef, group.ref);
    for (int i = 0; i < group.nbrBad; i++)
      if (static_cast<int>(b.invalid.size()) < kMaxInvalidShown) b.invalid.push_back(group.lstBad[i]);
    b.nbrInvalid += group.nbrBad;
  }
  // Sorted for printing. These are the first ones met in group order, not necessarily the smallest
  // overall.
  std::sort(b.invalid.begin(), b.invalid.end());

  bool kept = false;
  // When kept, the viewer member owns the grouping and its previous array is freed first.
  // Otherwise the grouping is freed below.
  if (b.keepGrouping)
    for (const RefSlot &slot : refSlots())
      if (slot.kind == b.kind) {
        lum_FreeRefEntitiesArray(this->*slot.list);
        this->*slot.list = groups;
        this->*slot.count = nbrRef;
        kept = true;
      }
  if (!kept) lum_FreeRefEntitiesArray(groups);
  return static_cast<int>(b.order.size());
}

// With `oneLine`, only the count line is printed. Otherwise each kept invalid element is listed
// with its node numbers.
void LumMeshViewer::reportInvalid(const Build &b, bool oneLine, const char *name) {
  if (b.nbrInvalid == 0) return;
  lum_Printf(" %s: %d topologically invalid entities are filtered !\n", name, b.nbrInvalid);
  if (oneLine) return;
  // At least one node is printed, and never more than the element has.
  const int vertices = std::max(1, LumDrawTyp2SizP1(b.drawType));
  for (int e : b.invalid) {
    // Invalid numbers index the mesh rows the same way as the grouped elements do.
    const int *n = b.meshNodes + static_cast<size_t>(e) * b.k;
    lum_Printf(" INVALID %s %9d : [%9d", name, e, n[0]);
    for (int v = 1; v < vertices && v < b.k; v++) lum_Printf(" %9d", n[v]);
    lum_Printf("] \n");
  }
  if (b.nbrInvalid > kMaxInvalidShown) lum_Printf(" ... \n");
}

// Reuses the companion already recorded for `obj`. Otherwise it creates one, owned by
// `ownedObjects` and added to the viewer.
LumDrawSolution *LumMeshViewer::solutionCompanion(LumDrawObject *obj) {
  if (LumDrawObject *known = solutionObjects.value(obj, nullptr))
    return static_cast<LumDrawSolution *>(known);
  auto *companion = new LumDrawSolution(0);
  ownedObjects.emplace_back(companion);
  addObject(companion);
  return companion;
}

// The all-references drawable of a build: added, on the draw list, given the per-reference list, visible.
LumDrawObject *LumMeshViewer::newAllReferencesObject(Build &b) {
  // Reference -1 marks the drawable that stands for all references.
  LumDrawObject *all = newSceneObject(b.drawType, -1);
  if (!all) return nullptr;
  addToDrawList(all);
  // The size is read before the move, which leaves `b.list` empty.
  const int nbrObjects = static_cast<int>(b.list.size());
  all->setObjectsList(nbrObjects, keepList(std::move(b.list)));
  all->visible = true;
  return all;
}

// Returns an array the caller frees, or null, and sets `perElement` to the values per element (0
// when null). With curSol 1 it spreads the vertex field over each element's nodes. With curSol 2
// it uses the kind's own element field, falling back on the volume fields through `srf2Vol`.
double *LumMeshViewer::elementValues(int kind, int nbrEnt, const int *nodes, int k, const int *srf2Vol,
                                     int shortErrors, int *perElement, LumStatus *status) {
  *perElement = 0;
  int nbrVer = 0, count = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, status);
  if (curSol == 1) {
    const double *values = lum_GetSolutionArray(mesh, LUM_SOL_VER, vertexFieldIndex, &count, &fieldTyp,
                                                &iteration, &time, &degree, &nbrNod, status);
    if (!values) return nullptr;
    // A vertex field must hold one entry per vertex.
    if (count != nbrVer) {
      // A bit of `shortErrors` selects the terse message.
      if (shortErrors & kShortVertexError)
        lum_Printf("error\n");
      else
        lum_Printf("error invalid number of solution: %d != %d \n", count, nbrVer);
      return nullptr;
    }
    // Each element gets its k nodes' values, so the reduction below runs with k values per
    // element.
    Values spread(lum_VerSol2EltSol(mesh, values, nbrVer, fieldTyp, nodes, k, nbrEnt));
    *perElement = k;
    return reduceToScalar(mesh, std::move(spread), fieldTyp, vecComp, nbrEnt, k).release();
  }
  // Any other value of curSol gives no field.
  if (curSol != 2) return nullptr;
  const SolTyp solTyp = lum_EntTyp2SolTyp(kind, status);
  const double *values = lum_GetSolutionArray(mesh, solTyp, elementFieldIndex, &count, &fieldTyp, &iteration,
                                              &time, &degree, &nbrNod, status);
  if (values) {
    if (count != nbrEnt) {
      if (shortErrors & kShortElementError)
        lum_Printf("error\n");
      else
        lum_Printf("error invalid number of solution: %d != %d \n", count, nbrEnt);
      return nullptr;
    }
    // A field with no per-node count stores one value per element.
    const int perNode = std::max(nbrNod, 1);
    // The field's values are copied: the reduction of a scalar hands its input back.
    const size_t size = static_cast<size_t>(nbrEnt + 1) * perNode * lum_FieldComponents(mesh->dim, fieldTyp);
    Values copy(static_cast<double *>(malloc(size * sizeof(double))));
    if (!copy) return nullptr;
    memcpy(copy.get(), values, size * sizeof(double));
    *perElement = perNode;
    return reduceToScalar(mesh, std::move(copy), fieldTyp, vecComp, nbrEnt, perNode).release();
  }
  // Without element links, a kind that has no field of its own has no values.
  if (!srf2Vol) return nullptr;
  // Faces of volume elements: the volume kinds' element fields carried through the links.
  const int d = lum_Typ2Deg(kind);
  if (d < 1 || d > 4) return nullptr;
  // `reduced` owns each reduced array until the surface values are computed, and `volValues`
  // borrows them. Entries stay null for volume kinds without a usable field.
  Values reduced[4];
  const double *volValues[4] = {nullptr, nullptr, nullptr, nullptr};
  SolTyp solTyps[4];
  EntTyp volTyps[4];
  int maxDegree = -1;
  for (int v = 0; v < 4; v++) {
    solTyps[v] = lumcut::kVolSolKinds[d - 1][v];
    volTyps[v] = lumcut::kVolKinds[d - 1][v];
    int volCount = 0;
    lum_GetNumberOfEntities(mesh, volTyps[v], &volCount, status);
    const double *vals = lum_GetSolutionArray(mesh, solTyps[v], elementFieldIndex, &count, &fieldTyp,
                                              &iteration, &time, &degree, &nbrNod, status);
    if (!vals) continue;
    // A mismatched count skips only that volume kind, always with the long message.
    if (count != volCount) {
      lum_Printf("error invalid number of solution: %d != %d \n", count, volCount);
      continue;
    }
    const int perNode = std::max(nbrNod, 1);
    const size_t size = static_cast<size_t>(count + 1) * perNode * lum_FieldComponents(mesh->dim, fieldTyp);
    Values copy(static_cast<double *>(malloc(size * sizeof(double))));
    if (!copy) continue;
    memcpy(copy.get(), vals, size * sizeof(double));
    reduced[v] = reduceToScalar(mesh, std::move(copy), fieldTyp, vecComp, count, perNode);
    volValues[v] = reduced[v].get();
    // The surface values are built at the highest degree among the fields taken.
    maxDegree = std::max(maxDegree, degree);
  }
  // No volume kind gave a field.
  if (maxDegree < 0) return nullptr;
  double *faces = lum_GetSurfaceSolutionFromVolumeSolution(maxDegree, solTyps, volValues, volTyps, 4, kind,
                                                           nbrEnt, srf2Vol, status);
  // `perElement` stays 0 when no surface values come back.
  if (faces) *perElement = lum_ShapeNodeCount(lum_Typ2Shape(kind), maxDegree);
  return faces;
}

// The values of the listed elements joined in list order, element 0 first.
static std::vector<double> joinValues(const double *values, int perElement, const std::vector<int> &order) {
  std::vector<double> joined;
  joined.reserve(order.size() * perElement);
  for (int e : order) {
    const double *v = values + static_cast<size_t>(e) * perElement;
    joined.insert(joined.end(), v, v + perElement);
  }
  return joined;
}

// Nothing is attached without a drawable, values or valid elements. The count is the number of
// packed elements.
void LumMeshViewer::attachSolution(LumDrawObject *all, const Build &b, const double *values, int perElement) {
  if (!all || !values || perElement < 1 || b.order.empty()) return;
  const std::vector<double> joined = joinValues(values, perElement, b.order);
  attachData(solutionCompanion(all), all, solutionPalette, joined.data(), static_cast<int>(b.order.size()),
             perElement, false);
}

// The geometry of an all-references drawable: every vertex, and the packed node lists kept until the next
// clearScene.
void LumMeshViewer::attachNodes(LumDrawObject *all, Build &b, int nbrVer, const double *xyz,
                                const int *srf2Vol, const double *box) {
  if (!all) return;
  const int valid = static_cast<int>(b.order.size());
  // Coordinates start at the second triple, row 1. The packed nodes are moved into the viewer only
  // when there are valid elements, so `b.nodes` must not be read after this call.
  attachData(all, nbrVer, xyz + 3, valid, valid ? keepNodes(std::move(b.nodes)) : nullptr, srf2Vol, box);
}

// `nbrRef` is passed in because `b.list` has already been moved out when this runs.
void LumMeshViewer::printReferences(const Build &b, int nbrRef) {
  lum_Printf("  Number of references list created %16s %9d [%9d, %9d] \n", LumDrawTyp2Name(b.drawType),
             nbrRef, b.minRef, b.maxRef);
}

// Five doubles per corner of every listed triangle: x, y, z and the corner's two barycentric tags.
static std::vector<double> triangleCorners(const double *xyz, const std::vector<int> &nodes) {
  // The tags follow a node's place in its triple. For example, i = 4 is the second corner of the
  // second triangle and gets (0, 1).
  static const double tags[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  std::vector<double> corners;
  corners.reserve(nodes.size() * 5);
  for (size_t i = 0; i < nodes.size(); i++) {
    const double *p = xyz + 3 * static_cast<size_t>(nodes[i]);
    corners.insert(corners.end(), {p[0], p[1], p[2], tags[i % 3][0], tags[i % 3][1]});
  }
  return corners;
}

// The order matters: values are read before the drawable is made, `nbrRef` is read before `b.list`
// is moved, and attachSolution runs after attachNodes because it needs only `b.order`, which the
// move leaves intact.
int LumMeshViewer::addSurfaceObjects(int nbrVer, const double *xyz, const double *box, int kind, int nbrEnt,
                                     const int *srf2Vol, bool verbose, LumStatus *status) {
  if (nbrEnt <= 0) return 0;
  Build b(kind, LumMsh2DrawType(kind), nbrEnt, status);
  b.keepGrouping = true;
  const int valid = buildKind(b);
  // Only a missing node array stops here. With no valid elements, an empty all-references drawable
  // is still made.
  if (!b.meshNodes) return 0;
  int perElement = 0;
  Values values(
      elementValues(kind, nbrEnt, b.meshNodes, b.k, srf2Vol, kLongCountErrors, &perElement, status));
  const int nbrRef = static_cast<int>(b.list.size());
  LumDrawObject *all = newAllReferencesObject(b);
  if (all) {
    attachNodes(all, b, nbrVer, xyz, srf2Vol, box);
    insertSurfaceObject(lum_Typ2Deg(kind), kind, -1, all);
  }
  if (verbose) printReferences(b, nbrRef);
  attachSolution(all, b, values.get(), perElement);
  reportInvalid(b, false, LumDrawTyp2Name(b.drawType));
  return valid;
}

// Corner positions come straight from `xyz`, so `nbrVer` is not needed. The flat faces get three
// corners per valid triangle.
int LumMeshViewer::addTriangleObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt,
                                      const int *srf2Vol, bool verbose, LumStatus *status) {
  (void)nbrVer;
  if (nbrEnt <= 0) return 0;
  Build b(LUM_TYP_TRI, LUM_DRAW_TRIANGLE, nbrEnt, status);
  b.keepGrouping = true;
  const int valid = buildKind(b);
  if (!b.meshNodes) return 0;
  int perElement = 0;
  Values values(
      elementValues(LUM_TYP_TRI, nbrEnt, b.meshNodes, b.k, srf2Vol, kShortElementError, &perElement, status));
  std::vector<double> corners = triangleCorners(xyz, b.nodes);
  const int nbrRef = static_cast<int>(b.list.size());
  LumDrawObject *all = newAllReferencesObject(b);
  if (all) {
    attachFlatFaces(all, FlatSource::MeshTriangles, 3 * valid, corners.data(), srf2Vol, box);
    insertSurfaceObject(1, LUM_TYP_TRI, -1, all);
  }
  if (verbose) printReferences(b, nbrRef);
  attachSolution(all, b, values.get(), perElement);
  reportInvalid(b, false, LumDrawTyp2Name(LUM_DRAW_TRIANGLE));
  return valid;
}

int LumMeshViewer::addEdgeObjects(int nbrVer, const double *xyz, const double *box, int kind, int nbrEnt,
                                  bool verbose, LumStatus *status) {
  if (nbrEnt <= 0) return 0;
  Build b(kind, LumMsh2DrawType(kind), nbrEnt, status);
  b.keepGrouping = true;
  // Per-reference edges follow the edge option; the all-references drawable is always visible.
  b.visible = renderOptions.EdgeOn;
  const int valid = buildKind(b);
  if (!b.meshNodes) return 0;
  const int nbrRef = static_cast<int>(b.list.size());
  LumDrawObject *all = newAllReferencesObject(b);
  if (all) {
    attachNodes(all, b, nbrVer, xyz, nullptr, box);
    insertEdgeObject(lum_Typ2Deg(kind), kind, 0, all);
  }
  if (verbose) printReferences(b, nbrRef);
  reportInvalid(b, false, LumDrawTyp2Name(b.drawType));
  return valid;
}

// The grouping is not kept. The all-references drawable is made only when some corner is valid,
// and it is not inserted into the surface or edge entries.
int LumMeshViewer::addCornerObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt,
                                    bool verbose, LumStatus *status) {
  (void)verbose;
  if (nbrEnt <= 0) return 0;
  Build b(LUM_TYP_COR, LUM_DRAW_CORNER, nbrEnt, status);
  const int valid = buildKind(b);
  if (valid > 0) {
    LumDrawObject *all = newAllReferencesObject(b);
    if (all) attachNodes(all, b, nbrVer, xyz, nullptr, box);
  }
  reportInvalid(b, false, LumDrawTyp2Name(LUM_DRAW_CORNER));
  return valid;
}

int LumMeshViewer::addRidgeObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt, bool verbose,
                                   LumStatus *status) {
  (void)verbose;
  if (nbrEnt <= 0) return 0;
  Build b(LUM_TYP_RID, LUM_DRAW_RIDGE, nbrEnt, status);
  // Ridges pack two vertices per element, looked up through the edge array.
  b.ridges = true;
  const int valid = buildKind(b);
  if (!b.meshNodes) return 0;
  LumDrawObject *all = newAllReferencesObject(b);
  if (all) attachNodes(all, b, nbrVer, xyz, nullptr, box);
  reportInvalid(b, false, LumDrawTyp2Name(LUM_DRAW_RIDGE));
  return valid;
}

// Only a vertex vector field is used, with every component kept and no reduction to a scalar. A
// scalar or matrix field returns 0 before the all-references drawable is made.
int LumMeshViewer::addVecTriangleObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt,
                                         bool verbose, LumStatus *status) {
  (void)verbose;
  if (nbrEnt <= 0) return 0;
  Build b(LUM_TYP_TRI, LUM_DRAW_VEC_TRIANGLE, nbrEnt, status);
  const int valid = buildKind(b);
  if (!b.meshNodes) return 0;
  std::vector<double> corners = triangleCorners(xyz, b.nodes);

  int count = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  Values values;
  int perElement = 0;
  if (curSol == 1) {
    const double *field = lum_GetSolutionArray(mesh, LUM_SOL_VER, vertexFieldIndex, &count, &fieldTyp,
                                               &iteration, &time, &degree, &nbrNod, status);
    if (field && fieldTyp == LUM_SCALAR) {
      lum_Printf("scalar solution, skip \n");
      return 0;
    }
    if (field && (fieldTyp == LUM_METRIC || fieldTyp == LUM_MATRIX)) {
      lum_Printf("matrix solution, skip \n");
      return 0;
    }
    if (field && fieldTyp == LUM_VECTOR) {
      lum_Printf("vector solution, use all the vector \n");
      // Set as soon as a vector field is found, even when its count does not match.
      vecTrianglesBuilt = true;
      if (count == nbrVer) {
        values.reset(lum_VerSol2EltSol(mesh, field, nbrVer, fieldTyp, b.meshNodes, b.k, nbrEnt));
        // The whole vector is kept at each node: with k = 3 and 3 components, an element has 9
        // values.
        perElement = b.k * lum_FieldComponents(mesh->dim, fieldTyp);
      }
    }
  } else if (curSol == 2) {
    lum_Printf("Case sol at elements not implemented \n");
  }
  const int nbrRef = static_cast<int>(b.list.size());
  LumDrawObject *all = newAllReferencesObject(b);
  if (all) {
    attachFlatFaces(all, FlatSource::MeshTriangles, 3 * valid, corners.data(), nullptr, box);
    // The vector triangles have an entry of their own: the degree-1 triangles keep theirs.
    insertSurfaceObject(1, 131, -1, all);
  }
  // With no references or no values, only warnings are printed.
  if (nbrRef == 0 || !values) {
    lum_Printf("nbrRef = %d, nbrRefSol = %d \n", nbrRef, values ? nbrRef : 0);
    lum_Printf("warning missing solutions \n");
  } else {
    // The two counts differ when invalid triangles were filtered out.
    if (static_cast<int>(b.order.size()) != nbrEnt)
      lum_Printf("STL: iord = %d, nbrent = %d \n", static_cast<int>(b.order.size()), nbrEnt);
    const std::vector<double> joined = joinValues(values.get(), perElement, b.order);
    if (all)
      attachData(solutionCompanion(all), all, solutionPalette, joined.data(), valid, perElement, false);
  }
  reportInvalid(b, true, LumDrawTyp2Name(LUM_DRAW_TRIANGLE));
  return valid;
}

// Tetrahedra get an all-references drawable with geometry and values, but it is not inserted into
// the surface or edge entries.
int LumMeshViewer::addVolumeObjectsLst(int nbrVer, const double *xyz, const double *box, int nbrEnt,
                                       bool verbose, LumStatus *status) {
  (void)verbose;
  lum_Printf("addVolumeObjectsLst \n");
  lum_Printf("nbrEnt = %d \n", nbrEnt);
  if (nbrEnt <= 0) {
    lum_Printf("addVolumeObjectsLst done\n");
    return 0;
  }
  Build b(LUM_TYP_TET, LUM_DRAW_VOL_TETRAHEDRON, nbrEnt, status);
  const int valid = buildKind(b);
  lum_Printf("nbrRef = %d \n", static_cast<int>(b.list.size()));
  if (!b.meshNodes) return 0;
  int perElement = 0;
  Values values(
      elementValues(LUM_TYP_TET, nbrEnt, b.meshNodes, b.k, nullptr, kLongCountErrors, &perElement, status));
  LumDrawObject *all = newAllReferencesObject(b);
  lum_Printf("attachData vol \n");
  if (all) attachNodes(all, b, nbrVer, xyz, nullptr, box);
  attachSolution(all, b, values.get(), perElement);
  reportInvalid(b, true, LumDrawTyp2Name(LUM_DRAW_TETRAHEDRON));
  lum_Printf("addVolumeObjectsLst done\n");
  return valid;
}

void LumMeshViewer::setVecTriangleObjects() {
  // `vecTrianglesBuilt` is set only when a vertex vector field is found, so later calls retry
  // until one is.
  if (vecTrianglesBuilt || !mesh) return;
  LumStatus status{};
  int nbrVer = 0, nbrTri = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  lum_GetNumberOfEntities(mesh, LUM_TYP_TRI, &nbrTri, &status);
  if (xyz) addVecTriangleObjects(nbrVer, xyz, boundingBox, nbrTri, true, &status);
}

void LumMeshViewer::setVolumeObjects() {
  lum_Printf("setVolumeObjects \n");
  if (!volumeObjectsBuilt && mesh) {
    LumStatus status{};
    int nbrVer = 0, nbrTet = 0;
    const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
    lum_GetNumberOfEntities(mesh, LUM_TYP_TET, &nbrTet, &status);
    if (xyz) addVolumeObjectsLst(nbrVer, xyz, boundingBox, nbrTet, true, &status);
  }
  // Set even when nothing was built, so later calls never retry.
  volumeObjectsBuilt = true;
}

void LumMeshViewer::updateEdgeVisibility() {
  if (!mesh) return;
  LumStatus status{};
  // Only the per-reference drawables are toggled; each all-references drawable keeps its own
  // visibility.
  for (int d = 1; d <= 4; d++) {
    int count = 0;
    lum_GetNumberOfEntities(mesh, lumcut::kEdgeKinds[d - 1], &count, &status);
    if (count <= 0) continue;
    // The entry is looked up by kind plus 4 times the degree; for example, d = 2 gives kind + 8.
    LumDrawObject *all = edgeObjects.value(lumcut::kEdgeKinds[d - 1] + 4 * d, nullptr);
    if (!all) continue;
    LumDrawObject **list = all->getObjectsList();
    for (int i = 0; list && i < all->getNbrObjects(); i++)
      if (list[i]) list[i]->visible = renderOptions.EdgeOn;
  }
  refreshRefTextures();
}
