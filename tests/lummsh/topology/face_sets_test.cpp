#include "mesh_fixtures.h"
#include "topology_fixtures.h"

#include <gtest/gtest.h>

#include <climits>

using fixtures::join;
using fixtures::Mesh;
using topology::FaceSetOut;

namespace {

// Face f of the element as element_faces.h lists it, in global node numbers.
std::string faceOf(Mesh &mesh, EntTyp typ, int i, int f) {
  LumStatus status;
  int n = 0, nodes[LUM_FACE_SLOT];
  EXPECT_EQ(lum_GetIthEntityFace(mesh.object, i, typ, f, &n, nodes, &status), LUM_SUCCESS);
  return join(nodes, n);
}

TEST(FaceSets, TableSizesAreComputedIn64BitsAndClamped) {
  // 6 x 400 million elements or vertices overflows 32 bits; the table is asked for INT_MAX, not a negative
  // size.
  EXPECT_EQ(lum_HashTableSize(6 * static_cast<int64_t>(400000000)), INT_MAX);
  EXPECT_EQ(lum_HashTableSize(6 * static_cast<int64_t>(1000)), 6000);
  EXPECT_EQ(lum_HashTableSize(0), 1);
}

TEST(FaceSets, TwoTetrahedraSharingAFaceLoseItInTheSkin) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  const int list[] = {1, 2};
  LumStatus status;
  FaceSetOut all, skin;
  ASSERT_EQ(all.faces(mesh, LUM_TYP_TET, 2, list, &status), LUM_SUCCESS);
  EXPECT_EQ(all.nbrTri, 8);
  EXPECT_EQ(all.nbrQua, 0);
  EXPECT_EQ(all.nodesPerTri, 3);
  EXPECT_EQ(all.links(true), "8 1 0 8 1 1 8 1 2 8 1 3 8 2 0 8 2 1 8 2 2 8 2 3");

  ASSERT_EQ(skin.skin(mesh, LUM_TYP_TET, 2, list, &status), LUM_SUCCESS);
  EXPECT_EQ(skin.nbrTri, 6);
  // Face 0 of the first and face 3 of the second are the shared face (2 3 4), listed in opposite senses.
  EXPECT_EQ(faceOf(mesh, LUM_TYP_TET, 1, 0), "2 3 4");
  EXPECT_EQ(faceOf(mesh, LUM_TYP_TET, 2, 3), "3 2 4");
  EXPECT_EQ(skin.links(true), "8 1 1 8 1 2 8 1 3 8 2 0 8 2 1 8 2 2");
  EXPECT_EQ(join(skin.triNodes, 3), faceOf(mesh, LUM_TYP_TET, 1, 1));
}

TEST(FaceSets, SkinOfP2HexahedronIsItsSixFaceLists) {
  Mesh mesh;
  topology::singleElement(mesh, lum_TypHexQ2(), 5);
  const int list[] = {1};
  LumStatus status;
  FaceSetOut skin;
  ASSERT_EQ(skin.skin(mesh, lum_TypHexQ2(), 1, list, &status), LUM_SUCCESS);
  EXPECT_EQ(skin.nbrTri, 0);
  ASSERT_EQ(skin.nbrQua, 6);
  EXPECT_EQ(skin.nodesPerQua, 9);
  EXPECT_EQ(skin.links(false), "16 1 0 16 1 1 16 1 2 16 1 3 16 1 4 16 1 5");
  for (int f = 0; f < 6; f++)
    EXPECT_EQ(join(skin.quaNodes + 9 * f, 9), faceOf(mesh, lum_TypHexQ2(), 1, f)) << "face " << f;
}

TEST(FaceSets, PrismFacesComeInTwoArrays) {
  Mesh mesh;
  topology::singleElement(mesh, lum_TypPriP2(), 1);
  const int list[] = {1};
  LumStatus status;
  FaceSetOut all;
  ASSERT_EQ(all.faces(mesh, lum_TypPriP2(), 1, list, &status), LUM_SUCCESS);
  EXPECT_EQ(all.nbrTri, 2);
  EXPECT_EQ(all.nodesPerTri, 6);
  EXPECT_EQ(all.nbrQua, 3);
  EXPECT_EQ(all.nodesPerQua, 9);
  EXPECT_EQ(all.links(true), "18 1 0 18 1 1");
  EXPECT_EQ(all.links(false), "18 1 2 18 1 3 18 1 4");
}

