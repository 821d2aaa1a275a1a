#include "lummsh/topology/face_sets.h"

#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/element_faces.h"
#include "lummsh/topology/face_set_lists.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace lum_faces {

void checkLinks(const FaceList &list, bool triangles) {
  if (list.links.size() != static_cast<size_t>(LUM_FACES_LINK_INTS) * list.count)
    lum_Printf(triangles ? "error with triangular faces link array\n"
                         : "error with quadrilateral faces link array\n");
}

bool handOut(const FaceSet &set, int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua,
             int **quaNodes, int **quaLinks, int *nodesPerQua) {
  int *tn, *tl, *qn, *ql;
  if (!(lum_CopyVector(set.tri.nodes, &tn) & lum_CopyVector(set.tri.links, &tl) &
        lum_CopyVector(set.qua.nodes, &qn) & lum_CopyVector(set.qua.links, &ql))) {
    lum_FreeArrays(tn, tl, qn, ql);
    return false;
  }
  *nbrTri = set.tri.count;
  *triNodes = tn;
  *triLinks = tl;
  *nodesPerTri = set.tri.nodesPerFace();
  *nbrQua = set.qua.count;
  *quaNodes = qn;
  *quaLinks = ql;
  *nodesPerQua = set.qua.nodesPerFace();
  checkLinks(set.tri, true);
  checkLinks(set.qua, false);
  return true;
}

} // namespace lum_faces

using namespace lum_faces;

int lum_HashTableSize(int64_t n) {
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(n, 1), INT_MAX));
}

void lum_SortedFaceKey(int n, const int *nodes, int key[4]) {
  std::copy(nodes, nodes + n, key);
  std::sort(key, key + n);
}

bool lum_WriteSrf2VolTriangleCodes(int *row, const int faceVertices[3], const int surfaceNodes[3]) {
  bool complete = true;
  for (int j = 0; j < 3; j++) {
    const int *found = std::find(surfaceNodes, surfaceNodes + 3, faceVertices[j]);
    if (found == surfaceNodes + 3)
      complete = false;
    else
      row[3 + j] = static_cast<int>(found - surfaceNodes);
  }
  return complete;
}

bool lum_WriteSrf2VolQuadrilateralCodes(int *row, const int faceVertices[4], const int surfaceNodes[2]) {
  const int *found = std::find(faceVertices, faceVertices + 4, surfaceNodes[0]);
  if (found == faceVertices + 4) return false;
  int start = static_cast<int>(found - faceVertices);
  int sameDirection = faceVertices[(start + 1) % 4] == surfaceNodes[1];
  row[3] = !sameDirection;
  row[4] = sameDirection;
  row[5] = start;
  return true;
}

namespace {

// The faces of one element in slots of LUM_FACE_SLOT.
struct ElementFaces {
  int count = 0;
  int sizes[6];
  int nodes[6 * LUM_FACE_SLOT];

