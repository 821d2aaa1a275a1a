#include "mesh_fixtures.h"
#include "topology_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <random>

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

namespace {

// A cube of c^3 unit cells, each split into six tetrahedra around its diagonal, as node lists over the
// (c + 1)^3 grid vertices numbered x fastest. At degree 2 every tetrahedron also lists its edge nodes (in
// DefaultNodeOrdering), numbered after the grid vertices in order of first use.
struct CubeOfTetrahedra {
  int nbrNod = 0, nbrTet = 0, nodes = 4;
  std::vector<int> lists;

  CubeOfTetrahedra(int c, int degree) {
    const int split[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                             {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int m = c + 1;
    nbrNod = m * m * m;
    std::vector<int> p1;
    for (int k = 0; k < c; k++)
      for (int j = 0; j < c; j++)
        for (int i = 0; i < c; i++)
          for (const auto &tet : split) {
            for (int v : tet)
              p1.push_back(1 + i + corner[v][0] + m * (j + corner[v][1] + m * (k + corner[v][2])));
            nbrTet++;
          }
    if (degree == 1) {
      lists = p1;
      return;
    }
    nodes = 10;
    const int *order = DefaultNodeOrdering(LUM_TET, 2);
    const int dim = lum_LatticeDim(LUM_TET);
    std::map<std::pair<int, int>, int> edgeNode;
    for (int t = 0; t < nbrTet; t++) {
      const int *ver = &p1[4 * t];
      lists.insert(lists.end(), ver, ver + 4);
      for (int k = 4; k < 10; k++) {
        int ends[2], n = 0;
        for (int v = 0; v < 4; v++)
          if (order[k * dim + v] == 1) ends[n++] = ver[v];
        auto found = edgeNode.emplace(std::make_pair(std::min(ends[0], ends[1]), std::max(ends[0], ends[1])),
                                      nbrNod + 1);
        if (found.second) nbrNod++;
        lists.push_back(found.first->second);
      }
    }
  }

  // The node lists after renumbering node v as number[v].
  std::vector<int> renumbered(const std::vector<int> &number) const {
    std::vector<int> out(lists);
    for (int &v : out) v = number[v];
    return out;
  }

  void fill(Mesh &mesh, const std::vector<int> &nodeLists, int nbrVer) const {
    mesh.vertices(std::vector<double>(3 * static_cast<size_t>(nbrVer), 0.0), std::vector<int>(nbrVer, 0));
    mesh.elements(nodes == 4 ? LUM_TYP_TET : lum_TypTetP2(), nodeLists, std::vector<int>(nbrTet, 1));
  }
};

} // namespace

TEST(FaceSets, SkinDoesNotDependOnTheVertexNumbering) {
  // Hostile but valid numberings: P1 tetrahedra followed by seven times as many unused vertices, P2
  // tetrahedra whose corners come before their edge nodes, and a random permutation. Each gives the skin of
  // the plain numbering, face for face in the same order, with its nodes renumbered.
  struct Case {
    const char *name;
    int degree;
    bool cornersFirst, shuffled, unusedVertices;
  };
  const Case cases[] = {{"P1 with 7x unused vertices", 1, false, false, true},
                        {"P1 at random", 1, false, true, false},
                        {"P2 corners first", 2, true, false, false},
                        {"P2 at random", 2, false, true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CubeOfTetrahedra cube(4, c.degree);
    const EntTyp typ = c.degree == 1 ? LUM_TYP_TET : lum_TypTetP2();
    std::vector<int> list(cube.nbrTet);
    for (int e = 0; e < cube.nbrTet; e++) list[e] = e + 1;

    // The plain numbering: nodes in order of first use by the elements.
    std::vector<int> plainNumber(cube.nbrNod + 1, 0);
    int used = 0;
    for (int v : cube.lists)
      if (!plainNumber[v]) plainNumber[v] = ++used;
    // The hostile one, as a renumbering of the plain one.
    std::vector<int> number(cube.nbrNod + 1);
    std::iota(number.begin(), number.end(), 0);
    if (c.shuffled) std::shuffle(number.begin() + 1, number.end(), std::mt19937(7));
    if (!c.cornersFirst && !c.shuffled) number = plainNumber;
    const int nbrVer = c.unusedVertices ? 8 * cube.nbrNod : cube.nbrNod;

    Mesh plain, hostile;
    cube.fill(plain, cube.renumbered(plainNumber), cube.nbrNod);
    cube.fill(hostile, cube.renumbered(number), nbrVer);
    LumStatus status;
    FaceSetOut plainSkin, hostileSkin;
    ASSERT_EQ(plainSkin.skin(plain, typ, cube.nbrTet, list.data(), &status), LUM_SUCCESS);
    ASSERT_EQ(hostileSkin.skin(hostile, typ, cube.nbrTet, list.data(), &status), LUM_SUCCESS);
    // 4 x 4 squares of two triangles on each of the six sides.
    EXPECT_EQ(plainSkin.nbrTri, 6 * 2 * 4 * 4);
    ASSERT_EQ(hostileSkin.nbrTri, plainSkin.nbrTri);
    EXPECT_EQ(hostileSkin.nodesPerTri, plainSkin.nodesPerTri);
    EXPECT_EQ(hostileSkin.links(true), plainSkin.links(true));
    // Node v of the plain mesh is node number[plainToOriginal[v]] of the hostile one.
    std::vector<int> plainToHostile(cube.nbrNod + 1, 0);
    for (int v = 1; v <= cube.nbrNod; v++) plainToHostile[plainNumber[v]] = number[v];
    std::vector<int> expected(plainSkin.triNodes,
                              plainSkin.triNodes + plainSkin.nbrTri * plainSkin.nodesPerTri);
    for (int &v : expected) v = plainToHostile[v];
    EXPECT_EQ(join(hostileSkin.triNodes, hostileSkin.nbrTri * hostileSkin.nodesPerTri),
              join(expected.data(), static_cast<int>(expected.size())));
  }
}
