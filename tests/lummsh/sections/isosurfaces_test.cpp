/*
 * Checks isosurface extraction against plane capping and against hand-worked single-tetrahedron
 * cuts, and checks the inputs it refuses. The main check builds a scalar field that equals the
 * plane expression at each vertex, so its zero level set is the plane itself. That field is run
 * through both pipelines for each straight volume kind, and the element lists, face links,
 * positions and local coordinates must agree. The smaller tests check a lone tetrahedron through
 * IsoCutTetrahedron, a vector field taken at its length, and fields or lists that are refused
 * before any face is built.
 */
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/isosurfaces.h"
#include "lummsh/sections/plane_sections.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using lumtest::TestMesh;

// The unit cube (vertices 1..8) and its centre (9), filled by each straight volume kind in turn.
struct KindMesh : TestMesh {
  KindMesh() {
    std::vector<double> xyz = lumtest::unitCube();
    xyz.insert(xyz.end(), {0.5, 0.5, 0.5});
    setVertices(xyz);
    setElements(LUM_TYP_HEX, {1, 2, 3, 4, 5, 6, 7, 8});
    setElements(LUM_TYP_PRI, {1, 2, 3, 5, 6, 7, 1, 3, 4, 5, 7, 8});
    setElements(LUM_TYP_PYR,
                {1, 4, 3, 2, 9, 1, 2, 6, 5, 9, 2, 3, 7, 6, 9, 3, 4, 8, 7, 9, 4, 1, 5, 8, 9, 5, 6, 7, 8, 9});
    // All six tetrahedra share vertices 1 and 7, so together they fan around that cube diagonal.
    setElements(LUM_TYP_TET, {1, 2, 3, 7, 1, 3, 4, 7, 1, 4, 8, 7, 1, 8, 5, 7, 1, 5, 6, 7, 1, 6, 2, 7});
  }
};

using Face = std::array<double, 3 * 7>; // 3 vertices of position and the first 4 local coordinates

// The faces of a triangle half, each with its vertices rotated to start at the smallest, for comparison.
std::vector<Face> facesOf(int n, const double *crd, const double *loc, const CutFaceLink *lnk,
                          std::vector<int> *elements) {
  // Face arrays are read from index 1: face t keeps 9 coordinates at 9*t, 12 local coordinates at
  // 12*t and its link at lnk[t].
  std::vector<Face> faces;
  for (int t = 1; t <= n; t++) {
    std::array<std::array<double, 7>, 3> v;
    for (int c = 0; c < 3; c++) {
      for (int i = 0; i < 3; i++) v[c][i] = crd[9 * t + 3 * c + i];
      for (int i = 0; i < 4; i++) v[c][3 + i] = loc[12 * t + 4 * c + i];
    }
    // Arrays compare lexicographically, so each face starts at its smallest vertex by x, then y,
    // then z. Rotating rather than sorting keeps the winding, so the comparison still checks
    // orientation.
    std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    Face f;
    for (int c = 0; c < 3; c++) std::copy(v[c].begin(), v[c].end(), f.begin() + 7 * c);
    faces.push_back(f);
    elements->push_back(lnk[t].idx);
  }
  return faces;
}

TEST(Isosurfaces, LinearFieldGivesThePlaneSectionOfItsPlane) {
  KindMesh mesh;
  const double plane[4] = {0.3, -0.7, 0.5, -0.05};
  std::vector<double> field;
  // Vertices are stored from index 1 as well, so vertex v's coordinates start at crdVer[3*v].
  for (int v = 1; v <= 9; v++) {
    const double *p = mesh.object->crdVer + 3 * v;
    field.push_back(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3]);
  }
  mesh.addVertexField(LUM_SCALAR, field);
  for (EntTyp typ : {LUM_TYP_TET, LUM_TYP_PYR, LUM_TYP_PRI, LUM_TYP_HEX}) {
    SCOPED_TRACE(lum_Typ2Name(typ));
    LumStatus status;
    int nPlane = 0, nIso = 0, *lPlane = nullptr, *lIso = nullptr;
    ASSERT_EQ(lum_GetCutEntitiesPar(mesh.object, plane, typ, &nPlane, &lPlane, &status), 0);
    ASSERT_EQ(lum_GetIsoCutEntitiesPar(mesh.object, 0.0, 1, typ, &nIso, &lIso, &status), 0);
    // Both lists must match exactly, order included, before their faces are compared one by one.
    ASSERT_EQ(std::vector<int>(lPlane, lPlane + nPlane), std::vector<int>(lIso, lIso + nIso));
    // Guards against both pipelines agreeing only because neither found a cut.
    ASSERT_GT(nPlane, 0);
    CutFaceArrays cap = {}, iso = {};
    ASSERT_EQ(lum_Cappingtet(mesh.object, plane, typ, nPlane, lPlane, &cap.nbrCutTriFac, &cap.crdCutTriFac,
                             &cap.locCutTriFac, &cap.lnkCutTriFac, &cap.nbrCutQuaFac, &cap.crdCutQuaFac,
                             &cap.locCutQuaFac, &cap.lnkCutQuaFac, &status),
              0);
    ASSERT_EQ(lum_Isosurfacetet(mesh.object, 0.0, 1, typ, nIso, lIso, &iso.nbrCutTriFac, &iso.crdCutTriFac,
                                &iso.locCutTriFac, &iso.lnkCutTriFac, &status),
              0);
    std::vector<int> capElements, isoElements;
    auto capFaces =
        facesOf(cap.nbrCutTriFac, cap.crdCutTriFac, cap.locCutTriFac, cap.lnkCutTriFac, &capElements);
    auto isoFaces =
        facesOf(iso.nbrCutTriFac, iso.crdCutTriFac, iso.locCutTriFac, iso.lnkCutTriFac, &isoElements);
    // The element links must match in sequence, so faces are paired by position and not by search.
    EXPECT_EQ(capElements, isoElements);
    ASSERT_EQ(capFaces.size(), isoFaces.size());
    for (size_t f = 0; f < capFaces.size(); f++)
      for (int i = 0; i < 21; i++) EXPECT_NEAR(capFaces[f][i], isoFaces[f][i], 1e-12) << "face " << f + 1;
    lum_FreeCutFaceArrays(&cap);
    lum_FreeCutFaceArrays(&iso);
    free(lPlane);
    free(lIso);
  }
}

