#include "lummsh/topology/surface_reconstruction.h"

#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/element_faces.h"
#include "lummsh/topology/face_set_lists.h"
#include "lummsh/topology/face_sets.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace lum_faces;

namespace {

// Ints of a boundary-table item: vertex count, element, local face, mark, slot, then the sorted vertices.
enum { IT_N, IT_ELT, IT_FAC, IT_MARK, IT_SLOT, IT_KEY };

struct Reconstruction {
  LumObject *object;
  LumStatus *status;
  std::vector<EntTyp> types; // one per slot
  int nbrVer = 0;
  EntTyp srfTyp[2] = {0, 0}; // the triangle and quadrilateral types of the degree
  int *srf2Vol[2] = {nullptr, nullptr};

  int countOf(EntTyp typ) const {
    const LumKind *kind = lum_KindOfTyp(typ);
    return kind ? lum_Arrays(object, *kind).nbr : 0;
  }

  // Calls visit(slot, element, face, vertex count, vertices) for every face of every element of every slot,
  // reporting the elements that cannot be read.
  template <typename Visit> void forEachFaceVertices(Visit visit) const {
    int nbrFac = 0, counts[6], vertices[6 * LUM_FACE_VERTEX_SLOT];
    for (int k = 0; k < static_cast<int>(types.size()); k++)
      for (int i = 1, count = countOf(types[k]); i <= count; i++) {
        if (GetEntityFacesVertices(object, i, types[k], &nbrFac, counts, vertices, status) != LUM_SUCCESS) {
          lum_Printf("  .... problem id entity with iEnt %d [0-%d] nbrFac %d \n", i, count - 1, nbrFac);
          continue;
        }
        for (int f = 0; f < nbrFac; f++) visit(k, i, f, counts[f], vertices + LUM_FACE_VERTEX_SLOT * f);
      }
  }

  // The first nodes of surface element e of kind s (0 triangles, 1 quadrilaterals).
  const int *surfaceNodes(int s, int e) const {
    int nbr = 0, npe = 0;
    const int *nodes = lum_GetIndicesArray(object, srfTyp[s], &nbr, &npe, status);
    return nodes + static_cast<size_t>(npe) * e;
  }

  // Row e of the Srf2Vol table of kind s, or null without a table.
  int *row(int s, int e) const {
    return srf2Vol[s] ? srf2Vol[s] + LUM_SRF2VOL_INTS * static_cast<size_t>(e) : nullptr;
  }

  // True when every node of element i of type t is a vertex of the mesh.
  bool nodesValid(EntTyp t, int i) const {
    const LumKind *kind = lum_KindOfTyp(t);
    const int *nodes = lum_Arrays(object, *kind).nod + static_cast<size_t>(kind->nodes) * i;
    for (int j = 0; j < kind->nodes; j++)
      if (nodes[j] < 1 || nodes[j] > nbrVer) return false;
    return true;
  }

