/*
 * Builds compact single-precision meshes of the elements carrying one reference, and installs
 * caller-supplied surface arrays into an object. referenceMesh collects the element list:
 * triangles and edges come from the object's reference lists, while quadrilaterals come from a
 * scan of the reference array. compact then numbers the vertices used from 0, maps each coordinate
 * to (x - centre) * scale, and shrinks the list to the elements kept. Every output is a raw array
 * handed to the caller. The attach call takes over the given arrays and frees the ones they
 * replace.
 */
#include "lummsh/topology/reference_surface_meshes.h"

#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/face_set_lists.h"

#include <cstdlib>
#include <vector>

namespace {

// crd holds 3 floats per local vertex, and elements holds k local ids per kept element, all
// 0-based.
struct CompactMesh {
  int nbrVer = 0, nbrEnt = 0;
  float *crd = nullptr;
  int *elements = nullptr;
};

// Numbers the vertices of the listed elements (k nodes each) from 0 in order of first use. Elements with a
// vertex outside 1..V are dropped from the list.
bool compact(LumObject *object, EntTyp typ, int k, const double cs[4], int *list, int *nbrList,
             CompactMesh &mesh, LumStatus *status) {
  int nbrVer = 0, nbrEnt = 0, nodesPerEnt = 0;
  const double *xyz = lum_GetCoordinatesArray(object, &nbrVer, status);
  const int *nodes = lum_GetIndicesArray(object, typ, &nbrEnt, &nodesPerEnt, status);
  if (!xyz || !nodes) return false;
  // Room is reserved for every vertex of the object, because the number actually used is only
  // known after the pass.
  mesh.crd = lum_NewRawArray<float>((3 * static_cast<size_t>(nbrVer) + 1));
  mesh.elements = lum_NewRawArray<int>(static_cast<size_t>(k) * *nbrList + 1);
  if (!mesh.crd || !mesh.elements) return false;
  // Maps a 1-based global vertex to its local id, with -1 meaning not seen yet.
  std::vector<int> local(static_cast<size_t>(nbrVer) + 1, -1);
  int kept = 0;
  for (int e = 0; e < *nbrList; e++) {
    const int *row = nodes + static_cast<size_t>(nodesPerEnt) * list[e];
    // The element index is checked first, and the && in the loop condition stops reading row
    // entries once an element is invalid.
    bool valid = list[e] >= 1 && list[e] <= nbrEnt;
    for (int j = 0; j < k && valid; j++) valid = row[j] >= 1 && row[j] <= nbrVer;
    if (!valid) continue;
    for (int j = 0; j < k; j++) {
      int v = row[j];
      if (local[v] < 0) {
        // Example: a first element (5,2,9) gets local ids (0,1,2); a following element (2,9,7)
        // then becomes (1,2,3).
        local[v] = mesh.nbrVer++;
        for (int c = 0; c < 3; c++)
          mesh.crd[3 * static_cast<size_t>(local[v]) + c] =
              static_cast<float>((xyz[3 * static_cast<size_t>(v) + c] - cs[c]) * cs[3]);
      }
      mesh.elements[static_cast<size_t>(k) * kept + j] = local[v];
    }
    // The list is compacted in place. Since kept never exceeds e, no unread entry is overwritten.
    list[kept++] = list[e];
  }
  mesh.nbrEnt = kept;
  *nbrList = kept;
  return true;
}

int referenceMesh(LumObject *object, EntTyp typ, int k, bool fromReferenceLists, int ref, const double cs[4],
                  int *nbrVer, int *nbrEnt, float **crd, int **elements, int **list, LumStatus *status) {
  // Outputs are reset first, so every early return leaves them null or zero.
  if (nbrVer) *nbrVer = 0;
  if (nbrEnt) *nbrEnt = 0;
  if (crd) *crd = nullptr;
  if (elements) *elements = nullptr;
  if (list) *list = nullptr;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  int count = 0;
  lum_GetNumberOfEntities(object, typ, &count, status);
  // A type with no elements succeeds with empty outputs and allocates nothing.
  if (count < 1) return LUM_SUCCESS;
  const int *refs = lum_GetReferenceArray(object, typ, status);
  if (!refs) return LUM_FAILURE;
  int nbrList = 0, *lst = nullptr;
  if (fromReferenceLists) {
    int nbrRef = 0, *allRefs = nullptr;
    lum_GetReferenceList(object, typ, &nbrRef, &allRefs, status); // (re)builds the lists read below
    free(allRefs);
    lum_GetEntityListOfReference(object, ref, typ, &nbrList, &lst, status);
    if (!lst) return LUM_FAILURE;
    int kept = 0;
    for (int e = 0; e < nbrList; e++)
      if (lst[e] >= 1 && lst[e] <= count && refs[lst[e]] == ref) lst[kept++] = lst[e];
    nbrList = kept;
  } else {
    // count + 1 entries is enough to hold every element of the type.
    lst = lum_NewRawArray<int>(static_cast<size_t>(count) + 1);
    if (!lst) return LUM_FAILURE;
    for (int e = 1; e <= count; e++)
      if (refs[e] == ref) lst[nbrList++] = e;
  }
  CompactMesh mesh;
  // On failure, whatever compact managed to allocate is freed here together with the list.
  if (!compact(object, typ, k, cs, lst, &nbrList, mesh, status)) {
    free(mesh.crd);
    free(mesh.elements);
    free(lst);
    return LUM_FAILURE;
  }
  *nbrVer = mesh.nbrVer;
  *nbrEnt = mesh.nbrEnt;
  *crd = mesh.crd;
  *elements = mesh.elements;
  *list = lst;
  return LUM_SUCCESS;
}

// Replaces an owned array by the caller's (the same array is kept as it is).
template <typename T> void replace(T *&slot, T *array) {
  // The old array is freed only when it differs, so passing the array already installed does not
  // free it.
  if (slot != array) free(slot);
  slot = array;
}

// Installs the nodes and references of n degree-1 elements of a kind, dropping what described the former
// elements.
void installElements(LumEntityArrays &arrays, int n, int *nodes, int *refs) {
  replace(arrays.nod, nodes);
  replace(arrays.ref, refs);
  // Count and capacity are both n.
  arrays.nbr = arrays.max = n;
  // Solutions, Jacobians and values described the former elements, so they are dropped.
  lum_FreeSolutionList(arrays.sol);
  lum_FreeSolutionList(arrays.jac);
  arrays.sol = arrays.jac = nullptr;
  free(arrays.val);
  arrays.val = nullptr;
}

} // namespace