TEST(Isosurfaces, OneTetrahedronAtAVertexValue) {
  const double crd[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double loc[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double iso = 2.5;
  // In corner0Up only corner 0 lies above iso and the other three sit exactly on it. In flat every
  // corner sits on iso.
  const double corner0Up[4] = {iso + 1, iso, iso, iso}, flat[4] = {iso, iso, iso, iso};
  int nbrTri, nbrQua;
  double *crdTri = nullptr, *locTri = nullptr, *crdQua = nullptr, *locQua = nullptr;
  EXPECT_EQ(IsoCutTetrahedron(iso, crd, corner0Up, loc, &nbrTri, &crdTri, &locTri, &nbrQua, &crdQua, &locQua),
            0);
  ASSERT_EQ(nbrTri, 1);
  std::vector<double> points(crdTri, crdTri + 9);
  // Corners 1, 3, 2: the face looks towards corner 0, where the values are larger.
  EXPECT_EQ(points, (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 1, 0}));
  free(crdTri);
  free(locTri);
  crdTri = locTri = nullptr;
  EXPECT_EQ(IsoCutTetrahedron(iso, crd, flat, loc, &nbrTri, &crdTri, &locTri, &nbrQua, &crdQua, &locQua), 0);
  // A tetrahedron lying wholly at the iso value yields no face of either kind.
  EXPECT_EQ(nbrTri + nbrQua, 0);
  LumStatus status;
  // The wrapper checks for a null object first, before any of the geometry is used.
  EXPECT_EQ(lum_IsoCutTetrahedron(nullptr, iso, crd, flat, loc, &nbrTri, &crdTri, &locTri, &nbrQua, &crdQua,
                                  &locQua, &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject)    parameter on input\n");
}

TEST(Isosurfaces, VectorFieldIsCutAtItsLength) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4});
  // With values 5, 0, 0, 0 and iso 2.5, each crossing lies at (2.5 - 0) / (5 - 0) = 0.5 along its
  // edge from corner 0.
  mesh.addVertexField(LUM_VECTOR, {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // lengths 5, 0, 0, 0
  const int list[1] = {1};
  CutFaceArrays iso = {};
  LumStatus status;
  ASSERT_EQ(lum_Isosurfacetet(mesh.object, 2.5, 1, LUM_TYP_TET, 1, list, &iso.nbrCutTriFac, &iso.crdCutTriFac,
                              &iso.locCutTriFac, &iso.lnkCutTriFac, &status),
            0);
  ASSERT_EQ(iso.nbrCutTriFac, 1);
  // Face 1 starts at index 12, and 4*c steps to vertex c's first local coordinate, which is the
  // weight of corner 0.
  for (int c = 0; c < 3; c++) EXPECT_NEAR(iso.locCutTriFac[12 + 4 * c], 0.5, 1e-7); // halfway from corner 0
  // The face looks towards the larger values, at corner 0.
  const double *v = iso.crdCutTriFac + 9;
  double u[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]}, w[3] = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
  // The cut points are about (0.5,0,0), (0,0.5,0) and (0,0,0.5), so the normal lies along (1,1,1).
  // A negative component sum means it points back towards the origin, at corner 0.
  double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  EXPECT_LT(n[0] + n[1] + n[2], 0.0);
  lum_FreeCutFaceArrays(&iso);
}

TEST(Isosurfaces, RefusedFieldsAndLists) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4});
  // The last argument sets the field to two values although the mesh has four vertices, which
  // triggers the size check.
  mesh.addVertexField(LUM_SCALAR, {0, 1}, 2); // two values for four vertices
  const int list[1] = {1};
  CutFaceArrays iso = {};
  LumStatus status;
  auto run = [&](int field, int n) {
    return lum_Isosurfacetet(mesh.object, 0.5, field, LUM_TYP_TET, n, list, &iso.nbrCutTriFac,
                             &iso.crdCutTriFac, &iso.locCutTriFac, &iso.lnkCutTriFac, &status);
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(1, 1), LUM_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error invalid number of solution: 2 != 4 \n");
  // A refused call leaves the outputs at zero and null, so nothing needs freeing.
  EXPECT_EQ(iso.nbrCutTriFac, 0);
  EXPECT_EQ(iso.crdCutTriFac, nullptr);
  EXPECT_EQ(run(2, 1), LUM_FAILURE); // no such field
  // An empty list is refused too, and the test expects the message shown below.
  EXPECT_EQ(run(1, 0), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (nbrCutEnt)    parameter on input\n");
}

} // namespace
