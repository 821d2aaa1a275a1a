#include "lummsh/topology/face_sets.h"

#include "lummsh/core/core.h"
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

int *mallocCopy(const std::vector<int> &values) {
  if (values.empty()) return nullptr;
  int *array = static_cast<int *>(malloc(values.size() * sizeof(int)));
  if (array) memcpy(array, values.data(), values.size() * sizeof(int));
  return array;
}

void checkLinks(const FaceList &list, bool triangles) {
  if (list.links.size() != static_cast<size_t>(LUM_FACES_LINK_INTS) * list.count)
    lum_Printf(triangles ? "error with triangular faces link array\n"
                         : "error with quadrilateral faces link array\n");
}

void handOut(const FaceSet &set, int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua,
             int **quaNodes, int **quaLinks, int *nodesPerQua) {
  *nbrTri = set.tri.count;
  *triNodes = mallocCopy(set.tri.nodes);
  *triLinks = mallocCopy(set.tri.links);
  *nodesPerTri = set.tri.nodesPerFace();
  *nbrQua = set.qua.count;
  *quaNodes = mallocCopy(set.qua.nodes);
  *quaLinks = mallocCopy(set.qua.links);
  *nodesPerQua = set.qua.nodesPerFace();
  checkLinks(set.tri, true);
  checkLinks(set.qua, false);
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
// comes from a hash of all its vertices, so that faces spread evenly over the table whatever the vertex
// numbering: the cost per face is the same for a mesh numbered along a space-filling curve, at random, or
// with unused vertices. Faces are counted in batches whose slots are prefetched first, so that the cache
// misses of a batch overlap instead of following one another.
template <int K> class FaceCounter {
public:
  explicit FaceCounter(int64_t expected) {
    resize(static_cast<size_t>(std::max<int64_t>(expected, 1024) * 10 / 7));
  }

  // The table position to look at first, and a prefetch of its slot.
  size_t home(const int *key) const {
    uint64_t h = 0;
    for (int i = 0; i < K; i++) h = (h ^ static_cast<uint32_t>(key[i])) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<size_t>((static_cast<unsigned __int128>(h) * capacity) >> 64);
  }
  void prefetch(size_t at) const { __builtin_prefetch(&slots[at]); }

  // Counts a face placed at `at` when the table had grown `placedAt` times (placed again if it grew since).
  void count(const int *key, size_t at, size_t placedAt) {
    Slot &slot = find(key, placedAt == growths ? at : home(key));
    if (slot.count++ > 0) return;
    std::copy(key, key + K, slot.key);
    if (++used * 10 > capacity * 7) resize(capacity * 2);
  }
  int countOf(const int *key, size_t at) { return find(key, at).count; }
  size_t growths = 0;

private:
  struct Slot {
    int key[K];
    int count; // 0 for an empty slot
  };
  // Zeroed on huge pages when large: every slot may be reached, so the table is touched as a whole.
  struct Free {
    void operator()(Slot *p) const { free(p); }
  };
  std::unique_ptr<Slot[], Free> slots;
  size_t capacity = 0, used = 0;

  Slot &find(const int *key, size_t at) {
    for (size_t i = at;; i = i + 1 == capacity ? 0 : i + 1) {
      Slot &slot = slots[i];
      if (slot.count == 0 || std::equal(key, key + K, slot.key)) return slot;
    }
  }
  void resize(size_t newCapacity) {
    Slot *table = static_cast<Slot *>(lum_LargeCalloc(newCapacity, sizeof(Slot)));
    if (!table) throw std::bad_alloc();
    std::unique_ptr<Slot[], Free> old(table);
    std::swap(old, slots);
    const size_t oldCapacity = capacity;
    capacity = newCapacity;
    growths++;
    for (size_t i = 0; i < oldCapacity; i++)
      if (old[i].count) find(old[i].key, home(old[i].key)) = old[i];
  }
};

// The faces of a run of elements, keyed and placed in their table, ready to be counted or looked up once
// their slots are prefetched.
struct FaceBatch {
  static constexpr int ELEMENTS = 32;
  struct Face {
    int key[4];
    size_t at;
    int vertices; // 3 or 4
    int element;  // position in the batch
    int face;     // local face
  };
  int nbrFaces = 0;
  Face faces[6 * ELEMENTS];

  template <typename Triangles, typename Quadrilaterals>
  void add(const int *vertices, int k, int element, int face, const Triangles &tri,
           const Quadrilaterals &qua) {
    Face &f = faces[nbrFaces++];
    lum_SortedFaceKey(k, vertices, f.key);
    f.vertices = k;
    f.element = element;
    f.face = face;
    if (k == 3) {
      f.at = tri.home(f.key);
      tri.prefetch(f.at);
    } else {
      f.at = qua.home(f.key);
      qua.prefetch(f.at);
    }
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
  FaceCounter<3> triangles(nbrFaces[0] * 6 / 10);
  FaceCounter<4> quadrilaterals(nbrFaces[1] * 6 / 10);
  auto batch = std::make_unique<FaceBatch>();
  for (int first = 0; first < nbrEnt; first += FaceBatch::ELEMENTS) {
    const int last = std::min(nbrEnt, first + FaceBatch::ELEMENTS);
    batch->nbrFaces = 0;
    const size_t placedAt[2] = {triangles.growths, quadrilaterals.growths};
    for (int e = first; e < last; e++) {
      int count = 0, sizes[6], vertices[6 * LUM_FACE_VERTEX_SLOT];
      if (GetEntityFacesVertices(object, lstEnt[e], typOf(e), &count, sizes, vertices, status) !=
          LUM_SUCCESS) {
        lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", lstEnt[e], e, nbrEnt - 1,
                   count);
        continue;
      }
      for (int f = 0; f < count; f++)
        batch->add(vertices + LUM_FACE_VERTEX_SLOT * f, sizes[f], e - first, f, triangles, quadrilaterals);
    }
    for (int i = 0; i < batch->nbrFaces; i++) {
      const FaceBatch::Face &f = batch->faces[i];
      f.vertices == 3 ? triangles.count(f.key, f.at, placedAt[0])
                      : quadrilaterals.count(f.key, f.at, placedAt[1]);
    }
  }
  // The tables no longer grow: slots found now stay where they are while a batch is looked up.
  std::vector<ElementFaces> elements(FaceBatch::ELEMENTS);
  for (int first = 0; first < nbrEnt; first += FaceBatch::ELEMENTS) {
    const int last = std::min(nbrEnt, first + FaceBatch::ELEMENTS);
    batch->nbrFaces = 0;
    for (int e = first; e < last; e++) {
      ElementFaces &faces = elements[e - first];
      if (!faces.read(object, typOf(e), lstEnt[e], status)) continue;
      for (int f = 0; f < faces.count; f++) {
        const int k = faces.vertices(f);
        if (k) batch->add(faces.face(f), k, e - first, f, triangles, quadrilaterals);
      }
    }
    for (int i = 0; i < batch->nbrFaces; i++) {
      const FaceBatch::Face &f = batch->faces[i];
      if ((f.vertices == 3 ? triangles.countOf(f.key, f.at) : quadrilaterals.countOf(f.key, f.at)) == 1) {
        const ElementFaces &faces = elements[f.element];
        const int e = first + f.element;
        set.add(faces.face(f.face), faces.sizes[f.face], typOf(e), lstEnt[e], f.face);
      }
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
    handOut(set, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua, quaNodes, quaLinks, nodesPerQua);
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
  handOut(set, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua, quaNodes, quaLinks, nodesPerQua);
  return LUM_SUCCESS;
}

int lum_GetSkinFacesOfEntities(LumObject *object, EntTyp typ, int nbrEnt, const int *lstEnt, int *nbrTri,
                               int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua, int **quaNodes,
                               int **quaLinks, int *nodesPerQua, LumStatus *status) {
  *nbrTri = *nbrQua = 0;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  if (nbrEnt < 1) return LUM_SUCCESS;
  return handOutSkin(
      object, nbrEnt, lstEnt, [typ](int) { return typ; }, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua,
      quaNodes, quaLinks, nodesPerQua, status);
}

int lum_GetSkinFacesOfMixedEntities(LumObject *object, int nbrEnt, const int *lstEnt, const int *typs,
                                    int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri,
                                    int *nbrQua, int **quaNodes, int **quaLinks, int *nodesPerQua,
                                    LumStatus *status) {
  *nbrTri = *nbrQua = 0;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  if (nbrEnt < 1) return LUM_SUCCESS;
  return handOutSkin(
      object, nbrEnt, lstEnt, [typs](int e) { return typs[e]; }, nbrTri, triNodes, triLinks, nodesPerTri,
      nbrQua, quaNodes, quaLinks, nodesPerQua, status);
}

int lum_GroupFacesByReference(LumObject *object, EntTyp volTyp, EntTyp srfTyp, RefEntityList **groups,
                              int **refs, int nbrFac, int **faceNodes, int **faceLinks, int nodesPerFace,
                              int *nbrRef, LumStatus *status) {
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
}
