/*
 * Reads and writes the references of a LumObject's entities one at a time, by list or by whole
 * reference group, prints entity counts per reference, and replaces references with
 * connected-component numbers. Single-entity reads and writes go through servedReferences to find
 * a kind's reference array. The list and group functions send every change through
 * lum_ModifyObjOneRef, so each entity is bounds-checked. The component functions zero the
 * references they will label, build neighbour links (SurfaceEdges occurrences for surfaces, two
 * edges per vertex for edges), then run labelComponents, a depth-first fill on an explicit stack.
 */
#include "lummsh/editing/references.h"

#include "lummsh/editing/edit_output.h"
#include "lummsh/editing/surface_edges.h"
#include "lummsh/sections/sections.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// The status is discarded; the count is whatever the call leaves in n, which starts at 0.
int entityCount(LumObject *obj, int typ) {
  LumStatus status{};
  int n = 0;
  lum_GetNumberOfEntities(obj, typ, &n, &status);
  return n;
}

// The reference array of a served kind (vertices, edges and every element kind of degree 1 to 4).
int *servedReferences(LumObject *obj, int typ) {
  const LumKind *kind = lum_KindOfTyp(typ);
  // Vertices pass although their kind's shape is negative; any other kind with a negative shape is
  // refused with a message.
  if (!kind || (typ != LUM_TYP_VER && kind->shape < 0)) {
    lum_Printf("lum_modifyObjRef: case not considered type = %d \n", typ);
    return nullptr;
  }
  // Callers index this array from 1, the entity number.
  return lum_Arrays(obj, *kind).ref;
}

// The degree-d kind of a shape, as its arrays.
LumEntityArrays *arraysOf(LumObject *obj, int shape, int d) {
  const LumKind *kind = lum_KindOfTyp(lum_ShapeDeg2Typ(shape, d));
  return kind ? &lum_Arrays(obj, *kind) : nullptr;
}

// Callers return LUM_FAILURE when this is false; a bad degree also writes the status.
bool checkComponentArguments(LumObject *obj, int d, LumStatus *status) {
  if (!obj) {
    lum_SetStatus(status, "%s", lumNullObjectLine);
    return false;
  }
  if (!status) return false;
  if (d < 1 || d > 4) {
    lum_SetStatus(status, "Wrong degree %d on input\n", d);
    return false;
  }
  return true;
}

// slot is the occurrence that orders the printed messages; values holds the edge ends, the first
// two elements and the third one, and is left empty for the no-neighbour case.
struct Message {
  int slot;
  int values[5];
};

// Numbers the connected components of entities 1..n: ref(i) is entity i's reference (0 until labelled),
// takesPart(i) whether it is one of them, neighbours(i, visit) visits its neighbours. Entities are labelled
// when they are pushed, so the stack holds each at most once.
template <typename Ref, typename Part, typename Neighbours>
int labelComponents(int n, Ref ref, Part takesPart, Neighbours neighbours) {
  int components = 0;
  std::vector<int> stack;
  for (int start = 1; start <= n; start++) {
    // A nonzero reference means an earlier start already reached this entity, so callers must zero
    // the references first. Example: entities 1 and 2 linked and 3 alone give 1 and 2 component 1,
    // 3 component 2, and a return of 2.
    if (!takesPart(start) || ref(start) != 0) continue;
    ref(start) = ++components;
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      neighbours(i, [&](int j) {
        // Neighbour 0 stands for none and is skipped.
        if (j > 0 && takesPart(j) && ref(j) == 0) {
          ref(j) = components;
          stack.push_back(j);
        }
      });
    }
  }
  lum_Printf("\n  %d connected components found \n", components);
  return components;
}

} // namespace

int lum_ModifyObjOneRef(LumObject *obj, int typ, int i, int ref) {
  if (typ == -1 || !obj) return LUM_FAILURE;
  // Entity numbers run from 1 to the kind's count.
  if (i < 1 || i > entityCount(obj, typ)) {
    lum_Printf("lum_ModifyObjOneRef: Value %d out of bound\n", i);
    return LUM_FAILURE;
  }
  int *refs = servedReferences(obj, typ);
  if (!refs) return LUM_FAILURE;
  refs[i] = ref;
  return LUM_SUCCESS;
}