  bool read(LumObject *object, EntTyp typ, int i, LumStatus *status) {
    return GetEntityFaces(object, i, typ, &count, sizes, nodes, status) == LUM_SUCCESS;
  }
  const int *face(int f) const { return nodes + LUM_FACE_SLOT * f; }
  // Vertices of face f: 3 for a triangle, 4 for a quadrilateral (0 for another size).
  int vertices(int f) const {
    int kind = faceKindOfSize(sizes[f]);
    return kind < 0 ? 0 : 3 + kind;
  }
};

// Counts faces of K vertices by their sorted vertices: an open-addressing table with linear probing, kept at
// most 70% full, one table per face length (so a triangle never meets a quadrilateral). A face's home slot
// follows its smallest vertex (spread over the table in proportion to the vertex count) plus a few bits of
// the others: the faces of neighbouring vertices sit together, so that a mesh numbered with locality (as
// files usually are, and as Hilbert renumbering leaves them) is counted in a near sweep through memory
// instead of a cache miss per face.
template <int K> class FaceCounter {
public:
  FaceCounter(int64_t expected, int nbrVer) : nbrVer(nbrVer > 0 ? nbrVer : 1) {
    resize(static_cast<size_t>(std::max<int64_t>(expected, 1024) * 10 / 7));
  }

  void count(const int *key) {
    Slot &slot = find(key);
    if (slot.count++ > 0) return;
    std::copy(key, key + K, slot.key);
    if (++used * 10 > capacity * 7) resize(capacity * 2);
  }
  int countOf(const int *key) { return find(key).count; }

private:
  struct Slot {
    int key[K];
    int count; // 0 for an empty slot
  };
  // calloc'd: a large table comes as zero pages, touched only where faces land.
  struct Free {
    void operator()(Slot *p) const { free(p); }
  };
  std::unique_ptr<Slot[], Free> slots;
  size_t capacity = 0, used = 0;
  const int nbrVer;

  size_t home(const int *key) const {
    uint64_t mix = 0;
    for (int i = 1; i < K; i++) mix = (mix ^ static_cast<uint32_t>(key[i])) * 0x9E3779B97F4A7C15ull;
    const uint64_t base = static_cast<uint64_t>(static_cast<uint32_t>(key[0])) * capacity / nbrVer;
    return static_cast<size_t>((base + (mix >> 59)) % capacity);
  }
  Slot &find(const int *key) {
    for (size_t i = home(key);; i = i + 1 == capacity ? 0 : i + 1) {
      Slot &slot = slots[i];
      if (slot.count == 0 || std::equal(key, key + K, slot.key)) return slot;
    }
  }
  void resize(size_t newCapacity) {
    Slot *table = static_cast<Slot *>(calloc(newCapacity, sizeof(Slot)));
    if (!table) throw std::bad_alloc();
    std::unique_ptr<Slot[], Free> old(table);
    std::swap(old, slots);
    const size_t oldCapacity = capacity;
    capacity = newCapacity;
    for (size_t i = 0; i < oldCapacity; i++)
      if (old[i].count) find(old[i].key) = old[i];
  }
};

// Skin of a list whose element i has type typOf(i): a counting pass over every face of the list, then an
// output pass that keeps the faces met exactly once, in list order.
template <typename TypOf>
FaceSet skinFaces(LumObject *object, int nbrEnt, const int *lstEnt, TypOf typOf, LumStatus *status) {
  FaceSet set;
  // Inside a mesh most faces are met twice: the tables start at 60% of the faces of the list (half, and
  // room for the boundary) and grow when more are distinct.
  int64_t nbrFaces[2] = {0, 0};
  for (int e = 0; e < nbrEnt; e++) {
    const LumKind *kind = lum_KindOfTyp(typOf(e));
    if (!kind || kind->shape < LUM_TET) continue;
    const LumLocalLists &lists = lumElementFaceTables[kind->shape][kind->degree];
    for (int f = 0; f < lists.count; f++) nbrFaces[faceKindOfSize(lists.sizes[f]) == 1]++;
  }
  int nbrVer = 0;
  lum_GetNumberOfVertices(object, &nbrVer, status);
  FaceCounter<3> triangles(nbrFaces[0] * 6 / 10, nbrVer);
  FaceCounter<4> quadrilaterals(nbrFaces[1] * 6 / 10, nbrVer);
  ElementFaces faces;
  int key[4];
  for (int e = 0; e < nbrEnt; e++) {
    if (!faces.read(object, typOf(e), lstEnt[e], status)) {
      lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", lstEnt[e], e, nbrEnt - 1,
                 faces.count);
      continue;
    }
    for (int f = 0; f < faces.count; f++) {
      int k = faces.vertices(f);
      if (!k) continue;
      lum_SortedFaceKey(k, faces.face(f), key);
      k == 3 ? triangles.count(key) : quadrilaterals.count(key);
    }
  }
  for (int e = 0; e < nbrEnt; e++) {
    if (!faces.read(object, typOf(e), lstEnt[e], status)) continue;
    for (int f = 0; f < faces.count; f++) {
      int k = faces.vertices(f);
      if (!k) continue;
      lum_SortedFaceKey(k, faces.face(f), key);
      if ((k == 3 ? triangles.countOf(key) : quadrilaterals.countOf(key)) == 1)
        set.add(faces.face(f), faces.sizes[f], typOf(e), lstEnt[e], f);
    }
  }
  return set;
}

// The skin handed out; 2 with a message when memory runs out (nothing is handed out then).
template <typename TypOf>
int handOutSkin(LumObject *object, int nbrEnt, const int *lstEnt, TypOf typOf, int *nbrTri, int **triNodes,
                int **triLinks, int *nodesPerTri, int *nbrQua, int **quaNodes, int **quaLinks,
                int *nodesPerQua, LumStatus *status) {
  try {
    FaceSet set = skinFaces(object, nbrEnt, lstEnt, typOf, status);
    if (!handOut(set, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua, quaNodes, quaLinks, nodesPerQua))
      throw std::bad_alloc();
    return LUM_SUCCESS;
  } catch (const std::bad_alloc &) {
    lum_SetStatus(status, "Not enough memory for the skin of %d elements\n", nbrEnt);
    return LUM_FAILURE;
  }
}

} // namespace

