/*
 * Checks how volume elements are grouped by reference into boundary triangles and quadrilaterals,
 * and how existing surface elements are matched to a volume face. ByRef holds every output of
 * lum_GetSurfaceFacesByTypAndRef and releases it through lum_FreeSurfaceFacesByRef when destroyed,
 * so a test reads the arrays after run and before the record leaves scope. linkedRows runs
 * lum_SetSurface2VolumeByTypAndRef alone, so its rows can be compared with those of the grouping
 * call. Each row holds the volume type, element and face, followed by three alignment codes.
 */
#include "mesh_fixtures.h"
#include "topology_fixtures.h"

#include <gtest/gtest.h>

using fixtures::join;
using fixtures::Mesh;

namespace {

// The outputs of lum_GetSurfaceFacesByTypAndRef, freed with the record; Srf2Vol tables start at -7.
struct ByRef {
  // Outputs start at -1 or null so a test can see which ones the call left unset, such as
  // nodesPerQua when no quadrilateral is made.
  int nbrRef = -1, nbrBad = -1, *refs = nullptr, *nbrTri = nullptr, *nbrQua = nullptr;
  int **triNodes = nullptr, **triLinks = nullptr, **quaNodes = nullptr, **quaLinks = nullptr;
  int nodesPerTri = -1, nodesPerQua = -1;
  std::vector<int> triRows, quaRows;

  // Each table holds one row per surface element plus row 0, which no surface element uses because
  // they are numbered from 1. The -7 fill marks rows the call did not write.
  ByRef(int nbrSrfTri, int nbrSrfQua)
      : triRows(LUM_SRF2VOL_INTS * (nbrSrfTri + 1), -7), quaRows(LUM_SRF2VOL_INTS * (nbrSrfQua + 1), -7) {}
  // A copy would free the same arrays twice.
  ByRef(const ByRef &) = delete;
  ~ByRef() {
    lum_FreeSurfaceFacesByRef(nbrRef, &refs, &nbrTri, &triNodes, &triLinks, &nbrQua, &quaNodes, &quaLinks);
  }
  int run(Mesh &mesh, EntTyp typ) {
    LumStatus status;
    return lum_GetSurfaceFacesByTypAndRef(mesh.object, typ, &nbrRef, &nbrBad, &refs, &nbrTri, &triNodes,
                                          &triLinks, triRows.data(), &nodesPerTri, &nbrQua, &quaNodes,
                                          &quaLinks, quaRows.data(), &nodesPerQua, &status);
  }
  // Row e starts at LUM_SRF2VOL_INTS * e, so e = 1 is the first surface element.
  std::string triRow(int e) const { return join(triRows.data() + LUM_SRF2VOL_INTS * e, LUM_SRF2VOL_INTS); }
};

// The Srf2Vol rows lum_SetSurface2VolumeByTypAndRef writes for the mesh's triangles.
std::string linkedRows(Mesh &mesh, EntTyp typ, int nbrSrfTri) {
  std::vector<int> rows(LUM_SRF2VOL_INTS * (nbrSrfTri + 1), -7);
  LumStatus status;
  EXPECT_EQ(lum_SetSurface2VolumeByTypAndRef(mesh.object, typ, rows.data(), nullptr, &status), LUM_SUCCESS);
  // Skips row 0 and joins rows 1 to nbrSrfTri. The quadrilateral table is passed as null, so only
  // triangles are linked.
  return join(rows.data() + LUM_SRF2VOL_INTS, LUM_SRF2VOL_INTS * nbrSrfTri);
}

TEST(SurfaceLinks, FaceBetweenTwoReferencesBoundsBoth) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {2, 1});
  ByRef r(0, 0);
  ASSERT_EQ(r.run(mesh, LUM_TYP_TET), LUM_SUCCESS);
  // refs comes back ascending even though the references were listed as 2 then 1.
  ASSERT_EQ(r.nbrRef, 2);
  EXPECT_EQ(join(r.refs, 2), "1 2");
  EXPECT_EQ(r.nbrBad, 0);
  EXPECT_EQ(r.nodesPerTri, 3);
  EXPECT_EQ(r.nodesPerQua, -1);
  // Reference 1 is the second tetrahedron; the shared face comes once in each, in opposite senses.
  EXPECT_EQ(r.nbrTri[0], 4);
  EXPECT_EQ(r.nbrTri[1], 4);
  // Each link is a triple of volume type, element and face. All four faces of element 2 fall under
  // reference 1.
  EXPECT_EQ(join(r.triLinks[0], 12), "8 2 0 8 2 1 8 2 2 8 2 3");
  EXPECT_EQ(join(r.triNodes[0] + 9, 3), "3 2 4");
  EXPECT_EQ(join(r.triLinks[1], 12), "8 1 0 8 1 1 8 1 2 8 1 3");
  EXPECT_EQ(join(r.triNodes[1], 3), "2 3 4");
  EXPECT_EQ(r.nbrQua[0] + r.nbrQua[1], 0);
  EXPECT_EQ(r.quaNodes[0], nullptr);
}