int lum_GetObjOneRef(LumObject *obj, int typ, int i) {
  if (typ == -1 || !obj) return LUM_FAILURE;
  int count = entityCount(obj, typ);
  if (i < 1 || i > count) {
    lum_Printf("lum_GetObjOneRef: Type %d Value %d out of bound %d\n", typ, i, count);
    return -1;
  }
  int *refs = servedReferences(obj, typ);
  return refs ? refs[i] : -1;
}

int lum_ModifyObjListRef(LumObject *obj, int typ, int n, const int *list, int ref) {
  if (typ == -1 || !obj) return LUM_FAILURE;
  // The first values out of bound are named one by one; a long typed range past the end of the mesh gives
  // one line for the rest instead of a line per value.
  constexpr int namedOutOfBound = 10;
  const int count = entityCount(obj, typ);
  int outOfBound = 0;
  // A null list or n <= 0 changes nothing and still succeeds.
  for (int k = 0; k < n && list; k++) {
    const bool inside = list[k] >= 1 && list[k] <= count;
    // In-bound values are always set. The first ten out-of-bound values still reach
    // lum_ModifyObjOneRef, which prints its own refusal for each; later ones are only counted.
    // With 25 out-of-bound values, 10 lines plus "15 more" are printed.
    if (!inside && ++outOfBound > namedOutOfBound) continue;
    lum_ModifyObjOneRef(obj, typ, list[k], ref);
  }
  if (outOfBound > namedOutOfBound)
    lum_Printf("lum_ModifyObjListRef: %d more values out of bound\n", outOfBound - namedOutOfBound);
  return LUM_SUCCESS;
}

namespace {

// The grouping of the entities of a kind by reference; empty for a kind without entities or references.
struct Groups {
  RefEntityList *list = nullptr;
  int *refs = nullptr;
  int nbrRef = 0;
  Groups(LumObject *obj, int typ) {
    LumStatus status{};
    int nbrVer = obj->Ver.nbr, n = 0, k = 0;
    const int *nodes = nullptr;
    if (typ == LUM_TYP_VER)
      n = nbrVer;
    else
      nodes = lum_GetIndicesArray(obj, typ, &n, &k, &status);
    const int *ref = lum_GetReferenceArray(obj, typ, &status);
    if (n < 1 || !ref) return;
    // Vertices have no node array and k stays 0, so both node pointers equal ref: an empty node
    // range.
    if (!nodes) nodes = ref;
    // ref + 1 .. ref + n are the references of entities 1..n; nbrRef and refs are filled by the
    // call and released by the destructor.
    list = lum_GetEntitiesByReference(typ, nbrVer, n, nodes + k, nodes + static_cast<size_t>(k) * n, ref + 1,
                                      ref + n, &nbrRef, &refs, &status);
  }
  ~Groups() {
    lum_FreeRefEntitiesArray(list);
    free(refs);
  }
};

} // namespace

int lum_ModifyObjRefsByRef(LumObject *obj, int typ, int nRefs, const int *refs, int newRef) {
  if (typ == -1 || !obj) return LUM_FAILURE;
  Groups groups(obj, typ);
  int total = 0;
  for (int g = 0; g < groups.nbrRef && groups.list; g++) {
    const RefEntityList &group = groups.list[g];
    // A negative nRefs acts as an empty list, and a null refs skips every group, so nothing
    // changes.
    if (!refs || std::find(refs, refs + std::max(nRefs, 0), group.ref) == refs + std::max(nRefs, 0)) continue;
    // Each change is bounds-checked again; total counts the whole group even if a change is
    // refused.
    for (int e = 0; e < group.nbrEnt; e++) lum_ModifyObjOneRef(obj, typ, group.lstEnt[e], newRef);
    total += group.nbrEnt;
  }
  if (total > 0)
    lum_Printf("  Modify %d elements of type %s into reference %d \n", total, lum_Typ2Name(typ), newRef);
  return LUM_SUCCESS;
}