int lum_GetFacesOfEntities(LumObject *object, EntTyp typ, int nbrEnt, const int *lstEnt, int *nbrTri,
                           int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua, int **quaNodes,
                           int **quaLinks, int *nodesPerQua, LumStatus *status) {
  return lum_Guard(status, [&] {
    *nbrTri = *nbrQua = 0;
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (nbrEnt < 1) return LUM_SUCCESS;
    FaceSet set;
    ElementFaces faces;
    for (int e = 0; e < nbrEnt; e++) {
      if (!faces.read(object, typ, lstEnt[e], status)) continue;
      for (int f = 0; f < faces.count; f++) set.add(faces.face(f), faces.sizes[f], typ, lstEnt[e], f);
    }
    if (!handOut(set, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua, quaNodes, quaLinks, nodesPerQua)) {
      lum_SetStatus(status, "Not enough memory for the faces of %d elements\n", nbrEnt);
      return LUM_FAILURE;
    }
    return LUM_SUCCESS;
  });
}

int lum_GetSkinFacesOfEntities(LumObject *object, EntTyp typ, int nbrEnt, const int *lstEnt, int *nbrTri,
                               int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua, int **quaNodes,
                               int **quaLinks, int *nodesPerQua, LumStatus *status) {
  return lum_Guard(status, [&] {
    *nbrTri = *nbrQua = 0;
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (nbrEnt < 1) return LUM_SUCCESS;
    return handOutSkin(
        object, nbrEnt, lstEnt, [typ](int) { return typ; }, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua,
        quaNodes, quaLinks, nodesPerQua, status);
  });
}

int lum_GetSkinFacesOfMixedEntities(LumObject *object, int nbrEnt, const int *lstEnt, const int *typs,
                                    int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri,
                                    int *nbrQua, int **quaNodes, int **quaLinks, int *nodesPerQua,
                                    LumStatus *status) {
  return lum_Guard(status, [&] {
    *nbrTri = *nbrQua = 0;
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (nbrEnt < 1) return LUM_SUCCESS;
    return handOutSkin(
        object, nbrEnt, lstEnt, [typs](int e) { return typs[e]; }, nbrTri, triNodes, triLinks, nodesPerTri,
        nbrQua, quaNodes, quaLinks, nodesPerQua, status);
  });
}

int lum_GroupFacesByReference(LumObject *object, EntTyp volTyp, EntTyp srfTyp, RefEntityList **groups,
                              int **refs, int nbrFac, int **faceNodes, int **faceLinks, int nodesPerFace,
                              int *nbrRef, LumStatus *status) {
  return lum_Guard(status, [&] {
    *groups = nullptr;
    *refs = nullptr;
    *nbrRef = 0;
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (nbrFac < 1) return LUM_SUCCESS;
    int nbrVer = 0, nbrVol = 0;
    lum_GetNumberOfVertices(object, &nbrVer, status);
    lum_GetNumberOfEntities(object, volTyp, &nbrVol, status);
    const int *volRef = lum_GetReferenceArray(object, volTyp, status);
    if (!volRef) return LUM_FAILURE;

    const size_t npf = static_cast<size_t>(nodesPerFace);
    std::vector<int> nodes(*faceNodes, *faceNodes + npf * nbrFac);
    std::vector<int> links(*faceLinks, *faceLinks + static_cast<size_t>(LUM_FACES_LINK_INTS) * nbrFac);
    std::vector<int> faceRef(nbrFac);
    for (int i = 0; i < nbrFac; i++) {
      int idx = links[LUM_FACES_LINK_INTS * static_cast<size_t>(i) + 1];
      faceRef[i] = idx >= 1 && idx <= nbrVol ? volRef[idx] : 0;
    }
    *groups =
        lum_GetEntitiesByReference(srfTyp, nbrVer, nbrFac, nodes.data(), nodes.data() + npf * (nbrFac - 1),
                                   faceRef.data(), faceRef.data() + nbrFac - 1, nbrRef, refs, status);
    size_t position = 0;
    for (int g = 0; g < *nbrRef && *groups; g++) {
      const RefEntityList &group = (*groups)[g];
      for (int j = 0; j < group.nbrEnt; j++, position++) {
        size_t face = static_cast<size_t>(group.lstEnt[j]) - 1;
        std::copy_n(nodes.data() + npf * face, npf, *faceNodes + npf * position);
        std::copy_n(links.data() + LUM_FACES_LINK_INTS * face, LUM_FACES_LINK_INTS,
                    *faceLinks + LUM_FACES_LINK_INTS * position);
      }
    }
    return LUM_SUCCESS;
  });
}