TEST(SurfaceLinks, SurfaceTriangleOnAFaceBetweenReferencesGoesToTheLargerReference) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 2});
  mesh.elements(LUM_TYP_TRI, {4, 3, 2, 1, 2, 5}, {1, 1});
  ByRef r(2, 0);
  ASSERT_EQ(r.run(mesh, LUM_TYP_TET), LUM_SUCCESS);
  // The triangle (4 3 2) covers the shared face, which is therefore dropped from both references:
  // four faces less one each.
  EXPECT_EQ(r.nbrTri[0], 3);
  EXPECT_EQ(r.nbrTri[1], 3);
  // Face 3 of the second tetrahedron, (3 2 4), on the triangle (4 3 2).
  EXPECT_EQ(r.triRow(1), "8 2 3 1 2 0");
  // The second triangle lies on no face: its row stays.
  EXPECT_EQ(r.triRow(2), "-7 -7 -7 -7 -7 -7");
  // The linking function alone writes the same row for the covered face and leaves the second row
  // at -7.
  EXPECT_EQ(linkedRows(mesh, LUM_TYP_TET, 2), "8 2 3 1 2 0 -7 -7 -7 -7 -7 -7");
}

TEST(SurfaceLinks, LinkToTheOwnReferenceSurvivesAnotherVolumeKind) {
  // A tetrahedron of reference 2 on a side of a pyramid of reference 1, a triangle of each reference on the
  // shared face: whatever the order of the volume kinds, each triangle names the element of its reference.
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1, 0.5, -1, 0.5}, std::vector<int>(6, 0));
  mesh.elements(LUM_TYP_PYR, {1, 2, 3, 4, 5}, {1});
  mesh.elements(LUM_TYP_TET, {1, 2, 5, 6}, {2});
  mesh.elements(LUM_TYP_TRI, {1, 2, 5, 2, 1, 5}, {1, 2});
  // The table has row 0 plus two triangles. The types are linked in either order, and both orders
  // must leave row 1 on the pyramid (type 9) and row 2 on face 3 of the tetrahedron (type 8).
  for (bool tetFirst : {true, false}) {
    std::vector<int> rows(18, 0);
    LumStatus status;
    for (EntTyp typ : tetFirst ? std::vector<int>{8, 9} : std::vector<int>{9, 8})
      lum_SetSurface2VolumeByTypAndRef(mesh.object, typ, rows.data(), nullptr, &status);
    EXPECT_EQ(join(rows.data() + 6, 3), "9 1 0") << tetFirst;
    EXPECT_EQ(join(rows.data() + 12, 3), "8 1 3") << tetFirst;
  }
}

TEST(SurfaceLinks, P2HexahedronOfOneReferenceGetsSixQuadrilaterals) {
  Mesh mesh;
  topology::singleElement(mesh, lum_TypHexQ2(), 5);
  ByRef r(0, 0);
  ASSERT_EQ(r.run(mesh, lum_TypHexQ2()), LUM_SUCCESS);
  ASSERT_EQ(r.nbrRef, 1);
  EXPECT_EQ(r.refs[0], 5);
  EXPECT_EQ(r.nbrQua[0], 6);
  EXPECT_EQ(r.nodesPerQua, 9);
  EXPECT_EQ(r.nodesPerTri, -1);
  EXPECT_EQ(join(r.quaLinks[0], 18), "16 1 0 16 1 1 16 1 2 16 1 3 16 1 4 16 1 5");
}

TEST(SurfaceLinks, ElementWithANodeBeyondTheVerticesIsLeftOut) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  // The second tetrahedron names node 9, beyond the vertices, so it is counted in nbrBad and its
  // faces are absent. The first tetrahedron then has no neighbour and keeps all four faces.
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 9}, {1, 1});
  ByRef r(0, 0);
  ASSERT_EQ(r.run(mesh, LUM_TYP_TET), LUM_SUCCESS);
  EXPECT_EQ(r.nbrBad, 1);
  EXPECT_EQ(r.nbrTri[0], 4);
  EXPECT_EQ(join(r.triLinks[0], 12), "8 1 0 8 1 1 8 1 2 8 1 3");
}

TEST(SurfaceLinks, QuadrilateralRowsFromBothFunctions) {
  Mesh mesh;
  topology::singleElement(mesh, LUM_TYP_HEX, 3);
  mesh.elements(LUM_TYP_QUA, {3, 4, 1, 2}, {3}); // face 0 (1 4 3 2) from its third vertex, reversed
  ByRef r(0, 1);
  ASSERT_EQ(r.run(mesh, LUM_TYP_HEX), LUM_SUCCESS);
  EXPECT_EQ(r.nbrQua[0], 5);
  // Offset 6 is row 1: hexahedron type 11, element 1, face 0, then codes 1 0 2 for a reversed
  // match that starts at face vertex 2.
  EXPECT_EQ(join(r.quaRows.data() + 6, 6), "11 1 0 1 0 2");
  std::vector<int> rows(12, -7);
  LumStatus status;
  ASSERT_EQ(lum_SetSurface2VolumeByTypAndRef(mesh.object, LUM_TYP_HEX, nullptr, rows.data(), &status),
            LUM_SUCCESS);
  EXPECT_EQ(join(rows.data() + 6, 6), "11 1 0 1 0 2");
}

TEST(SurfaceLinks, RefusedTypesGiveNoReference) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3}, {1});
  // A surface type, a volume type with no elements here and the number 40 all succeed, with no
  // references and null arrays.
  for (EntTyp typ : {LUM_TYP_TRI, LUM_TYP_PYR, 40}) {
    ByRef r(1, 0);
    EXPECT_EQ(r.run(mesh, typ), LUM_SUCCESS) << typ;
    EXPECT_EQ(r.nbrRef, 0);
    EXPECT_EQ(r.refs, nullptr);
    EXPECT_EQ(r.nbrTri, nullptr);
  }
  LumStatus status;
  EXPECT_EQ(lum_SetSurface2VolumeByTypAndRef(nullptr, LUM_TYP_TET, nullptr, nullptr, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
}

} // namespace
