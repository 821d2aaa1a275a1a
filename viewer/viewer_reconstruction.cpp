// Surface reconstruction: the boundary faces of the volume elements (faces of only one element), drawn as
// surface-face objects grouped by the reference of their volume element, with links back to the volume.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "render/draw_types.h"

using namespace lumcut;

namespace {
// The surface-face kind (EntTyp) of the rebuilt-surface draw type of a shape and degree.
int surfaceKind(LumDrawShape shape, int d) {
  // Turns the rebuilt-surface draw type for this shape and degree back into a mesh kind, so
  // addReconstructedSurface receives the kinds in the mesh's numbering.
  return LumDraw2MshType(lumDrawTypeOf(LumDrawSource::Surface, shape, d));
}
} // namespace

int LumMeshViewer::reconstructSurface() {
  if (!mesh) return 0;
  LumStatus status{};
  const auto &links = kSrf2VolLinks;
  // volumes[d-1][k] holds the number of elements of volume kind k at degree d, so a degree whose
  // four counts are all zero is skipped below.
  int volumes[4][4] = {};
  for (int d = 1; d <= 4; d++)
    for (int k = 0; k < 4; k++)
      lum_GetNumberOfEntities(mesh, kVolKinds[d - 1][k], &volumes[d - 1][k], &status);
  lum_Printf("  Surface reconstruction in progress\n");
  const qint64 start = startTime.elapsed();
  for (int d = 1; d <= 4; d++)
    for (int shape = 0; shape < 2; shape++) {
      int count = 0;
      lum_GetNumberOfEntities(mesh, kFaceKinds[d - 1][shape], &count, &status);
      // links holds pointers to members, so binding this reference makes the free and the
      // assignment replace the viewer's own face-to-volume array for this degree and shape.
      int *&array = this->*links[d - 1][shape];
      free(array);
      // Reserves one more slot than the face count, six zeroed ints per slot. For example, 10
      // faces give 66 ints. A kind with no faces gets a null array.
      array =
          count > 0 ? static_cast<int *>(calloc((static_cast<size_t>(count) + 1) * 6, sizeof(int))) : nullptr;
    }
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  int total = 0;
  for (int d = 1; d <= 4; d++) {
    const int *c = volumes[d - 1];
    // A degree with no volume element adds no faces, and its link arrays stay as they were just
    // allocated.
    if (c[0] + c[1] + c[2] + c[3] < 1) continue;
    total += addReconstructedSurface(
        nbrVer, xyz, c, kVolKinds[d - 1], kVolSolKinds[d - 1], surfaceKind(LumDrawShape::Triangle, d),
        surfaceKind(LumDrawShape::Quad, d), this->*links[d - 1][0], this->*links[d - 1][1], &status);
  }
  lum_Printf("  Surface reconstruction done in %5.2f s\n", (startTime.elapsed() - start) / 1000.0);
  return total;
}

int LumMeshViewer::addReconstructedSurface(int /*nbrVer*/, const double * /*xyz*/, const int counts[4],
                                           const int volKinds[4], const int * /*solKinds*/, int triKind,
                                           int quaKind, int *triSrf2Vol, int *quaSrf2Vol, LumStatus *status) {
  int nbrTri[4] = {}, nbrQua[4] = {}, nodesPerTri = 0, nodesPerQua = 0;
  int *triNodes[4] = {}, *triLinks[4] = {}, *quaNodes[4] = {}, *quaLinks[4] = {};
  // Fills, for each of the four volume kinds, the face counts and node and link arrays, and writes
  // into the two face-to-volume arrays. The loop below frees the four arrays of every k.
  lum_CreateSurfaceFromVolume(mesh, volKinds, nbrTri, triNodes, triLinks, triSrf2Vol, &nodesPerTri, nbrQua,
                              quaNodes, quaLinks, quaSrf2Vol, &nodesPerQua, status);
  int total = 0;
  for (int k = 0; k < 4; k++) {
    const int s = lum_Typ2Deg(volKinds[k]);
    // A kind with no elements or with a degree outside 1..4 publishes nothing, but its arrays are
    // still freed after this block.
    if (counts[k] > 0 && s >= 1 && s <= 4) {
      total += nbrTri[k] + nbrQua[k];
      for (int quads = 0; quads < 2; quads++) {
        FaceInput in;
        in.k = k;
        in.d = s;
        in.quads = quads;
        in.nbrFaces = quads ? nbrQua[k] : nbrTri[k];
        in.nodes = quads ? &quaNodes[k] : &triNodes[k];
        in.links = quads ? &quaLinks[k] : &triLinks[k];
        // A degree-s face has (s+1)(s+2)/2 triangle nodes or (s+1)² quadrilateral nodes. For
        // example, s = 2 gives 6 or 9.
        in.nodesPerFace = quads ? (s + 1) * (s + 1) : (s + 1) * (s + 2) / 2;
        in.map = quads ? &srfQuadObjects : &srfTriangleObjects;
        in.drawType = LumMsh2DrawType(quads ? quaKind : triKind);
        in.groupMsg = " SetSurface %s: %d topologically invalid entities are filtered !\n";
        in.totalMsg = " SetSurface: %d topologically invalid entities are filtered !\n";
        in.flatWhenLinear = true;
        in.saveLevels = true;
        in.box = boundingBox;
        publishFaces(in, status);
      }
    }
    free(triNodes[k]);
    free(triLinks[k]);
    free(quaNodes[k]);
    free(quaLinks[k]);
  }
  return total;
}

// On success this returns 1 with n faces, perFace node slots and three link ints each (kind,
// index, local face), in arrays the caller frees. On any early exit it returns 0 with null arrays.
int LumMeshViewer::getSurfaceObjectFaces(LumDrawObject *obj, int *nbrFac, int **nodes, int **links) {
  *nbrFac = 0;
  *nodes = *links = nullptr;
  if (!obj || !mesh) return 0;
  int *kinds = nullptr, *indices = nullptr, *locals = nullptr;
  obj->getSurface2Volume(&kinds, &indices, &locals);
  if (!kinds || !indices || !locals) return 0;
  const int n = obj->nbrElements, perFace = LumDrawTyp2Siz(obj->drawType);
  if (n < 1 || perFace < 1) return 0;
  *nodes = static_cast<int *>(calloc(static_cast<size_t>(n) * perFace, sizeof(int)));
  *links = static_cast<int *>(calloc(static_cast<size_t>(n) * 3, sizeof(int)));
  // If only one allocation succeeded, both are released so the caller never receives half a
  // result.
  if (!*nodes || !*links) {
    free(*nodes);
    free(*links);
    *nodes = *links = nullptr;
    return 0;
  }
  LumStatus status{};
  int face[LUM_FACE_SLOT];
  for (int i = 0; i < n; i++) {
    int count = 0;
    (*links)[3 * i] = kinds[i];
    (*links)[3 * i + 1] = indices[i];
    (*links)[3 * i + 2] = locals[i];
    // A face whose lookup fails keeps its links but zero nodes, and it is still counted in nbrFac.
    if (lum_GetIthEntityFace(mesh, indices[i], kinds[i], locals[i], &count, face, &status) != LUM_SUCCESS)
      continue;
    // Copies at most perFace nodes. When the face has fewer, the remaining slots stay zero from
    // calloc.
    for (int j = 0; j < perFace && j < count; j++) (*nodes)[static_cast<size_t>(i) * perFace + j] = face[j];
  }
  *nbrFac = n;
  return 1;
}