  HashTable *newTable() const {
    int n = lum_HashTableSize(6 * static_cast<int64_t>(nbrVer));
    return NewHashTable(n, lum_HashTableSize(4 * static_cast<int64_t>(nbrVer)));
  }
};

// Common first steps: false when the call ends here with *result.
bool prepare(Reconstruction &r, LumObject *object, const int *types, int nbrTypes, LumStatus *status,
             int *result) {
  *result = LUM_SUCCESS;
  if (!object) {
    *result = lum_ReportNullObject(status);
    return false;
  }
  if (!status) {
    *result = lum_ReportNullStatus();
    return false;
  }
  int degree = lum_Typ2Degree(types[0]);
  if (types[0] < 3 || types[0] > 32 || degree < 1 || degree > 4) return false;
  r.object = object;
  r.status = status;
  r.types.assign(types, types + nbrTypes);
  r.srfTyp[0] = lum_ShapeDeg2Typ(LUM_TRI, degree);
  r.srfTyp[1] = lum_ShapeDeg2Typ(LUM_QUA, degree);
  lum_GetNumberOfVertices(object, &r.nbrVer, status);
  return r.nbrVer > 0;
}

// Every face of the slots' elements, first element met, in a table keyed by the sorted vertices:
// key, element, local face, slot.
HashTable *allFacesTable(const Reconstruction &r) {
  HashTable *table = r.newTable();
  if (!table) return nullptr;
  r.forEachFaceVertices([&](int k, int i, int f, int n, const int *vertices) {
    if (n != 3 && n != 4) return;
    int item[7];
    lum_SortedFaceKey(n, vertices, item);
    if (FindHashItem(table, 0, n, item)) return;
    item[n] = i;
    item[n + 1] = f;
    item[n + 2] = k;
    AddHashItem(table, 0, n + 3, n, item);
  });
  return table;
}

// A consistency failure that the tables built here never reach: printed, the table freed, the status set.
bool inconsistent(const Reconstruction &r, HashTable *boundary, const std::string &line) {
  lum_Printf("%s", line.c_str());
  FreeHashTable(boundary);
  lum_SetStatus(r.status, "The boundary table of the surface reconstruction is inconsistent\n");
  return false;
}

// The boundary by toggling, the existing surface linked, the uncovered boundary faces created per slot; false
// with the status set on an inconsistent table.
bool toggleReconstruction(const Reconstruction &r, FaceSet slots[4]) {
  HashTable *boundary = r.newTable();
  if (!boundary) return true;
  r.forEachFaceVertices([&](int k, int i, int f, int n, const int *vertices) {
    if (n != 3 && n != 4) {
      lum_Printf("  .... problem size face of entity %d: %d \n", i, n);
      return;
    }
    int item[IT_KEY + 4] = {n, i, f, 1, k};
    lum_SortedFaceKey(n, vertices, item + IT_KEY);
    ToggleHashItem(boundary, 0, n + IT_KEY, n, IT_KEY, item);
  });

  // Surface elements on the boundary mark their face; those on a shared face bring it into the table.
  HashTable *allFaces = nullptr;
  int unmatched = 0;
  for (int s = 0; s < 2; s++) {
    const int nv = 3 + s;
    int nbrSrf = 0, npe = 0;
    const int *nodes = lum_GetIndicesArray(r.object, r.srfTyp[s], &nbrSrf, &npe, r.status);
    for (int e = 1; nodes && e <= nbrSrf; e++) {
      int key[4];
      lum_SortedFaceKey(nv, nodes + static_cast<size_t>(npe) * e, key);
      if (HashItem *item = FindHashItemAtOffset(boundary, 0, nv, IT_KEY, key)) {
        item->ints[IT_MARK] = -e;
        continue;
      }
      if (!allFaces) allFaces = allFacesTable(r);
      HashItem *face = FindHashItem(allFaces, 0, nv, key);
      if (!face) {
        unmatched++;
        continue;
      }
      int item[IT_KEY + 4] = {nv, face->ints[nv], face->ints[nv + 1], -e, face->ints[nv + 2]};
      std::copy(key, key + nv, item + IT_KEY);
      ToggleHashItem(boundary, 0, nv + IT_KEY, nv, IT_KEY, item);
    }
  }
  FreeHashTable(allFaces);
  if (unmatched)
    lum_Printf("%%%% Warning: %d surface elements lie on no face of the volume elements\n", unmatched);

  // Bucket by bucket, each chain from its head.
  int nbrFac = 0, counts[6], faces[6 * LUM_FACE_SLOT];
  for (int b = 0; b < boundary->nbrBuckets; b++)
    for (HashItem *item = boundary->buckets[b]; item; item = item->next) {
      const int *it = item->ints;
      if (it[IT_N] != 3 && it[IT_N] != 4)
        return inconsistent(r, boundary, "P1siz " + std::to_string(it[IT_N]) + " \n");
      if (it[IT_SLOT] < 0 || it[IT_SLOT] >= static_cast<int>(r.types.size()))
        return inconsistent(r, boundary, "iTyp " + std::to_string(it[IT_SLOT]) + " \n");
      const int k = it[IT_SLOT], i = it[IT_ELT], f = it[IT_FAC], mark = it[IT_MARK];
      const EntTyp t = r.types[k];
      if (GetEntityFaces(r.object, i, t, &nbrFac, counts, faces, r.status) != LUM_SUCCESS) continue;
      const int *face = faces + LUM_FACE_SLOT * f;
      if (mark == 1) {
        if (r.nodesValid(t, i)) slots[k].add(face, counts[f], t, i, f);
        continue;
      }
      const int s = it[IT_N] == 3 ? 0 : 1, e = -mark;
      int *row = r.row(s, e);
      if (!row) continue;
      row[0] = t;
      row[1] = i;
      row[2] = f;
      if (s == 0 && !lum_WriteSrf2VolTriangleCodes(row, face, r.surfaceNodes(0, e)))
        return inconsistent(r, boundary, "Warning: ordering of the face not found \n");
      if (s == 1) lum_WriteSrf2VolQuadrilateralCodes(row, face, r.surfaceNodes(1, e));
    }
  FreeHashTable(boundary);
  return true;
}

// The boundary by counting. Items: the sorted vertices, a counter (then -e for a surface element on the
// face) and room for the surface element's first nodes. New faces go to outputs[slot] or, with single
// outputs, all to outputs[0].
void countingReconstruction(const Reconstruction &r, HashTable *table, FaceSet *outputs, bool perSlot,
                            bool codes) {
  if (!table) return;
  r.forEachFaceVertices([&](int, int, int, int n, const int *vertices) {
    if (n != 3 && n != 4) return;
    int item[9] = {0};
    lum_SortedFaceKey(n, vertices, item);
    if (HashItem *found = FindHashItem(table, 0, n, item)) {
      found->ints[n]++;
    } else {
      item[n] = 1;
      AddHashItem(table, 0, n + 5, n, item);
    }
  });
  for (int s = 0; s < 2; s++) {
    const int nv = 3 + s;
    int nbrSrf = 0, npe = 0;
    const int *nodes = lum_GetIndicesArray(r.object, r.srfTyp[s], &nbrSrf, &npe, r.status);
    for (int e = 1; nodes && e <= nbrSrf; e++) {
      const int *srf = nodes + static_cast<size_t>(npe) * e;
      int key[4];
      lum_SortedFaceKey(nv, srf, key);
      HashItem *item = FindHashItem(table, 0, nv, key);
      if (!item) continue;
      item->ints[nv] = -e;
      if (codes) std::copy(srf, srf + nv, item->ints + nv + 1);
    }
  }
  int nbrFac = 0, counts[6], faces[6 * LUM_FACE_SLOT];
  for (int k = 0; k < static_cast<int>(r.types.size()); k++)
    for (int i = 1, count = r.countOf(r.types[k]); i <= count; i++) {
      const EntTyp t = r.types[k];
      if (GetEntityFaces(r.object, i, t, &nbrFac, counts, faces, r.status) != LUM_SUCCESS) continue;
      for (int f = 0; f < nbrFac; f++) {
        const int *face = faces + LUM_FACE_SLOT * f;
        const int kind = faceKindOfSize(counts[f]);
        if (kind < 0) continue;
        const int n = 3 + kind;
        int key[4];
        lum_SortedFaceKey(n, face, key);
        HashItem *item = FindHashItem(table, 0, n, key);
        const int counter = item ? item->ints[n] : 0;
        if (counter == 1) outputs[perSlot ? k : 0].add(face, counts[f], t, i, f);
        int *row = counter < 0 ? r.row(kind, -counter) : nullptr;
        if (!row) continue;
        row[0] = t;
        row[1] = i;
        row[2] = f;
        if (codes && kind == 0) lum_WriteSrf2VolTriangleCodes(row, face, item->ints + n + 1);
        if (codes && kind == 1) lum_WriteSrf2VolQuadrilateralCodes(row, face, item->ints + n + 1);
      }
    }
  FreeHashTable(table);
}

void printSummary(int nbrTri, int nbrQua, bool blankLine) {
  if (nbrTri == 0 && nbrQua == 0) return;
  std::string line = "  Creation of";
  if (nbrTri > 0) line += " " + std::to_string(nbrTri) + " new surface triangles";
  if (nbrTri > 0 && nbrQua > 0) line += " and";
  if (nbrQua > 0) line += " " + std::to_string(nbrQua) + " new surface quadrilaterals";
  line += " from the volume mesh\n";
  if (blankLine) line += "\n";
  lum_Printf("%s", line.c_str());
}

// Hands out the faces of one kind of one output: count, node array only when there are faces (with the
// node count per face), link array always. False, nothing handed out, when memory runs out.
bool handOutKind(const FaceList &list, bool triangles, int *count, int **nodes, int **links,
                 int *nodesPerFace) {
  int *n = nullptr, *l = nullptr;
  if (!((!list.count || lum_CopyVector(list.nodes, &n)) && lum_CopyVector(list.links, &l))) {
    lum_FreeArrays(n, l);
    return false;
  }
  *count = list.count;
  if (list.count) {
    *nodes = n;
    *nodesPerFace = list.nodesPerFace();
  }
  *links = l;
  checkLinks(list, triangles);
  return true;
}

// The reconstruction's report when memory runs out.
int outOfMemory(LumStatus *status) {
  lum_SetStatus(status, "Not enough memory for the surface reconstruction\n");
  return LUM_FAILURE;
}

struct PerSlotOutputs {
  int *nbrNewTri, **triNodes, **triLinks, *nodesPerTri, *nbrNewQua, **quaNodes, **quaLinks, *nodesPerQua;

