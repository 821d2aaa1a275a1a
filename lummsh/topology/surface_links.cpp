#include "lummsh/topology/surface_links.h"

#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/element_faces.h"
#include "lummsh/topology/face_set_lists.h"
#include "lummsh/topology/face_sets.h"

#include <array>
#include <cstdlib>
#include <vector>

using namespace lum_faces;

namespace {

// What a face item stores after its sorted vertices (k of them): a counter (-e once surface element e is
// found on the face), then either room for e's first nodes or the volume type, element and face first met.
enum class Payload { SurfaceNodes, FirstFace };

bool isVolumeOfDegree1To4(EntTyp typ) {
  int shape = lum_Typ2Shape(typ), degree = lum_Typ2Degree(typ);
  bool volume = shape == LUM_TET || shape == LUM_PYR || shape == LUM_PRI || shape == LUM_HEX;
  return typ >= 3 && typ <= 32 && volume && degree >= 1 && degree <= 4;
}

// The elements of one volume type grouped by reference, with one face table per group.
struct ReferenceGroups {
  LumObject *object;
  EntTyp typ;
  LumStatus *status;
  // Set when the faces of an element could not be read: the status holds why, and the caller fails.
  mutable bool failed = false;
  EntTyp srfTyp[2];
  int nbrRef = 0, *refs = nullptr;
  RefEntityList *groups = nullptr;
  std::vector<HashTable *> tables;

  ReferenceGroups(LumObject *o, EntTyp t, LumStatus *s) : object(o), typ(t), status(s) {
    int degree = lum_Typ2Degree(t);
    srfTyp[0] = lum_ShapeDeg2Typ(LUM_TRI, degree);
    srfTyp[1] = lum_ShapeDeg2Typ(LUM_QUA, degree);
  }
  ReferenceGroups(const ReferenceGroups &) = delete;
  ~ReferenceGroups() {
    for (HashTable *table : tables) FreeHashTable(table);
    lum_FreeRefEntitiesArray(groups);
    free(refs);
  }

  // Groups the elements; false when the type has no element or the mesh no vertex.
  bool group() {
    int nbrVer = 0, nbrEnt = 0, npe = 0;
    lum_GetNumberOfVertices(object, &nbrVer, status);
    const int *nodes = lum_GetIndicesArray(object, typ, &nbrEnt, &npe, status);
    const int *ref = lum_GetReferenceArray(object, typ, status);
    if (nbrVer < 1 || nbrEnt < 1 || !nodes || !ref) return false;
    groups = lum_GetEntitiesByReference(typ, nbrVer, nbrEnt, nodes + npe,
                                        nodes + static_cast<size_t>(npe) * nbrEnt, ref + 1, ref + nbrEnt,
                                        &nbrRef, &refs, status);
    return groups != nullptr;
  }

  // Calls visit(element, face, node count, nodes) for every face of every valid element of group g.
  template <typename Visit> void forEachFace(int g, Visit visit) const {
    const RefEntityList &group = groups[g];
    int nbrFac = 0, counts[6], faces[6 * LUM_FACE_SLOT];
    for (int j = 0; j < group.nbrEnt; j++) {
      const int i = group.lstEnt[j];
      if (GetEntityFaces(object, i, typ, &nbrFac, counts, faces, status) != LUM_SUCCESS) {
        lum_Printf("  .... problem id entity with iEnt %d [0-%d] nbrFac %d \n", i, group.nbrEnt - 1, nbrFac);
        lum_SetStatus(status, "The faces of element %d of type %d cannot be read\n", i, typ);
        failed = true;
        return;
      }
      for (int f = 0; f < nbrFac; f++) visit(i, f, counts[f], faces + LUM_FACE_SLOT * f);
    }
  }

  // One table per group, every face of its valid elements counted.
  void buildTables(Payload payload) {
    tables.assign(nbrRef, nullptr);
    for (int g = 0; g < nbrRef; g++) {
      const int64_t n = groups[g].nbrEnt;
      if (n < 1) continue;
      HashTable *table = NewHashTable(lum_HashTableSize(6 * n), lum_HashTableSize(4 * n));
      tables[g] = table;
      forEachFace(g, [&](int i, int f, int size, const int *face) {
        int kind = faceKindOfSize(size);
        if (kind < 0) {
          if (payload == Payload::FirstFace)
            lum_Printf("error: lum_SetSurface2VolumeByTypAndRef unknown face size %d \n", size);
          return;
        }
        int k = 3 + kind, item[9] = {0};
        lum_SortedFaceKey(k, face, item);
        if (HashItem *found = FindHashItem(table, 0, k, item)) {
          found->ints[k]++;
          return;
        }
        item[k] = 1;
        if (payload == Payload::FirstFace) {
          item[k + 1] = typ;
          item[k + 2] = i;
          item[k + 3] = f;
        }
        AddHashItem(table, 0, payload == Payload::FirstFace ? k + 4 : k + 5, k, item);
      });
    }
  }

