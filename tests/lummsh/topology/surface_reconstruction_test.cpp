/*
 * Checks the building of new boundary triangles and quadrilaterals from volume faces that no
 * surface element already covers, and the Srf2Vol rows written for the surface elements that do
 * cover one. Rebuilt holds four output slots, one per entry of the types array. It captures
 * standard output around a call so that printed counts can be compared, and it frees every slot's
 * arrays when destroyed. run takes the entry point as a parameter, so one record serves
 * lum_CreateSurfaceFromVolume and its counting variant. faceOf reads one element face's node list
 * for comparison.
 */
#include "mesh_fixtures.h"
#include "topology_fixtures.h"

#include <gtest/gtest.h>

using fixtures::join;
using fixtures::Mesh;

namespace {

// Default types, one per output slot, all of degree 1. Faces of type 8, the tetrahedra in these
// tests, come back in slot 0.
const int degree1[4] = {8, 9, 10, 11};

// The per-slot outputs of one reconstruction, freed with the record; Srf2Vol tables start at -7.
struct Rebuilt {
  // The counts are left uninitialized and must be written by the call. The pointers start null, so
  // free in the destructor does nothing for slots that stay empty.
  int nbrTri[4], nbrQua[4], nodesPerTri = -1, nodesPerQua = -1;
  int *triNodes[4] = {}, *triLinks[4] = {}, *quaNodes[4] = {}, *quaLinks[4] = {};
  std::vector<int> triRows, quaRows;
  std::string out;

  Rebuilt(int nbrSrfTri, int nbrSrfQua)
      : triRows(LUM_SRF2VOL_INTS * (nbrSrfTri + 1), -7), quaRows(LUM_SRF2VOL_INTS * (nbrSrfQua + 1), -7) {}
  Rebuilt(const Rebuilt &) = delete;
  ~Rebuilt() {
    for (int k = 0; k < 4; k++)
      for (int *a : {triNodes[k], triLinks[k], quaNodes[k], quaLinks[k]}) free(a);
  }
  // Capture spans only the call, so out holds exactly what that call printed, and a later run on
  // the same record replaces it.
  template <typename Call> int run(Mesh &mesh, const int types[4], Call call) {
    LumStatus status;
    testing::internal::CaptureStdout();
    int result = call(mesh.object, types, nbrTri, triNodes, triLinks, triRows.data(), &nodesPerTri, nbrQua,
                      quaNodes, quaLinks, quaRows.data(), &nodesPerQua, &status);
    out = testing::internal::GetCapturedStdout();
    return result;
  }
  int rebuild(Mesh &mesh, const int types[4] = degree1) {
    return run(mesh, types, lum_CreateSurfaceFromVolume);
  }
  std::string triRow(int e) const { return join(triRows.data() + LUM_SRF2VOL_INTS * e, LUM_SRF2VOL_INTS); }
  std::string quaRow(int e) const { return join(quaRows.data() + LUM_SRF2VOL_INTS * e, LUM_SRF2VOL_INTS); }
};

std::string faceOf(Mesh &mesh, EntTyp typ, int i, int f) {
  LumStatus status;
  int n = 0, nodes[LUM_FACE_SLOT];
  lum_GetIthEntityFace(mesh.object, i, typ, f, &n, nodes, &status);
  return join(nodes, n);
}

TEST(SurfaceReconstruction, SingleTetrahedronGivesItsFacesInBucketOrder) {
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 0});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4}, {1});
  Rebuilt r(0, 0);
  ASSERT_EQ(r.rebuild(mesh), LUM_SUCCESS);
  EXPECT_EQ(r.out, "  Creation of 4 new surface triangles from the volume mesh\n");
  ASSERT_EQ(r.nbrTri[0], 4);
  EXPECT_EQ(r.nbrTri[1] + r.nbrTri[2] + r.nbrTri[3] + r.nbrQua[0], 0);
  EXPECT_EQ(r.nodesPerTri, 3);
  EXPECT_EQ(r.nodesPerQua, -1);
  // Faces come out from local face 3 down to 0, and each face's nodes follow the same order as its
  // links.
  EXPECT_EQ(join(r.triLinks[0], 12), "8 1 3 8 1 2 8 1 1 8 1 0");
  EXPECT_EQ(join(r.triNodes[0], 12), "2 1 3 4 1 2 4 3 1 2 3 4");
  // Slots without faces: no node array, a null link array.
  EXPECT_EQ(r.triNodes[1], nullptr);
  EXPECT_EQ(r.triLinks[1], nullptr);
  EXPECT_EQ(r.quaLinks[0], nullptr);
}