  // False, nothing handed out, when memory runs out.
  bool handOut(const FaceSet slots[4]) const {
    for (int k = 0; k < 4; k++)
      if (!handOutKind(slots[k].tri, true, &nbrNewTri[k], &triNodes[k], &triLinks[k], nodesPerTri) ||
          !handOutKind(slots[k].qua, false, &nbrNewQua[k], &quaNodes[k], &quaLinks[k], nodesPerQua)) {
        for (int j = 0; j <= k; j++) lum_FreeArrays(triNodes[j], triLinks[j], quaNodes[j], quaLinks[j]);
        clear();
        return false;
      }
    return true;
  }
  void clear() const {
    for (int k = 0; k < 4; k++) nbrNewTri[k] = nbrNewQua[k] = 0;
  }
};

int perSlotReconstruction(LumObject *object, const int types[4], const PerSlotOutputs &out, int *triSrf2Vol,
                          int *quaSrf2Vol, bool byCount, LumStatus *status) {
  out.clear();
  Reconstruction r;
  int result;
  if (!prepare(r, object, types, 4, status, &result)) return result;
  r.srf2Vol[0] = triSrf2Vol;
  r.srf2Vol[1] = quaSrf2Vol;
  FaceSet slots[4];
  if (byCount)
    countingReconstruction(r, r.newTable(), slots, true, true);
  else if (!toggleReconstruction(r, slots))
    return LUM_FAILURE;
  if (!out.handOut(slots)) return outOfMemory(status);
  int nbrTri = 0, nbrQua = 0;
  for (const FaceSet &slot : slots) {
    nbrTri += slot.tri.count;
    nbrQua += slot.qua.count;
  }
  printSummary(nbrTri, nbrQua, false);
  return LUM_SUCCESS;
}

int singleReconstruction(LumObject *object, const int *types, int nbrTypes, bool sizeFromElements, bool codes,
                         int *nbrNewTri, int **triNodes, int **triLinks, int *triSrf2Vol, int *nodesPerTri,
                         int *nbrNewQua, int **quaNodes, int **quaLinks, int *quaSrf2Vol, int *nodesPerQua,
                         LumStatus *status) {
  *nbrNewTri = *nbrNewQua = 0;
  Reconstruction r;
  int result;
  if (!prepare(r, object, types, nbrTypes, status, &result)) return result;
  r.srf2Vol[0] = triSrf2Vol;
  r.srf2Vol[1] = quaSrf2Vol;
  // One type: a table for its elements' faces; a whole degree: the vertex-based size.
  const int64_t count = r.countOf(types[0]);
  HashTable *table = sizeFromElements
                         ? NewHashTable(lum_HashTableSize(6 * count), lum_HashTableSize(4 * count))
                         : r.newTable();
  FaceSet set;
  countingReconstruction(r, table, &set, false, codes);
  // The variant of a whole degree closes its summary with an empty line.
  printSummary(set.tri.count, set.qua.count, !codes);
  if (!handOutKind(set.tri, true, nbrNewTri, triNodes, triLinks, nodesPerTri)) return outOfMemory(status);
  if (!handOutKind(set.qua, false, nbrNewQua, quaNodes, quaLinks, nodesPerQua)) {
    lum_FreeArrays(*triNodes, *triLinks);
    *nbrNewTri = 0;
    return outOfMemory(status);
  }
  return LUM_SUCCESS;
}

} // namespace