int lum_CountEntitiesByRef(LumObject *obj, int typ, int nRefs, const int *refs) {
  return lum_GuardValue<int>("lum_CountEntitiesByRef", LUM_FAILURE, [&]() -> int {
    if (!obj || typ < 0) return LUM_FAILURE;
    // No vertices or no entities: success with nothing printed.
    if (obj->Ver.nbr < 1 || entityCount(obj, typ) < 1) return LUM_SUCCESS;
    Groups groups(obj, typ);
    std::vector<int> listed;
    // A sorted copy lets each group test membership by binary search. With nRefs > 0 but a null
    // refs, the copy is empty, no group is printed and the sum is 0.
    if (nRefs > 0 && refs) listed.assign(refs, refs + nRefs);
    std::sort(listed.begin(), listed.end());
    const char *name = lum_Typ2Name(typ);
    int sum = 0;
    for (int g = 0; g < groups.nbrRef && groups.list; g++) {
      const RefEntityList &group = groups.list[g];
      if (nRefs > 0 && !std::binary_search(listed.begin(), listed.end(), group.ref)) continue;
      lum_Printf("%s Reference %6d : %9d elements \n", name, group.ref, group.nbrEnt);
      sum += group.nbrEnt;
    }
    lum_Printf("\n%s sum = %9d elements \n \n", name, sum);
    return LUM_SUCCESS;
  });
}