TEST(SurfaceReconstruction, SurfaceTriangleOnABoundaryFaceIsLinked) {
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 0});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4}, {1});
  mesh.elements(LUM_TYP_TRI, {3, 4, 2}, {1});
  Rebuilt r(1, 0);
  ASSERT_EQ(r.rebuild(mesh), LUM_SUCCESS);
  EXPECT_EQ(r.nbrTri[0], 3);
  // Face 0 is (2 3 4). The triangle (3 4 2) holds vertex 2 at position 2, vertex 3 at 0 and vertex
  // 4 at 1, which gives codes 2 0 1. Row 0 is never written.
  EXPECT_EQ(r.triRow(1), "8 1 0 2 0 1");
  EXPECT_EQ(r.triRow(0), "-7 -7 -7 -7 -7 -7");
  EXPECT_EQ(r.out, "  Creation of 3 new surface triangles from the volume mesh\n");
}

TEST(SurfaceReconstruction, SurfaceTriangleOnASharedFaceNamesTheFirstTetrahedron) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 2});
  mesh.elements(LUM_TYP_TRI, {4, 3, 2}, {1});
  Rebuilt r(1, 0);
  ASSERT_EQ(r.rebuild(mesh), LUM_SUCCESS);
  // Eight faces less the shared face counted from each side: the covered face is recreated for
  // neither tetrahedron.
  EXPECT_EQ(r.nbrTri[0], 6);
  // Face 0 of tetrahedron 1 is (2 3 4): its vertices sit at positions 2, 1, 0 of the triangle.
  EXPECT_EQ(r.triRow(1), "8 1 0 2 1 0");
  EXPECT_EQ(r.out, "  Creation of 6 new surface triangles from the volume mesh\n");
}

TEST(SurfaceReconstruction, P2HexahedronGivesSixNineNodeQuadrilaterals) {
  Mesh mesh;
  topology::singleElement(mesh, lum_TypHexQ2(), 1);
  const int degree2[4] = {15, 17, 18, 16};
  Rebuilt r(0, 0);
  ASSERT_EQ(r.rebuild(mesh, degree2), LUM_SUCCESS);
  ASSERT_EQ(r.nbrQua[3], 6);
  EXPECT_EQ(r.nodesPerQua, 9);
  for (int q = 0; q < 6; q++) {
    // The third entry of each link is the face index, which is used to fetch that face's nine
    // nodes from the element.
    int f = r.quaLinks[3][3 * q + 2];
    EXPECT_EQ(r.quaLinks[3][3 * q], 16);
    EXPECT_EQ(join(r.quaNodes[3] + 9 * q, 9), faceOf(mesh, 16, 1, f)) << "face " << f;
  }
  EXPECT_EQ(r.out, "  Creation of 6 new surface quadrilaterals from the volume mesh\n");
}

TEST(SurfaceReconstruction, CompleteSurfaceGivesNoFaceAndLinksEveryElement) {
  // A pyramid whose four triangles and base quadrilateral are all present, in other orders and starts.
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1}, {0, 0, 0, 0, 0});
  mesh.elements(LUM_TYP_PYR, {1, 2, 3, 4, 5}, {1});
  mesh.elements(LUM_TYP_TRI, {5, 1, 2, 2, 3, 5, 3, 5, 4, 1, 5, 4}, {1, 1, 1, 1});
  mesh.elements(LUM_TYP_QUA, {3, 4, 1, 2}, {1});
  Rebuilt r(4, 1);
  ASSERT_EQ(r.rebuild(mesh), LUM_SUCCESS);
  // With every face covered nothing is printed, not even a zero count.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.nbrTri[1] + r.nbrQua[1], 0);
  EXPECT_EQ(r.triRow(1), "9 1 0 1 2 0");
  EXPECT_EQ(r.triRow(2), "9 1 1 0 1 2");
  EXPECT_EQ(r.triRow(3), "9 1 2 0 2 1");
  EXPECT_EQ(r.triRow(4), "9 1 3 0 1 2");
  // Base face (1 4 3 2): the quadrilateral starts at its third vertex and turns the other way.
  EXPECT_EQ(r.quaRow(1), "9 1 4 1 0 2");
}

