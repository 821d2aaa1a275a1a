/*
 * Gathers the triangular and quadrilateral faces of a list of elements into a FaceSet and hands
 * them to the caller as malloc'd node and link arrays. The skin searches keep only the faces that
 * exactly one listed element has: a first pass counts each face by its sorted vertices in a hash
 * table, and a second pass re-reads the elements and adds the faces whose count is 1.
 * lum_GroupFacesByReference gives each face the reference of the volume element its link names,
 * groups the faces by it and rewrites the caller's arrays in group order.
 */
#include "face_sets.h"

#include "element_faces.h"
#include "entity_access.h"
#include "face_set_lists.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace lum_faces {

// Null for an empty vector or a failed malloc; the caller owns the array and frees it with free.
int *mallocCopy(const std::vector<int> &values) {
  if (values.empty()) return nullptr;
  int *array = static_cast<int *>(malloc(values.size() * sizeof(int)));
  if (array) memcpy(array, values.data(), values.size() * sizeof(int));
  return array;
}

// A link array of the wrong length is only printed; the call still succeeds.
void checkLinks(const FaceList &list, bool triangles) {
  if (list.links.size() != static_cast<size_t>(LUM_FACES_LINK_INTS) * list.count)
    lum_Printf(triangles ? "error with triangular faces link array\n"
                         : "error with quadrilateral faces link array\n");
}

// Counts come from the set whether or not the copies succeed, and an empty list hands out a null
// array.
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

// Clamps to 1..INT_MAX: 0 elements give 1, and a count beyond INT_MAX gives INT_MAX.
int lum_HashTableSize(int64_t n) {
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(n, 1), INT_MAX));
}

// A face read from two elements in different orientations gives one key: {7,2,5} becomes {2,5,7}.
void lum_SortedFaceKey(int n, const int *nodes, int key[4]) {
  std::copy(nodes, nodes + n, key);
  std::sort(key, key + n);
}

// row[3+j] gets the position of face vertex j in surfaceNodes: face {4,9,1} with surface {9,1,4}
// gives 2,0,1; a vertex that is not found leaves its entry unwritten and makes the result false.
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

// row[5] is the position of surfaceNodes[0] in the face, and row[4] is 1 when surfaceNodes[1]
// follows it (row[3] is then 0): face {3,8,6,2} with surface {6,2} gives 0,1,2.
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
  // Face f starts at LUM_FACE_SLOT*f; an element has at most six faces.
  int nodes[6 * LUM_FACE_SLOT];

  bool read(LumObject *object, EntTyp typ, int i, LumStatus *status) {
    return GetEntityFaces(object, i, typ, &count, sizes, nodes, status) == LUM_SUCCESS;
  }
  const int *face(int f) const { return nodes + LUM_FACE_SLOT * f; }
  // Vertices of face f: 3 for a triangle, 4 for a quadrilateral (0 for another size).
  int vertices(int f) const {
    // A negative kind means neither a triangle nor a quadrilateral; kinds 0 and 1 give 3 and 4.
    int kind = faceKindOfSize(sizes[f]);
    return kind < 0 ? 0 : 3 + kind;
  }
};

