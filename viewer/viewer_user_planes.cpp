// User cut planes of the parameter file and the interactive user plane: the outer faces of a set of volume
// elements (those a plane crosses, or all of a degree), grouped by volume reference, with the displayed
// field.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/sections.h"
#include "lummsh/topology/topology.h"

#include <numeric>

using namespace lumcut;

// Builds the outer faces of chosen elements for each volume kind of one degree. With a plane, the
// elements are those the plane crosses; with a null plane, they are all elements 1 to counts[k].
// Triangles and then quads are handed to publishFaces. The return is the number of faces found,
// counted only when a plane is given.
int LumMeshViewer::userPlanePass(const double *plane, const double box[6], int p, int degree,
                                 const int counts[4], const int volKinds[4], const int triKind, int quaKind,
                                 LumStatus *status) {
  // An unloaded mesh or a degree outside 1 to 4 returns 0 before counts or volKinds are read.
  if (!mesh || degree < 1 || degree > 4) return 0;
  int total = 0;
  for (int k = 0; k < 4; k++) {
    // A kind with no elements is skipped without calling the library.
    if (counts[k] < 1) continue;
    Owned<int> cut;
    int nbrCut = 0;
    if (plane) {
      int *list = nullptr;
      lum_GetCutEntitiesPar(mesh, plane, volKinds[k], &nbrCut, &list, status);
      // cut takes over the list the library returned, so it is released when cut goes out of scope
      // at the end of each kind.
      cut.reset(list);
    } else {
      nbrCut = counts[k];
      // Without a plane, every element is taken, numbered from 1: counts[k] = 3 gives the list {1,
      // 2, 3}.
      cut.reset(static_cast<int *>(malloc(sizeof(int) * static_cast<size_t>(nbrCut))));
      if (cut) std::iota(cut.get(), cut.get() + nbrCut, 1);
    }
    // A plane that crosses no element of this kind, or a failed allocation, skips the kind.
    if (nbrCut < 1 || !cut) continue;
    int nbrTri = 0, *triNodes = nullptr, *triLinks = nullptr, nodesPerTri = 0;
    int nbrQua = 0, *quaNodes = nullptr, *quaLinks = nullptr, nodesPerQua = 0;
    lum_GetSkinFacesOfEntities(mesh, volKinds[k], nbrCut, cut.get(), &nbrTri, &triNodes, &triLinks,
                               &nodesPerTri, &nbrQua, &quaNodes, &quaLinks, &nodesPerQua, status);
    // Faces are counted only on the plane pass, so the all-elements pass leaves total at 0.
    if (plane) total += nbrTri + nbrQua;
    // quads = 0 publishes the triangles into planeTriangleObjects, and quads = 1 publishes the
    // quads into planeQuadObjects, each with its own draw kind.
    for (int quads = 0; quads < 2; quads++) {
      FaceInput in;
      in.k = k;
      in.d = degree;
      in.p = p;
      in.quads = quads;
      in.nbrFaces = quads ? nbrQua : nbrTri;
      // The array addresses are passed, so the frees below release whatever these pointers hold
      // once publishFaces returns.
      in.nodes = quads ? &quaNodes : &triNodes;
      in.links = quads ? &quaLinks : &triLinks;
      in.nodesPerFace = quads ? nodesPerQua : nodesPerTri;
      in.map = quads ? &planeQuadObjects : &planeTriangleObjects;
      in.drawType = LumMsh2DrawType(quads ? quaKind : triKind);
      in.groupMsg = " UserPlane %s: %d topologically invalid entities are filtered !\n";
      in.saveLevels = true;
      in.box = box;
      publishFaces(in, status);
    }
    // The face arrays are freed once per kind, only after both the triangle and quad passes have
    // used them.
    free(triNodes);
    free(triLinks);
    free(quaNodes);
    free(quaLinks);
  }
  return total;
}