TEST(SurfaceReconstruction, QuadrilateralInTheFaceDirectionGetsCodeTwo) {
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1}, {0, 0, 0, 0, 0});
  mesh.elements(LUM_TYP_PYR, {1, 2, 3, 4, 5}, {1});
  mesh.elements(LUM_TYP_QUA, {3, 2, 1, 4}, {1});
  Rebuilt r(0, 1);
  ASSERT_EQ(r.rebuild(mesh), LUM_SUCCESS);
  EXPECT_EQ(r.nbrTri[1], 4);
  // The four triangular sides are new, in slot 1 for type 9. Codes 0 1 2 here, against 1 0 2 for
  // (3 4 1 2) in the previous test: both quadrilaterals start at face vertex 2, and the first two
  // codes tell a reversed match from one in the same sense.
  EXPECT_EQ(r.quaRow(1), "9 1 4 0 1 2");
}

TEST(SurfaceReconstruction, SurfaceTriangleOnNoFaceIsCountedAndLeftUnlinked) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  mesh.elements(LUM_TYP_TRI, {1, 2, 5}, {1});
  Rebuilt r(1, 0);
  ASSERT_EQ(r.rebuild(mesh), LUM_SUCCESS);
  // The warning comes before the creation line, and the unmatched triangle leaves the six new
  // faces unchanged.
  EXPECT_EQ(r.out, "%% Warning: 1 surface elements lie on no face of the volume elements\n"
                   "  Creation of 6 new surface triangles from the volume mesh\n");
  EXPECT_EQ(r.triRow(1), "-7 -7 -7 -7 -7 -7");
}

TEST(SurfaceReconstruction, DegreeOfTheFirstTypeSelectsTheSurfaceTypes) {
  Mesh mesh;
  topology::singleElement(mesh, lum_TypTetP2(), 1);
  mesh.elements(lum_TypTriP2(), {2, 3, 4, 9, 10, 7}, {1}); // on face 0 of the P2 tetrahedron
  // The first type, 15, is of degree 2, so new triangles get six nodes even though the other slots
  // hold degree-1 types.
  const int mixed[4] = {15, 9, 10, 11};
  Rebuilt r(1, 0);
  ASSERT_EQ(r.rebuild(mesh, mixed), LUM_SUCCESS);
  EXPECT_EQ(r.nbrTri[0], 3);
  EXPECT_EQ(r.nodesPerTri, 6);
  // Only the type, element and face of the row are checked.
  EXPECT_EQ(r.triRow(1).substr(0, 7), "15 1 0 ");
}