  // Marks every surface element e of the degree found in the groups' tables: the items' counters become -e
  // in every table that holds its face (each of those groups treats the face as covered). The element is
  // linked to the last of them, the group of the largest reference. Calls
  // link(kind, e, surface nodes, group, item) for that one and returns, per kind, the group chosen for each
  // element (-1 for none).
  template <typename Link> std::array<std::vector<int>, 2> markSurface(Link link) const {
    std::array<std::vector<int>, 2> chosen;
    for (int s = 0; s < 2; s++) {
      const int nv = 3 + s;
      int nbrSrf = 0, npe = 0;
      const int *nodes = lum_GetIndicesArray(object, srfTyp[s], &nbrSrf, &npe, status);
      chosen[s].assign(static_cast<size_t>(nbrSrf) + 1, -1);
      for (int e = 1; nodes && e <= nbrSrf; e++) {
        const int *srf = nodes + static_cast<size_t>(npe) * e;
        int key[4], g = -1;
        HashItem *linked = nullptr;
        lum_SortedFaceKey(nv, srf, key);
        for (int h = 0; h < nbrRef; h++) {
          HashItem *item = tables[h] ? FindHashItem(tables[h], 0, nv, key) : nullptr;
          if (!item) continue;
          item->ints[nv] = -e;
          g = h;
          linked = item;
        }
        if (!linked) continue;
        chosen[s][e] = g;
        link(s, e, srf, g, linked);
      }
    }
    return chosen;
  }

  // False when row e already names a volume element of the surface element's reference while group g has
  // another reference: a face between two volume kinds stays linked on the side of the element's own
  // reference.
  bool mayWrite(int s, const int *row, int e, int g) const {
    const int *refs = lum_GetReferenceArray(object, srfTyp[s], status);
    if (!refs || groups[g].ref == refs[e]) return true;
    const LumKind *kind = lum_KindOfTyp(row[0]);
    if (!kind || kind->shape < LUM_TET) return true;
    const LumEntityArrays &arrays = lum_Arrays(object, *kind);
    return !(arrays.ref && row[1] >= 1 && row[1] <= arrays.nbr && arrays.ref[row[1]] == refs[e]);
  }

  // Writes row e of a Srf2Vol table for group g: volume type, element, face, then the codes of the face's
  // vertices on the surface element's first nodes.
  void writeRow(int *table, int s, int e, int g, int i, int f, const int *face, const int *srf) const {
    if (!table) return;
    int *row = table + LUM_SRF2VOL_INTS * static_cast<size_t>(e);
    if (!mayWrite(s, row, e, g)) return;
    row[0] = typ;
    row[1] = i;
    row[2] = f;
    if (s == 0)
      lum_WriteSrf2VolTriangleCodes(row, face, srf);
    else
      lum_WriteSrf2VolQuadrilateralCodes(row, face, srf);
  }
};

} // namespace