int LumMeshViewer::addUserCutPlane(int /*nbrVer*/, const double * /*xyz*/, const double box[6],
                                   const double plane[4], int p, int degree, const int counts[4],
                                   const int volKinds[4], const int * /*solKinds*/, int triKind, int quaKind,
                                   int /*triFaceKind*/, int /*quaFaceKind*/, LumStatus *status) {
  // A null plane builds nothing and returns 0.
  return plane ? userPlanePass(plane, box, p, degree, counts, volKinds, triKind, quaKind, status) : 0;
}

int LumMeshViewer::addUserPlaneObjects(int /*nbrVer*/, const double * /*xyz*/, const double box[6], int p,
                                       int degree, const int counts[4], const int volKinds[4],
                                       const int * /*solKinds*/, int triKind, int quaKind,
                                       int /*triFaceKind*/, int /*quaFaceKind*/, LumStatus *status) {
  // The face count of the pass is dropped, so this overload always returns 0.
  userPlanePass(nullptr, box, p, degree, counts, volKinds, triKind, quaKind, status);
  return 0;
}

namespace {
// The element counts of the four volume kinds of a degree.
void volumeCounts(LumObject *mesh, int degree, int counts[4], LumStatus *status) {
  for (int k = 0; k < 4; k++) {
    counts[k] = 0;
    // The degree selects the row of kVolKinds, so callers must keep it within 1 to 4, as each
    // caller here checks first.
    lum_GetNumberOfEntities(mesh, kVolKinds[degree - 1][k], &counts[k], status);
  }
}
} // namespace

// User cut plane i of the parameter file, under plane index p = i + 2.
int LumMeshViewer::addUserCutPlane(int p, int degree) {
  // Parameter-file planes start at index 2: p = 2 is usrCutPlanes[0], and p = 3 is
  // usrCutPlanes[1].
  const int i = p - 2;
  // A p below 2, or one past the last plane, returns 0.
  if (!mesh || i < 0 || i >= nbrUsrCutPlanes() || degree < 1 || degree > 4) return 0;
  const LumPlane &q = usrCutPlanes[i];
  // The plane is passed as its four coefficients, in the order a, b, c, d.
  const double plane[4] = {q.a, q.b, q.c, q.d};
  LumStatus status{};
  int counts[4], nbrVer = 0;
  volumeCounts(mesh, degree, counts, &status);
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  // kUsrCutKinds for the degree gives the triangle draw kind at [0] and the quad draw kind at [1].
  return addUserCutPlane(nbrVer, xyz, boundingBox, plane, p, degree, counts, kVolKinds[degree - 1],
                         kVolSolKinds[degree - 1], kUsrCutKinds[degree - 1][0], kUsrCutKinds[degree - 1][1],
                         kFaceKinds[degree - 1][0], kFaceKinds[degree - 1][1], &status);
}

// The interactive user plane of one degree; its plane index stays clear of capping planes and isosurfaces.
int LumMeshViewer::addUserPlaneObjects(int /*p*/, int degree) {
  if (!mesh || degree < 1 || degree > 4) return 0;
  LumStatus status{};
  int counts[4], nbrVer = 0;
  volumeCounts(mesh, degree, counts, &status);
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  return addUserPlaneObjects(nbrVer, xyz, boundingBox, userPlaneIndex(), degree, counts,
                             kVolKinds[degree - 1], kVolSolKinds[degree - 1], kUsrCutKinds[degree - 1][0],
                             kUsrCutKinds[degree - 1][1], kFaceKinds[degree - 1][0],
                             kFaceKinds[degree - 1][1], &status);
}

void LumMeshViewer::updateUserPlane() {
  // The flag is set before any check, so it stays on even when there is no mesh or no vertex.
  userPlaneOn = true;
  if (!mesh) return;
  LumStatus status{};
  int nbrVer = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  // A mesh with no vertex returns before the context is updated.
  if (nbrVer < 1) return;
  updateContext();
  for (int d = 1; d <= 4; d++) {
    int counts[4];
    volumeCounts(mesh, d, counts, &status);
    // A degree whose four volume kinds are all empty gets no user plane objects.
    if (counts[0] + counts[1] + counts[2] + counts[3] > 0) addUserPlaneObjects(userPlaneIndex(), d);
  }
}