int lum_CreateSurfaceFromVolume(LumObject *object, const int types[4], int nbrNewTri[4], int *triNodes[4],
                                int *triLinks[4], int *triSrf2Vol, int *nodesPerTri, int nbrNewQua[4],
                                int *quaNodes[4], int *quaLinks[4], int *quaSrf2Vol, int *nodesPerQua,
                                LumStatus *status) {
  return lum_Guard(status, [&] {
    PerSlotOutputs out{nbrNewTri, triNodes, triLinks, nodesPerTri,
                       nbrNewQua, quaNodes, quaLinks, nodesPerQua};
    return perSlotReconstruction(object, types, out, triSrf2Vol, quaSrf2Vol, false, status);
  });
}

int lum_CreateSurfaceFromVolumeByCount(LumObject *object, const int types[4], int nbrNewTri[4],
                                       int *triNodes[4], int *triLinks[4], int *triSrf2Vol, int *nodesPerTri,
                                       int nbrNewQua[4], int *quaNodes[4], int *quaLinks[4], int *quaSrf2Vol,
                                       int *nodesPerQua, LumStatus *status) {
  return lum_Guard(status, [&] {
    PerSlotOutputs out{nbrNewTri, triNodes, triLinks, nodesPerTri,
                       nbrNewQua, quaNodes, quaLinks, nodesPerQua};
    return perSlotReconstruction(object, types, out, triSrf2Vol, quaSrf2Vol, true, status);
  });
}