int lum_GetSurfaceFacesByTypAndRef(LumObject *object, EntTyp typ, int *nbrRef, int *nbrBad, int **refs,
                                   int **nbrNewTri, int ***triNodes, int ***triLinks, int *triSrf2Vol,
                                   int *nodesPerTri, int **nbrNewQua, int ***quaNodes, int ***quaLinks,
                                   int *quaSrf2Vol, int *nodesPerQua, LumStatus *status) {
  return lum_Guard(status, [&] {
    *nbrRef = *nbrBad = 0;
    *refs = *nbrNewTri = *nbrNewQua = nullptr;
    *triNodes = *triLinks = *quaNodes = *quaLinks = nullptr;
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (!isVolumeOfDegree1To4(typ)) return LUM_SUCCESS;
    ReferenceGroups rg(object, typ, status);
    if (!rg.group()) return LUM_SUCCESS;
    rg.buildTables(Payload::SurfaceNodes);
    if (rg.failed) return LUM_FAILURE;
    const auto chosen = rg.markSurface([](int s, int, const int *srf, int, HashItem *item) {
      const int nv = 3 + s;
      std::copy(srf, srf + nv, item->ints + nv + 1);
    });

    const int n = rg.nbrRef;
    const size_t groups = static_cast<size_t>(n > 0 ? n : 1);
    *nbrNewTri = lum_NewArray<int>(groups);
    *nbrNewQua = lum_NewArray<int>(groups);
    *triNodes = lum_NewArray<int *>(groups);
    *triLinks = lum_NewArray<int *>(groups);
    *quaNodes = lum_NewArray<int *>(groups);
    *quaLinks = lum_NewArray<int *>(groups);
    // Memory ran out: nothing is handed out.
    auto outOfMemory = [&]() {
      lum_FreeSurfaceFacesByRef(n, nullptr, nbrNewTri, triNodes, triLinks, nbrNewQua, quaNodes, quaLinks);
      lum_SetStatus(status, "Not enough memory for the surface faces of %d references\n", n);
      return LUM_FAILURE;
    };
    if (!*nbrNewTri || !*nbrNewQua || !*triNodes || !*triLinks || !*quaNodes || !*quaLinks)
      return outOfMemory();
    for (int g = 0; g < n; g++) *nbrBad += rg.groups[g].nbrBad;
    int *srf2Vol[2] = {triSrf2Vol, quaSrf2Vol};
    for (int g = 0; g < n; g++) {
      FaceSet set;
      HashTable *table = rg.tables[g];
      rg.forEachFace(g, [&](int i, int f, int size, const int *face) {
        int kind = faceKindOfSize(size);
        if (kind < 0) return;
        int k = 3 + kind, key[4];
        lum_SortedFaceKey(k, face, key);
        HashItem *item = FindHashItem(table, 0, k, key);
        int counter = item ? item->ints[k] : 0;
        if (counter == 1) set.add(face, size, typ, i, f);
        if (counter < 0 && chosen[kind][-counter] == g)
          rg.writeRow(srf2Vol[kind], kind, -counter, g, i, f, face, item->ints + k + 1);
      });
      (*nbrNewTri)[g] = set.tri.count;
      (*nbrNewQua)[g] = set.qua.count;
      // Every copy is made, so that each array is set before any is freed.
      const bool triNodesCopied = lum_CopyVector(set.tri.nodes, &(*triNodes)[g]);
      const bool triLinksCopied = lum_CopyVector(set.tri.links, &(*triLinks)[g]);
      const bool quaNodesCopied = lum_CopyVector(set.qua.nodes, &(*quaNodes)[g]);
      const bool quaLinksCopied = lum_CopyVector(set.qua.links, &(*quaLinks)[g]);
      if (!(triNodesCopied && triLinksCopied && quaNodesCopied && quaLinksCopied)) return outOfMemory();
      if (set.tri.count) *nodesPerTri = set.tri.nodesPerFace();
      if (set.qua.count) *nodesPerQua = set.qua.nodesPerFace();
      checkLinks(set.tri, true);
      checkLinks(set.qua, false);
      rg.tables[g] = FreeHashTable(table);
    }
    *nbrRef = n;
    *refs = rg.refs;
    rg.refs = nullptr;
    return LUM_SUCCESS;
  });
}

void lum_FreeSurfaceFacesByRef(int nbrRef, int **refs, int **nbrNewTri, int ***triNodes, int ***triLinks,
                               int **nbrNewQua, int ***quaNodes, int ***quaLinks) {
  for (int ***arrays : {triNodes, triLinks, quaNodes, quaLinks}) {
    if (!arrays || !*arrays) continue;
    for (int g = 0; g < nbrRef; g++) free((*arrays)[g]);
    free(*arrays);
    *arrays = nullptr;
  }
  for (int **array : {refs, nbrNewTri, nbrNewQua})
    if (array) {
      free(*array);
      *array = nullptr;
    }
}

int lum_SetSurface2VolumeByTypAndRef(LumObject *object, EntTyp typ, int *triSrf2Vol, int *quaSrf2Vol,
                                     LumStatus *status) {
  return lum_Guard(status, [&] {
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (!isVolumeOfDegree1To4(typ)) return LUM_SUCCESS;
    ReferenceGroups rg(object, typ, status);
    if (!rg.group()) return LUM_SUCCESS;
    rg.buildTables(Payload::FirstFace);
    if (rg.failed) return LUM_FAILURE;
    int *srf2Vol[2] = {triSrf2Vol, quaSrf2Vol};
    rg.markSurface([&](int s, int e, const int *srf, int g, HashItem *item) {
      const int nv = 3 + s;
      const int *stored = item->ints + nv + 1; // type, element, face
      int nbrNod = 0, face[LUM_FACE_SLOT];
      if (lum_GetIthEntityFace(object, stored[1], stored[0], stored[2], &nbrNod, face, status) != LUM_SUCCESS)
        return;
      rg.writeRow(srf2Vol[s], s, e, g, stored[1], stored[2], face, srf);
    });
    return LUM_SUCCESS;
  });
}