// Skin of a list whose element i has type typOf(i): two passes over the list around one table of faces,
// each item holding the sorted vertices and the number of listed elements that have the face.
template <typename TypOf>
FaceSet skinFaces(LumObject *object, int nbrEnt, const int *lstEnt, TypOf typOf, LumStatus *status) {
  FaceSet set;
  // Sized for six faces per element.
  const int tableSize = lum_HashTableSize(6 * static_cast<int64_t>(nbrEnt));
  HashTable *table = NewHashTable(tableSize, tableSize);
  // Without a table the set stays empty and the callers report success with no faces.
  if (!table) return set;
  ElementFaces faces;
  int item[5];
  for (int e = 0; e < nbrEnt; e++) {
    // An element that does not read is skipped here and again in the second pass.
    if (!faces.read(object, typOf(e), lstEnt[e], status)) {
      lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", lstEnt[e], e, nbrEnt - 1,
                 faces.count);
      continue;
    }
    for (int f = 0; f < faces.count; f++) {
      int k = faces.vertices(f);
      if (!k) continue;
      lum_SortedFaceKey(k, faces.face(f), item);
      // The int after the k sorted vertices counts the listed elements that have the face.
      if (HashItem *found = FindHashItem(table, 0, k, item)) {
        found->ints[k]++;
      } else {
        item[k] = 1;
        // k+1 ints are stored, of which the first k are the key.
        AddHashItem(table, 0, k + 1, k, item);
      }
    }
  }
  // The second pass adds the faces in element order with their element and face number; a face
  // shared by two or more listed elements has a count above 1 and is left out.
  for (int e = 0; e < nbrEnt; e++) {
    if (!faces.read(object, typOf(e), lstEnt[e], status)) continue;
    for (int f = 0; f < faces.count; f++) {
      int k = faces.vertices(f);
      if (!k) continue;
      lum_SortedFaceKey(k, faces.face(f), item);
      HashItem *found = FindHashItem(table, 0, k, item);
      if (found && found->ints[k] == 1) set.add(faces.face(f), faces.sizes[f], typOf(e), lstEnt[e], f);
    }
  }
  FreeHashTable(table);
  return set;
}

} // namespace

// Every face of every listed element, so a face two elements share is listed twice.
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
  // One type for every element of the list.
  FaceSet set = skinFaces(
      object, nbrEnt, lstEnt, [typ](int) { return typ; }, status);
  handOut(set, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua, quaNodes, quaLinks, nodesPerQua);
  return LUM_SUCCESS;
}

int lum_GetSkinFacesOfMixedEntities(LumObject *object, int nbrEnt, const int *lstEnt, const int *typs,
                                    int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri,
                                    int *nbrQua, int **quaNodes, int **quaLinks, int *nodesPerQua,
                                    LumStatus *status) {
  *nbrTri = *nbrQua = 0;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  if (nbrEnt < 1) return LUM_SUCCESS;
  // typs[e] gives the type of element e.
  FaceSet set = skinFaces(
      object, nbrEnt, lstEnt, [typs](int e) { return typs[e]; }, status);
  handOut(set, nbrTri, triNodes, triLinks, nodesPerTri, nbrQua, quaNodes, quaLinks, nodesPerQua);
  return LUM_SUCCESS;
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
  // Without volume references nothing is grouped and the outputs stay null.
  if (!volRef) return LUM_FAILURE;

  const size_t npf = static_cast<size_t>(nodesPerFace);
  // Copies are needed because the caller's arrays are overwritten in group order below.
  std::vector<int> nodes(*faceNodes, *faceNodes + npf * nbrFac);
  std::vector<int> links(*faceLinks, *faceLinks + static_cast<size_t>(LUM_FACES_LINK_INTS) * nbrFac);
  std::vector<int> faceRef(nbrFac);
  for (int i = 0; i < nbrFac; i++) {
    int idx = links[LUM_FACES_LINK_INTS * static_cast<size_t>(i) + 1];
    // The second link int names the volume element; outside 1..nbrVol the face gets reference 0.
    faceRef[i] = idx >= 1 && idx <= nbrVol ? volRef[idx] : 0;
  }
  *groups =
      lum_GetEntitiesByReference(srfTyp, nbrVer, nbrFac, nodes.data(), nodes.data() + npf * (nbrFac - 1),
                                 faceRef.data(), faceRef.data() + nbrFac - 1, nbrRef, refs, status);
  size_t position = 0;
  for (int g = 0; g < *nbrRef && *groups; g++) {
    const RefEntityList &group = (*groups)[g];
    for (int j = 0; j < group.nbrEnt; j++, position++) {
      // The group lists 1-based face numbers.
      size_t face = static_cast<size_t>(group.lstEnt[j]) - 1;
      // position runs on across the groups, so the faces of each group follow those of the
      // previous one.
      std::copy_n(nodes.data() + npf * face, npf, *faceNodes + npf * position);
      std::copy_n(links.data() + LUM_FACES_LINK_INTS * face, LUM_FACES_LINK_INTS,
                  *faceLinks + LUM_FACES_LINK_INTS * position);
    }
  }
  return LUM_SUCCESS;
}
