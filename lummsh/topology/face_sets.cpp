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

void checkLinks(const FaceList &list, bool triangles) {
  if (list.links.size() != static_cast<size_t>(LUM_FACES_LINK_INTS) * list.count)
    lum_Printf(triangles ? "error with triangular faces link array\n"
                         : "error with quadrilateral faces link array\n");
}

bool handOut(const FaceSet &set, int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua,
             int **quaNodes, int **quaLinks, int *nodesPerQua) {
  int *tn, *tl, *qn, *ql;
  // Every copy is made, so that each array is set before any is freed.
  const bool tnCopied = lum_CopyVector(set.tri.nodes, &tn), tlCopied = lum_CopyVector(set.tri.links, &tl);
  const bool qnCopied = lum_CopyVector(set.qua.nodes, &qn), qlCopied = lum_CopyVector(set.qua.links, &ql);
  if (!(tnCopied && tlCopied && qnCopied && qlCopied)) {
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
  // Insertion sort of at most four ints, without a library call per face.
  for (int i = 0; i < n; i++) {
    const int v = nodes[i];
    int j = i;
    for (; j > 0 && key[j - 1] > v; j--) key[j] = key[j - 1];
    key[j] = v;
  }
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
};

// A hash of a face's sorted vertices. Every vertex takes part, so faces spread evenly whatever the vertex
// numbering: the cost per face is the same for a mesh numbered along a space-filling curve, at random, or
// with unused vertices.
template <int K> uint64_t faceHash(const int *key) {
  uint64_t h = 0;
  for (int i = 0; i < K; i++) h = (h ^ static_cast<uint32_t>(key[i])) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// The faces of K vertices of a list, found once: the faces are spread into partitions by the high bits of
// their hash (a counting pass, then a placing pass), and each partition is counted in a small table that
// stays in cache. A face met exactly once marks bit f of its element's byte in `single`. Id packs the
// element's list position and the local face (position * 8 + face).
template <int K, typename Id> class FacePartitions {
public:
  struct Face {
    int key[K];
    Id id;
  };

  explicit FacePartitions(int64_t faces) {
    int bits = 0;
    while (bits < 16 && (int64_t(1) << bits) * TARGET < faces) bits++;
    shift = 64 - bits;
    starts.assign((size_t(1) << bits) + 1, 0);
  }
  size_t partitionOf(uint64_t h) const { return shift == 64 ? 0 : static_cast<size_t>(h >> shift); }

  void count(const int *key) { starts[partitionOf(faceHash<K>(key)) + 1]++; }
  // After counting: room for every face, the partitions one after the other.
  void layOut() {
    for (size_t p = 1; p < starts.size(); p++) starts[p] += starts[p - 1];
    next.assign(starts.begin(), starts.end() - 1);
    const size_t total = static_cast<size_t>(starts.back());
    if (total) {
      faces.reset(static_cast<Face *>(lum_LargeAlloc(total * sizeof(Face))));
      if (!faces) throw std::bad_alloc();
    }
  }
  void place(const int *key, Id id) {
    Face &face = faces[next[partitionOf(faceHash<K>(key))]++];
    std::copy(key, key + K, face.key);
    face.id = id;
  }
  // Marks the faces met once, partition by partition.
  void markSingles(unsigned char *single) {
    std::vector<Slot> table;
    for (size_t p = 0; p + 1 < starts.size(); p++) {
      const Face *first = faces.get() + starts[p], *last = faces.get() + starts[p + 1];
      size_t capacity = 16;
      while (capacity < 2 * static_cast<size_t>(last - first)) capacity *= 2;
      table.assign(capacity, Slot());
      for (const Face *f = first; f < last; f++) {
        Slot &slot = find(table, f->key);
        if (slot.count++ == 0) std::copy(f->key, f->key + K, slot.key);
      }
      for (const Face *f = first; f < last; f++)
        if (find(table, f->key).count == 1)
          single[f->id >> 3] |= static_cast<unsigned char>(1u << (f->id & 7));
    }
  }

private:
  static constexpr int64_t TARGET = 8192; // faces per partition: a table of 16384 slots stays in cache
  struct Slot {
    int key[K];
    int count = 0;
  };
  struct Free {
    void operator()(Face *p) const { free(p); }
  };
  int shift = 64;
  std::vector<int64_t> starts, next;
  std::unique_ptr<Face[], Free> faces;

  static Slot &find(std::vector<Slot> &table, const int *key) {
    const size_t mask = table.size() - 1;
    for (size_t i = faceHash<K>(key) & mask;; i = (i + 1) & mask) {
      Slot &slot = table[i];
      if (slot.count == 0 || std::equal(key, key + K, slot.key)) return slot;
    }
  }
};

// Skin of a list whose element i has type typOf(i): the faces of the list are counted by their sorted
// vertices, then an output pass keeps the faces met exactly once, in list order.
template <typename Id, typename TypOf>
FaceSet skinFaces(LumObject *object, int nbrEnt, const int *lstEnt, TypOf typOf, LumStatus *status) {
  int64_t nbrFaces[2] = {0, 0};
  for (int e = 0; e < nbrEnt; e++) {
    const LumKind *kind = lum_KindOfTyp(typOf(e));
    if (!kind || kind->shape < LUM_TET) continue;
    const LumLocalLists &lists = lumElementFaceTables[kind->shape][kind->degree];
    for (int f = 0; f < lists.count; f++) nbrFaces[faceKindOfSize(lists.sizes[f]) == 1]++;
  }
  FacePartitions<3, Id> triangles(nbrFaces[0]);
  FacePartitions<4, Id> quadrilaterals(nbrFaces[1]);
  // Two passes over the face vertices: one counts the faces of each partition, one places them.
  int count = 0, sizes[6], vertices[6 * LUM_FACE_VERTEX_SLOT], key[4];
  std::vector<unsigned char> valid(static_cast<size_t>(nbrEnt), 0);
  for (int e = 0; e < nbrEnt; e++) {
    if (GetEntityFacesVertices(object, lstEnt[e], typOf(e), &count, sizes, vertices, status) != LUM_SUCCESS) {
      lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", lstEnt[e], e, nbrEnt - 1, count);
      continue;
    }
    valid[e] = 1;
    for (int f = 0; f < count; f++) {
      lum_SortedFaceKey(sizes[f], vertices + LUM_FACE_VERTEX_SLOT * f, key);
      sizes[f] == 3 ? triangles.count(key) : quadrilaterals.count(key);
    }
  }
  triangles.layOut();
  quadrilaterals.layOut();
  for (int e = 0; e < nbrEnt; e++) {
    if (!valid[e] ||
        GetEntityFacesVertices(object, lstEnt[e], typOf(e), &count, sizes, vertices, status) != LUM_SUCCESS)
      continue;
    for (int f = 0; f < count; f++) {
      lum_SortedFaceKey(sizes[f], vertices + LUM_FACE_VERTEX_SLOT * f, key);
      const Id id = static_cast<Id>(e) * 8 + static_cast<Id>(f);
      sizes[f] == 3 ? triangles.place(key, id) : quadrilaterals.place(key, id);
    }
  }
  // `valid` becomes the mask of each element's faces met once.
  std::fill(valid.begin(), valid.end(), 0);
  triangles.markSingles(valid.data());
  quadrilaterals.markSingles(valid.data());
  FaceSet set;
  ElementFaces faces;
  for (int e = 0; e < nbrEnt; e++) {
    if (!valid[e] || !faces.read(object, typOf(e), lstEnt[e], status)) continue;
    for (int f = 0; f < faces.count; f++)
      if (valid[e] >> f & 1) set.add(faces.face(f), faces.sizes[f], typOf(e), lstEnt[e], f);
  }
  return set;
}

// The skin handed out; 2 with a message when memory runs out (nothing is handed out then).
template <typename TypOf>
int handOutSkin(LumObject *object, int nbrEnt, const int *lstEnt, TypOf typOf, int *nbrTri, int **triNodes,
                int **triLinks, int *nodesPerTri, int *nbrQua, int **quaNodes, int **quaLinks,
                int *nodesPerQua, LumStatus *status) {
  try {
    // Face ids pack the list position with the local face: 32 bits for lists of up to 2^29 elements.
    FaceSet set = nbrEnt < (1 << 29) ? skinFaces<uint32_t>(object, nbrEnt, lstEnt, typOf, status)
                                     : skinFaces<uint64_t>(object, nbrEnt, lstEnt, typOf, status);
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