TEST(FaceSets, EmptyListLeavesTheArraysAlone) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  LumStatus status;
  int marker = 0;
  for (auto call : {lum_GetFacesOfEntities, lum_GetSkinFacesOfEntities}) {
    int nbrTri = 5, nbrQua = 5, npt = 7, npq = 7;
    int *triNodes = &marker, *triLinks = &marker, *quaNodes = &marker, *quaLinks = &marker;
    EXPECT_EQ(call(mesh.object, LUM_TYP_TET, 0, nullptr, &nbrTri, &triNodes, &triLinks, &npt, &nbrQua,
                   &quaNodes, &quaLinks, &npq, &status),
              LUM_SUCCESS);
    EXPECT_EQ(nbrTri, 0);
    EXPECT_EQ(nbrQua, 0);
    EXPECT_EQ(npt, 7);
    EXPECT_EQ(npq, 7);
    EXPECT_EQ(triNodes, &marker);
    EXPECT_EQ(quaLinks, &marker);
  }
  int nbrTri, nbrQua, npt, npq, *a, *b, *c, *d;
  EXPECT_EQ(lum_GetSkinFacesOfEntities(nullptr, LUM_TYP_TET, 0, nullptr, &nbrTri, &a, &b, &npt, &nbrQua, &c,
                                       &d, &npq, &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
}

TEST(FaceSets, SkinDropsFacesOfAnElementListedTwiceAndReportsUnreadableElements) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  const int list[] = {1, 2, 2, 9};
  LumStatus status;
  FaceSetOut skin;
  testing::internal::CaptureStdout();
  ASSERT_EQ(skin.skin(mesh, LUM_TYP_TET, 4, list, &status), LUM_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  .... problem id entity 9 iEnt 3 [0-3] nbrFac 0 \n");
  // Element 2 twice: all its faces twice, and the shared face three times.
  EXPECT_EQ(skin.links(true), "8 1 1 8 1 2 8 1 3");
}

TEST(FaceSets, SkinOfManySeparateElementsKeepsEveryFace) {
  // More distinct faces than the counting tables expect: they grow on the way.
  Mesh mesh;
  const int n = 3000;
  std::vector<double> xyz(12 * n, 0.0);
  std::vector<int> nodes, list;
  for (int t = 0; t < n; t++) {
    for (int v = 1; v <= 4; v++) nodes.push_back(4 * t + v);
    list.push_back(t + 1);
  }
  mesh.vertices(xyz, std::vector<int>(4 * n, 0));
  mesh.elements(LUM_TYP_TET, nodes, std::vector<int>(n, 1));
  LumStatus status;
  FaceSetOut skin, twice;
  ASSERT_EQ(skin.skin(mesh, LUM_TYP_TET, n, list.data(), &status), LUM_SUCCESS);
  EXPECT_EQ(skin.nbrTri, 4 * n);
  EXPECT_EQ(join(skin.triLinks + 3 * (4 * n - 1), 3), "8 3000 3");
  list.insert(list.end(), list.begin(), list.end());
  ASSERT_EQ(twice.skin(mesh, LUM_TYP_TET, 2 * n, list.data(), &status), LUM_SUCCESS);
  EXPECT_EQ(twice.nbrTri, 0);
}

TEST(FaceSets, MixedSkinTakesEachElementWithItsOwnType) {
  // A pyramid on the base of a hexahedron: the shared quadrilateral disappears.
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, -1, 1, 0, -1, 1, 1, -1, 0, 1, -1, 0.5, 0.5, 1},
                std::vector<int>(9, 0));
  mesh.elements(LUM_TYP_PYR, {1, 2, 3, 4, 9}, {1});
  mesh.elements(LUM_TYP_HEX, {5, 6, 7, 8, 1, 2, 3, 4}, {1});
  const int list[] = {1, 1}, typs[] = {LUM_TYP_PYR, LUM_TYP_HEX};
  LumStatus status;
  FaceSetOut skin;
  ASSERT_EQ(lum_GetSkinFacesOfMixedEntities(mesh.object, 2, list, typs, &skin.nbrTri, &skin.triNodes,
                                            &skin.triLinks, &skin.nodesPerTri, &skin.nbrQua, &skin.quaNodes,
                                            &skin.quaLinks, &skin.nodesPerQua, &status),
            LUM_SUCCESS);
  EXPECT_EQ(skin.links(true), "9 1 0 9 1 1 9 1 2 9 1 3");
  EXPECT_EQ(skin.links(false), "11 1 0 11 1 1 11 1 2 11 1 3 11 1 4");
}

TEST(FaceSets, GroupingByReferencePutsTheSmallestReferenceFirst) {
  // Three tetrahedra of references 7, 3, 7, one face each; a fourth face with a vertex beyond the mesh.
  Mesh mesh;
  topology::twoTetrahedra(mesh, {7, 3});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5, 1, 3, 2, 5}, {7, 3, 7});
  std::vector<int> nodes = {2, 3, 4, 3, 4, 5, 3, 2, 5, 1, 9, 2};
  std::vector<int> links = {8, 1, 0, 8, 2, 0, 8, 3, 0, 8, 1, 3};
  int *faceNodes = nodes.data(), *faceLinks = links.data();
  RefEntityList *groups = nullptr;
  int *refs = nullptr, nbrRef = 0;
  LumStatus status;
  ASSERT_EQ(lum_GroupFacesByReference(mesh.object, LUM_TYP_TET, LUM_TYP_TRI, &groups, &refs, 4, &faceNodes,
                                      &faceLinks, 3, &nbrRef, &status),
            LUM_SUCCESS);
  ASSERT_EQ(nbrRef, 2);
  EXPECT_EQ(join(refs, 2), "3 7");
  EXPECT_EQ(join(groups[0].lstEnt, groups[0].nbrEnt), "2");
  EXPECT_EQ(join(groups[1].lstEnt, groups[1].nbrEnt), "1 3");
  EXPECT_EQ(join(groups[1].lstBad, groups[1].nbrBad), "4");
  // Valid faces rewritten in group order; the fourth position keeps what it held.
  EXPECT_EQ(join(nodes.data(), 12), "3 4 5 2 3 4 3 2 5 1 9 2");
  EXPECT_EQ(join(links.data(), 12), "8 2 0 8 1 0 8 3 0 8 1 3");
  lum_FreeRefEntitiesArray(groups);
  free(refs);
}

} // namespace