TEST(SurfaceReconstruction, RefusedInputs) {
  Mesh mesh;
  Rebuilt r(0, 0);
  // A mesh with no vertices still succeeds, with zero counts and null arrays.
  EXPECT_EQ(r.rebuild(mesh), LUM_SUCCESS); // no vertices
  EXPECT_EQ(r.nbrTri[0], 0);
  EXPECT_EQ(r.triLinks[0], nullptr);
  // A first type of no degree: nothing, even with tetrahedra in another slot.
  const int noDegree[4] = {0, 8, 10, 11};
  topology::twoTetrahedra(mesh, {1, 1});
  EXPECT_EQ(r.rebuild(mesh, noDegree), LUM_SUCCESS);
  // Nothing is printed either.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.nbrTri[0], 0);
  LumStatus status;
  int n[4], *a[4], *b[4], npt, npq;
  EXPECT_EQ(
      lum_CreateSurfaceFromVolume(nullptr, degree1, n, a, b, nullptr, &npt, n, a, b, nullptr, &npq, &status),
      LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
}

TEST(SurfaceReconstruction, CountingVariantGivesFacesInElementOrder) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  mesh.elements(LUM_TYP_TRI, {4, 3, 2, 1, 2, 5}, {1, 1});
  Rebuilt r(2, 0);
  ASSERT_EQ(r.run(mesh, degree1, lum_CreateSurfaceFromVolumeByCount), LUM_SUCCESS);
  // Links run element by element in face order. The shared face, face 0 of element 1 and face 3 of
  // element 2, is left out.
  EXPECT_EQ(join(r.triLinks[0], 18), "8 1 1 8 1 2 8 1 3 8 2 0 8 2 1 8 2 2");
  // The shared face is written by both tetrahedra: the second one's row stays.
  EXPECT_EQ(r.triRow(1), "8 2 3 1 2 0");
  EXPECT_EQ(r.triRow(2), "-7 -7 -7 -7 -7 -7");
  EXPECT_EQ(r.out, "  Creation of 6 new surface triangles from the volume mesh\n");
}

TEST(SurfaceReconstruction, SingleOutputVariantsOfTypeAndDegree) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  mesh.vertices(std::vector<double>(27, 0.0), std::vector<int>(9, 0));
  mesh.elements(LUM_TYP_HEX, {6, 7, 8, 9, 1, 2, 3, 4}, {1});
  mesh.elements(LUM_TYP_TRI, {2, 3, 1}, {1});
  LumStatus status;
  for (bool ofDegree : {false, true}) {
    int nbrTri = -1, nbrQua = -1, npt = -1, npq = -1, *triNodes = nullptr, *triLinks = nullptr;
    int *quaNodes = nullptr, *quaLinks = nullptr;
    std::vector<int> rows(12, -7);
    testing::internal::CaptureStdout();
    // The degree form takes every volume type of degree 1, so the hexahedron adds quadrilaterals.
    // The type form takes only tetrahedra.
    if (ofDegree)
      lum_CreateSurfaceFromVolumeOfDegree(mesh.object, 1, &nbrTri, &triNodes, &triLinks, rows.data(), &npt,
                                          &nbrQua, &quaNodes, &quaLinks, nullptr, &npq, &status);
    else
      lum_CreateSurfaceFromVolumeOfType(mesh.object, LUM_TYP_TET, &nbrTri, &triNodes, &triLinks, rows.data(),
                                        &npt, &nbrQua, &quaNodes, &quaLinks, nullptr, &npq, &status);
    std::string out = testing::internal::GetCapturedStdout();
    if (ofDegree) {
      // The hexahedron covers face (1 2 3 4) of nothing else; the triangle (2 3 1) is face 3 of the first.
      EXPECT_EQ(
          out,
          "  Creation of 5 new surface triangles and 6 new surface quadrilaterals from the volume mesh\n\n");
      EXPECT_EQ(nbrQua, 6);
      // In the degree form only the type, element and face of the triangle's row are written, and
      // its codes stay at -7.
      EXPECT_EQ(join(rows.data() + 6, 6), "8 1 3 -7 -7 -7");
    } else {
      EXPECT_EQ(out, "  Creation of 5 new surface triangles from the volume mesh\n");
      EXPECT_EQ(nbrQua, 0);
      EXPECT_EQ(quaNodes, nullptr);
      EXPECT_EQ(join(rows.data() + 6, 6), "8 1 3 0 2 1");
    }
    EXPECT_EQ(nbrTri, 5);
    // Both forms give the same triangles: faces 1 and 2 of element 1 and faces 0 to 2 of element
    // 2. The shared face and face 3 of element 1, under (2 3 1), are left out.
    EXPECT_EQ(join(triLinks, 15), "8 1 1 8 1 2 8 2 0 8 2 1 8 2 2");
    // Each pass releases its outputs with free before the next pass reuses the pointers.
    for (int *p : {triNodes, triLinks, quaNodes, quaLinks}) free(p);
  }
}

} // namespace