int lum_GetReferenceTriangleMesh(LumObject *object, int ref, const double centreScale[4], int *nbrVer,
                                 int *nbrTri, float **crd, int **triangles, int **triList,
                                 LumStatus *status) {
  return lum_Guard(status, [&] {
    return referenceMesh(object, LUM_TYP_TRI, 3, true, ref, centreScale, nbrVer, nbrTri, crd, triangles,
                         triList, status);
  });
}

int lum_GetReferenceEdgeMesh(LumObject *object, int ref, const double centreScale[4], int *nbrVer,
                             int *nbrEdg, float **crd, int **edges, int **edgList, LumStatus *status) {
  return lum_Guard(status, [&] {
    return referenceMesh(object, LUM_TYP_EDG, 2, true, ref, centreScale, nbrVer, nbrEdg, crd, edges, edgList,
                         status);
  });
}

int lum_GetReferenceQuadrilateralMesh(LumObject *object, int ref, const double centreScale[4], int *nbrVer,
                                      int *nbrQua, float **crd, int **quadrilaterals, int **quaList,
                                      LumStatus *status) {
  return lum_Guard(status, [&] {
    // Quadrilaterals are found by scanning the reference array instead of the reference lists.
    return referenceMesh(object, LUM_TYP_QUA, 4, false, ref, centreScale, nbrVer, nbrQua, crd, quadrilaterals,
                         quaList, status);
  });
}

int lum_AttachSurfaceArrays(LumObject *object, int nbrVer, int nbrTri, int nbrQua, double *crd, int *triNodes,
                            int *triRefs, int *quaNodes, int *quaRefs, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  // Vertices are replaced only when a positive count and an array are both given. Their references
  // and solutions are then dropped, since they belonged to the old vertices.
  if (nbrVer > 0 && crd) {
    replace(object->crdVer, crd);
    object->Ver.nbr = object->Ver.max = nbrVer;
    free(object->Ver.ref);
    object->Ver.ref = nullptr;
    lum_FreeSolutionList(object->Ver.sol);
    object->Ver.sol = nullptr;
  }
  // Each kind is replaced only when its count is at least 1 and both arrays are given; otherwise
  // it is left as it was.
  if (nbrTri >= 1 && triNodes && triRefs) installElements(object->Tri, nbrTri, triNodes, triRefs);
  if (nbrQua >= 1 && quaNodes && quaRefs) installElements(object->Qua, nbrQua, quaNodes, quaRefs);
  return LUM_SUCCESS;
}