int lum_SetConnectedComponentRefsOfDegree(LumObject *obj, int d, LumStatus *status) {
  if (!checkComponentArguments(obj, d, status)) return LUM_FAILURE;
  // Index 0 is triangles and index 1 is quadrilaterals throughout; global ids follow this order.
  LumEntityArrays *kinds[2] = {arraysOf(obj, LUM_TRI, d), arraysOf(obj, LUM_QUA, d)};
  int count[2];
  for (int k = 0; k < 2; k++) {
    count[k] = kinds[k]->nod ? kinds[k]->nbr : 0;
    if (count[k] > 0 && !kinds[k]->ref) count[k] = 0; // nothing to label without references
  }
  if (count[0] + count[1] < 1) return LUM_SUCCESS;
  try {
    SurfaceEdges edges;
    if (!edges.build(obj, d)) {
      lum_SetStatus(status, "Not enough memory for the edges of degree %d\n", d);
      return LUM_FAILURE;
    }
    for (int k = 0; k < 2; k++)
      if (count[k] > 0) std::fill(kinds[k]->ref + 1, kinds[k]->ref + count[k] + 1, 0);

    // Neighbour across each occurrence, as a global element id (triangles first, from 1; 0 for none).
    const int nbrOcc = edges.occurrences();
    LargeArray<int> neighbour;
    // Turned into an exception so the single catch below reports it.
    if (!neighbour.allocate(static_cast<size_t>(nbrOcc))) throw std::bad_alloc();
    std::fill(neighbour.data(), neighbour.data() + nbrOcc, 0);
    std::vector<Message> thirds, lonely;
    // Triangle e keeps id e; quadrilateral e becomes count[0] + e, e.g. quad 3 after 10 triangles
    // is 13.
    auto globalId = [&](int s) {
      int kind, e;
      edges.element(s, kind, e);
      return kind == 0 ? e : count[0] + e;
    };
    edges.forEachEdge([&](int a, int b, const int *occ, int n) {
      // A boundary edge has one occurrence and leaves its neighbour at 0.
      if (n < 2) return;
      int g0 = globalId(occ[0]), g1 = globalId(occ[1]);
      for (int m = 2; m < n; m++) {
        int kind, e, k0, e0, k1, e1;
        edges.element(occ[m], kind, e);
        edges.element(occ[0], k0, e0);
        edges.element(occ[1], k1, e1);
        thirds.push_back({occ[m], {a, b, e0, e1, e}});
      }
      // Each occurrence links to the first of the first two elements that is not itself. For
      // elements 4, 7, 9 on one edge: 4 → 7, 7 → 4, 9 → 4. If both are itself, it gets no link and
      // a message.
      for (int m = 0; m < n; m++) {
        int g = globalId(occ[m]);
        if (g0 != g)
          neighbour[occ[m]] = g0;
        else if (g1 != g)
          neighbour[occ[m]] = g1;
        else
          lonely.push_back({occ[m], {}});
      }
    });
    // Messages come out in occurrence order rather than edge order.
    auto bySlot = [](const Message &x, const Message &y) { return x.slot < y.slot; };
    std::sort(thirds.begin(), thirds.end(), bySlot);
    std::sort(lonely.begin(), lonely.end(), bySlot);
    for (const Message &m : thirds)
      lum_Printf("Error this edge %d %d has already been found in two elements %d %d and now in a third "
                 "element %d \n",
                 m.values[0], m.values[1], m.values[2], m.values[3], m.values[4]);
    for (size_t m = 0; m < lonely.size(); m++) lum_Printf("Error no neighbor found \n");

    // Labelling: each element gets its component number when it is pushed.
    const int total = count[0] + count[1];
    auto refOf = [&](int g) -> int & {
      // Maps a global id back to the slot in its kind's reference array.
      return g <= count[0] ? kinds[0]->ref[g] : kinds[1]->ref[g - count[0]];
    };
    const std::vector<SurfaceEdgeKind> &sk = edges.kinds();
    labelComponents(
        total, refOf, [](int) { return true; },
        [&](int g, auto visit) {
          const int kind = g <= count[0] ? 0 : 1, e = kind == 0 ? g : g - count[0];
          // An element's occurrences are contiguous: triangle 5 with first 0 and 3 edges per
          // element owns occurrences 12, 13, 14.
          const int first = sk[kind].first + (e - 1) * sk[kind].edgesPerEnt;
          for (int j = 0; j < sk[kind].edgesPerEnt; j++) visit(neighbour[first + j]);
        });
  } catch (...) {
    lum_SetStatus(status, "Not enough memory for the components of degree %d\n", d);
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}

int lum_SetConnectedComponentRefs(LumObject *obj, LumStatus *status) {
  int result = 0;
  for (int d = 1; d <= 4; d++)
    result = std::max(result, lum_SetConnectedComponentRefsOfDegree(obj, d, status));
  return result;
}

int lum_SetConnectedEdgeComponentRefsOfDegree(LumObject *obj, int d, LumStatus *status) {
  if (!checkComponentArguments(obj, d, status)) return LUM_FAILURE;
  LumEntityArrays *edges = arraysOf(obj, LUM_EDGE, d);
  const int nbrEdg = edges->nod && edges->ref ? edges->nbr : 0;
  if (nbrEdg < 1) return LUM_SUCCESS;
  // The first two of the k nodes are the end vertices.
  const int k = lum_ShapeNodeCount(LUM_EDGE, d), nbrVer = obj->Ver.nbr;
  try {
    std::vector<char> valid(static_cast<size_t>(nbrEdg) + 1, 0);
    std::vector<int> first(static_cast<size_t>(nbrVer) + 1, 0), second(first.size(), 0);
    bool any = false;
    for (int e = 1; e <= nbrEdg; e++) {
      const int *nod = edges->nod + static_cast<size_t>(k) * e;
      // An edge that fails this check keeps its reference and takes no part in the labelling.
      if (!IsValidElement(nod, k, nbrVer)) continue;
      valid[e] = 1;
      edges->ref[e] = 0;
      any = true;
      // Each vertex stores at most two edges (0 for none); a third edge is reported and not
      // stored.
      for (int end = 0; end < 2; end++) {
        int v = nod[end];
        if (!first[v])
          first[v] = e;
        else if (!second[v])
          second[v] = e;
        else
          lum_Printf("More than 2 edges belong to that vertex, Ver %d, Edg %d, Edg %d and now Edg %d\n", v,
                     first[v], second[v], e);
      }
    }
    // No valid edge: every reference stays untouched.
    if (!any) return LUM_SUCCESS;
    labelComponents(
        nbrEdg, [&](int e) -> int & { return edges->ref[e]; }, [&](int e) { return valid[e] != 0; },
        [&](int e, auto visit) {
          const int *nod = edges->nod + static_cast<size_t>(k) * e;
          // Through each end, the edge visits the other edge stored there. If vertex 8 holds edges
          // 3 and 6, edge 3 visits 6 and edge 6 visits 3; a lone edge visits 0.
          for (int end = 0; end < 2; end++) visit(first[nod[end]] != e ? first[nod[end]] : second[nod[end]]);
        });
  } catch (...) {
    lum_SetStatus(status, "Not enough memory for the edge components of degree %d\n", d);
    return LUM_FAILURE;
  }
  return LUM_SUCCESS;
}