int lum_CreateSurfaceFromVolumeOfType(LumObject *object, EntTyp typ, int *nbrNewTri, int **triNodes,
                                      int **triLinks, int *triSrf2Vol, int *nodesPerTri, int *nbrNewQua,
                                      int **quaNodes, int **quaLinks, int *quaSrf2Vol, int *nodesPerQua,
                                      LumStatus *status) {
  return lum_Guard(status, [&] {
    return singleReconstruction(object, &typ, 1, true, true, nbrNewTri, triNodes, triLinks, triSrf2Vol,
                                nodesPerTri, nbrNewQua, quaNodes, quaLinks, quaSrf2Vol, nodesPerQua, status);
  });
}

int lum_CreateSurfaceFromVolumeOfDegree(LumObject *object, int degree, int *nbrNewTri, int **triNodes,
                                        int **triLinks, int *triSrf2Vol, int *nodesPerTri, int *nbrNewQua,
                                        int **quaNodes, int **quaLinks, int *quaSrf2Vol, int *nodesPerQua,
                                        LumStatus *status) {
  return lum_Guard(status, [&] {
    const int shapes[4] = {LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX};
    int types[4] = {0, 0, 0, 0};
    if (degree >= 1 && degree <= 4)
      for (int k = 0; k < 4; k++) types[k] = lum_ShapeDeg2Typ(shapes[k], degree);
    return singleReconstruction(object, types, 4, false, false, nbrNewTri, triNodes, triLinks, triSrf2Vol,
                                nodesPerTri, nbrNewQua, quaNodes, quaLinks, quaSrf2Vol, nodesPerQua, status);
  });
}
