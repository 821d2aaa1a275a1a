/*
 * Tests the plane-section code in three layers: cutting one tetrahedron given by its corner
 * positions and local coordinates, capping every cut element of one type in a mesh, and regrouping
 * the capped faces by element reference. OneSection holds the outputs of one tetrahedron cut and
 * frees them. Capping first builds the cut list with lum_GetCutEntitiesPar and then passes it to
 * lum_Cappingtet, so capping only sees elements that list names. Most checks are geometric: face
 * vertices lie on the plane, normals look to the plane's positive side, and local coordinates map
 * back to positions.
 */
#include "lummsh/sections/cut_face_grouping.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/plane_sections.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using lumtest::TestMesh;

// Four corners, x y z each: the origin and the three unit points.
const double unitTet[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// The identity rows give corner k the local coordinates with weight 1 on k and 0 elsewhere.
const double barycentric[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The plane whose signed distances at the corners of unitTet are d.
std::vector<double> planeThrough(const double d[4]) {
  // Coefficients (a, b, c, e) of a*x + b*y + c*z + e. At the origin this gives d[0], and at
  // (1,0,0) it gives d[1] - d[0] + d[0] = d[1]. For example, d = {1, 0, 0, -1} gives {-1, -1, -2,
  // 1}.
  return {d[1] - d[0], d[2] - d[0], d[3] - d[0], d[0]};
}

double dot3(const double *a, const double *b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// The unnormalised cross product (v1 - v0) x (v2 - v0). Its sign gives the face's side and its
// length is twice the triangle's area.
void faceNormal(const double *v0, const double *v1, const double *v2, double *n) {
  double u[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
  double w[3] = {v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
  n[0] = u[1] * w[2] - u[2] * w[1];
  n[1] = u[2] * w[0] - u[0] * w[2];
  n[2] = u[0] * w[1] - u[1] * w[0];
}

// Counts start at -1 so a test can tell whether the call wrote them. Pointers start null, so the
// destructor only frees what the call set.
struct OneSection {
  int nbrTri = -1, nbrQua = -1;
  double *crdTri = nullptr, *locTri = nullptr, *crdQua = nullptr, *locQua = nullptr;
  ~OneSection() {
    free(crdTri);
    free(locTri);
    free(crdQua);
    free(locQua);
  }
};

// A failed ASSERT here returns from this helper only, so the calling test goes on with s as it
// stands.
void cutUnitTet(LumObject *object, const std::vector<double> &plane, OneSection &s) {
  LumStatus status;
  ASSERT_EQ(lum_CutTetrahedronByPlane(object, plane.data(), unitTet, barycentric, &s.nbrTri, &s.crdTri,
                                      &s.locTri, &s.nbrQua, &s.crdQua, &s.locQua, &status),
            LUM_SUCCESS);
}

TEST(PlaneSections, TetrahedronCasesOfCornersOnThePlane) {
  TestMesh mesh;
  struct Case {
    double d[4];
    int nbrTri, nbrQua;
    bool triBegun, quaBegun;
    std::vector<double> loc; // expected local coordinates of the face's vertices, in some order
  };
  // Corners 1 and 2 are on the plane in the first row, and the triangle's third point is the
  // middle of edge 0-3 (weights 0.5, 0, 0, 0.5). With a face lying on the plane, a triangle comes
  // out only when the fourth corner is positive ({1,0,0,0}), not when it is negative. Two corners
  // on the plane give no face, yet both arrays are begun. The last row puts the quadrilateral at
  // the middles of edges 0-2, 1-2, 1-3 and 0-3.
  const Case cases[] = {
      {{1, 0, 0, -1}, 1, 0, true, false, {0, 1, 0, 0, 0, 0, 1, 0, 0.5, 0, 0, 0.5}},
      {{1, 1, 0, 0}, 0, 0, true, true, {}},
      {{1, 0, 0, 0}, 1, 0, true, false, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {{-1, 0, 0, 0}, 0, 0, false, false, {}},
      {{0, 0, 0, 0}, 0, 0, false, false, {}},
      {{1, 1, -1, -1}, 0, 1, false, true, {0.5, 0, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0, 0.5, 0.5, 0, 0, 0.5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.d[0] << " " << c.d[1] << " " << c.d[2] << " " << c.d[3]);
    const std::vector<double> plane = planeThrough(c.d);
    OneSection s;
    cutUnitTet(mesh.object, plane, s);
    EXPECT_EQ(s.nbrTri, c.nbrTri);
    EXPECT_EQ(s.nbrQua, c.nbrQua);
    EXPECT_EQ(s.crdTri != nullptr, c.triBegun);
    EXPECT_EQ(s.crdQua != nullptr, c.quaBegun);
    // The triangle arrays are read when a triangle came out, and the quadrilateral arrays
    // otherwise.
    const double *loc = s.nbrTri ? s.locTri : s.locQua;
    const double *crd = s.nbrTri ? s.crdTri : s.crdQua;
    const int nv = s.nbrTri ? 3 : 4;
    // Rows with no face stop after the count and allocation checks.
    if (c.loc.empty()) continue;
    // The search does not depend on vertex order: each returned vertex must match some expected
    // vertex to within 1e-7 in all four weights.
    for (int v = 0; v < nv; v++) {
      bool found = false;
      for (int w = 0; w < nv && !found; w++) {
        bool same = true;
        for (int i = 0; i < 4; i++) same = same && std::fabs(loc[4 * v + i] - c.loc[4 * w + i]) < 1e-7;
        found = same;
      }
      EXPECT_TRUE(found) << "vertex " << v;
      // On the unit tetrahedron the position is the weights of corners 1, 2, 3.
      for (int i = 0; i < 3; i++) EXPECT_NEAR(crd[3 * v + i], loc[4 * v + i + 1], 1e-7);
    }
    // The normal is taken from the first three vertices, which also covers a quadrilateral's
    // orientation.
    double n[3];
    faceNormal(crd, crd + 3, crd + 6, n);
    EXPECT_GT(dot3(n, plane.data()), 0.0); // the face looks to the positive side
  }
}

TEST(PlaneSections, NearlyEqualLevelsPutTheSectionAtThePositiveCorner) {
  TestMesh mesh;
  // Corners 0, 1 positive, corner 1 within 1e-13 of corner 2's level: the quadrilateral point on the edge
  // from corner 2 to corner 1 lands on corner 1.
  const double d[4] = {1, 5e-14, 0, -1};
  OneSection s;
  cutUnitTet(mesh.object, planeThrough(d), s);
  // Exactly one face, of either kind.
  ASSERT_EQ(s.nbrQua + s.nbrTri, 1);
  const double *loc = s.nbrQua ? s.locQua : s.locTri;
  bool atCornerOne = false;
  // The comparison is exact, so a weight merely close to 1 fails.
  for (int v = 0; v < (s.nbrQua ? 4 : 3); v++) atCornerOne = atCornerOne || loc[4 * v + 1] == 1.0;
  EXPECT_TRUE(atCornerOne);
}

TEST(PlaneSections, NullArgumentsOfOneTetrahedron) {
  OneSection s;
  LumStatus status;
  const double plane[4] = {1, 0, 0, 0};
  EXPECT_EQ(lum_CutTetrahedronByPlane(nullptr, plane, unitTet, barycentric, &s.nbrTri, &s.crdTri, &s.locTri,
                                      &s.nbrQua, &s.crdQua, &s.locQua, &status),
            LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject)    parameter on input\n");
  // Both counts were -1 before the call, so the failed call zeroes them.
  EXPECT_EQ(s.nbrTri, 0);
  EXPECT_EQ(s.nbrQua, 0);
}

// Runs the cut list and the capping of one type and keeps the triangle half.
struct Capping {
  CutFaceArrays faces = {};
  int rc = -1;
  Capping(LumObject *object, const double plane[4], EntTyp typ) {
    LumStatus status;
    int n = 0, *list = nullptr;
    // The list's own return code is not checked. An empty list reaches capping with n = 0, which
    // capping refuses, and that shows up in rc.
    lum_GetCutEntitiesPar(object, plane, typ, &n, &list, &status);
    rc = lum_Cappingtet(object, plane, typ, n, list, &faces.nbrCutTriFac, &faces.crdCutTriFac,
                        &faces.locCutTriFac, &faces.lnkCutTriFac, &faces.nbrCutQuaFac, &faces.crdCutQuaFac,
                        &faces.locCutQuaFac, &faces.lnkCutQuaFac, &status);
    free(list);
  }
  ~Capping() { lum_FreeCutFaceArrays(&faces); }
  double area() const {
    double total = 0;
    // Triangles are numbered from 1, and slot 0 of each array is unused. Triangle t therefore
    // starts at 9 * t positions, 12 * t local coordinates and link t.
    for (int t = 1; t <= faces.nbrCutTriFac; t++) {
      const double *v = faces.crdCutTriFac + 9 * t;
      double n[3];
      faceNormal(v, v + 3, v + 6, n);
      total += 0.5 * std::sqrt(dot3(n, n));
    }
    return total;
  }
};

TEST(PlaneSections, HexagonalSectionOfACube) {
  TestMesh mesh;
  const std::vector<double> cube = lumtest::unitCube();
  // Three numberings of the same cube: the vertex numbered numbers[k] is placed at cube corner k,
  // so the geometry and the expected section are the same each time.
  for (const std::vector<int> &numbers :
       {std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}, std::vector<int>{7, 3, 2, 6, 8, 4, 1, 5},
        std::vector<int>{1, 4, 2, 5, 6, 3, 8, 7}}) {
    // Local vertex k at corner k of the unit cube whatever its number, so local coordinates are positions.
    std::vector<double> xyz(24);
    for (int k = 0; k < 8; k++)
      for (int i = 0; i < 3; i++) xyz[3 * (numbers[k] - 1) + i] = cube[3 * k + i];
    mesh.setVertices(xyz);
    mesh.setElements(LUM_TYP_HEX, numbers, {42});
    // x + y + z = 1.5 cuts the unit cube in a regular hexagon of side sqrt(2)/2. Its area is
    // 3*sqrt(3)/2 * 0.5 = 3*sqrt(3)/4, about 1.299, and it needs at least four triangles.
    const double plane[4] = {1, 1, 1, -1.5};
    Capping cap(mesh.object, plane, LUM_TYP_HEX);
    ASSERT_EQ(cap.rc, LUM_SUCCESS);
    EXPECT_GE(cap.faces.nbrCutTriFac, 4);
    EXPECT_EQ(cap.faces.nbrCutQuaFac, 0);
    EXPECT_NEAR(cap.area(), 3 * std::sqrt(3.0) / 4, 1e-6);
    for (int t = 1; t <= cap.faces.nbrCutTriFac; t++) {
      const double *v = cap.faces.crdCutTriFac + 9 * t;
      double n[3];
      faceNormal(v, v + 3, v + 6, n);
      EXPECT_GE(dot3(n, plane), 0.0);
      // Every triangle links back to element 1 of the hexahedron type with its reference 42.
      EXPECT_EQ(cap.faces.lnkCutTriFac[t].typ, LUM_TYP_HEX);
      EXPECT_EQ(cap.faces.lnkCutTriFac[t].idx, 1);
      EXPECT_EQ(cap.faces.lnkCutTriFac[t].ref, 42);
      for (int c = 0; c < 3; c++) {
        const double *loc = cap.faces.locCutTriFac + 4 * (3 * t + c);
        // Each vertex lies on the plane, and its local coordinates equal its position.
        EXPECT_NEAR(dot3(v + 3 * c, plane) + plane[3], 0.0, 1e-7);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(loc[i], v[3 * c + i], 1e-7);
      }
    }
  }
}

// Pyramids and prisms placed on their reference shapes: local coordinates map back to the positions.
TEST(PlaneSections, LocalCoordinatesOfPyramidsAndPrisms) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1});
  mesh.setElements(LUM_TYP_PYR, {3, 4, 1, 2, 5});
  mesh.setElements(LUM_TYP_PRI, {1, 2, 4, 5, 7, 6});
  const double plane[4] = {0.2, 0.3, 1, -0.45};
  Capping pyr(mesh.object, plane, LUM_TYP_PYR);
  ASSERT_GT(pyr.faces.nbrCutTriFac, 0);
  // Pyramid local vertices 0..3 are mesh vertices 3, 4, 1, 2 at (1,1,0) (0,1,0) (0,0,0) (1,0,0) and the apex
  // (0,0,1) is at (0,0,1): the affine map (u, v, w) -> (1 - u - w, 1 - v - w, w) takes every vertex to its
  // place, so it holds along every split edge too.
  for (int k = 3; k < 3 * (pyr.faces.nbrCutTriFac + 1); k++) {
    const double *xyz = pyr.faces.crdCutTriFac + 3 * k;
    const double *loc = pyr.faces.locCutTriFac + 4 * k;
    EXPECT_NEAR(xyz[0], 1 - loc[0] - loc[2], 1e-7);
    EXPECT_NEAR(xyz[1], 1 - loc[1] - loc[2], 1e-7);
    EXPECT_NEAR(xyz[2], loc[2], 1e-7);
  }
  Capping pri(mesh.object, plane, LUM_TYP_PRI);
  ASSERT_GT(pri.faces.nbrCutTriFac, 0);
  // Prism vertices (0,0,0) (1,0,0) (0,1,0) below and their copies at z = 1: (l0, l1, l2, z) -> (l1, l2, z).
  for (int k = 3; k < 3 * (pri.faces.nbrCutTriFac + 1); k++) {
    const double *xyz = pri.faces.crdCutTriFac + 3 * k;
    const double *loc = pri.faces.locCutTriFac + 4 * k;
    // For a prism, the first three local coordinates are triangle weights summing to 1, and the
    // fourth is the height.
    EXPECT_NEAR(loc[0] + loc[1] + loc[2], 1.0, 1e-7);
    EXPECT_NEAR(xyz[0], loc[1], 1e-7);
    EXPECT_NEAR(xyz[1], loc[2], 1e-7);
    EXPECT_NEAR(xyz[2], loc[3], 1e-7);
  }
}

TEST(PlaneSections, QuadrilateralSectionsBecomeTwoTrianglesEach) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1});
  // Two tetrahedra share face 1 2 3, one with apex at z = 1 and one at z = -1.
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4, 1, 2, 3, 5});
  // Vertices 1, 4 and 5 are at -0.5 and vertices 2 and 3 at +0.5, so each tetrahedron gets a
  // quadrilateral.
  const double plane[4] = {1, 1, 0, -0.5}; // two and two corners in both
  Capping cap(mesh.object, plane, LUM_TYP_TET);
  // Each quadrilateral is split in two: triangles 1 and 2 link to element 1 and triangles 3 and 4
  // to element 2. The quadrilateral link array is still allocated although it is empty.
  EXPECT_EQ(cap.faces.nbrCutTriFac, 4);
  EXPECT_EQ(cap.faces.nbrCutQuaFac, 0);
  EXPECT_NE(cap.faces.lnkCutQuaFac, nullptr);
  EXPECT_EQ(cap.faces.lnkCutTriFac[1].idx, 1);
  EXPECT_EQ(cap.faces.lnkCutTriFac[3].idx, 2);
}

TEST(PlaneSections, RefusedArgumentsAndReportedElements) {
  TestMesh mesh;
  const double plane[4] = {1, 0, 0, -0.5};
  CutFaceArrays f = {};
  LumStatus status;
  const int list[3] = {1, 7, 1};
  // Counts are reset to -1 before each call so each check sees only what that call wrote.
  auto capping = [&](LumObject *object, EntTyp typ, int n, const int *l) {
    f.nbrCutTriFac = f.nbrCutQuaFac = -1;
    int rc = lum_Cappingtet(object, plane, typ, n, l, &f.nbrCutTriFac, &f.crdCutTriFac, &f.locCutTriFac,
                            &f.lnkCutTriFac, &f.nbrCutQuaFac, &f.crdCutQuaFac, &f.locCutQuaFac,
                            &f.lnkCutQuaFac, &status);
    return rc;
  };
  // Type 8 is the code the tetrahedra below are capped with. The checks run in this order: object,
  // count, list, each with its own message.
  EXPECT_EQ(capping(nullptr, 8, 1, list), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject)    parameter on input\n");
  EXPECT_EQ(capping(mesh.object, 8, 0, list), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (nbrCutEnt)    parameter on input\n");
  EXPECT_EQ(capping(mesh.object, 8, 1, nullptr), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (lstCutEnt)    parameter on input\n");
  // The refused call still zeroed the triangle count.
  EXPECT_EQ(f.nbrCutTriFac, 0);
  EXPECT_EQ(capping(mesh.object, 8, 1, list), LUM_SUCCESS); // no vertices: nothing allocated
  EXPECT_EQ(f.crdCutTriFac, nullptr);

  // The fifth vertex sits at (9,9,9). Element 2 names vertex 6, which does not exist.
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 9, 9, 9});
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4, 1, 2, 3, 6});
  mesh.setElements(15, {1, 2, 3, 4, 1, 1, 1, 1, 1, 1});
  testing::internal::CaptureStdout();
  // The list {1, 7, 1} names element 1 twice and element 7, which does not exist. Element 1 gives
  // one triangle on x = 0.5 for each time it appears.
  ASSERT_EQ(capping(mesh.object, 8, 3, list), LUM_SUCCESS);
  EXPECT_EQ(f.nbrCutTriFac, 2); // element 1 twice
  lum_FreeCutFaceArrays(&f);
  const int second[1] = {2};
  ASSERT_EQ(capping(mesh.object, 8, 1, second), LUM_SUCCESS); // a vertex outside the mesh
  lum_FreeCutFaceArrays(&f);
  ASSERT_EQ(capping(mesh.object, 15, 1, list), LUM_SUCCESS);
  lum_FreeCutFaceArrays(&f);
  // Each problem is printed twice, because each capping call reports it twice.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            // index 7 in both passes
            "  .... problem id entity 7 iEnt 1 [0-2] nbrFac 0 \n"
            "  .... problem id entity 7 iEnt 1 [0-2] nbrFac 0 \n"
            "  .... problem id entity 2 iEnt 0 [0-0] nbrFac 4 \n"
            "  .... problem id entity 2 iEnt 0 [0-0] nbrFac 4 \n"
            " lum_capping undefined for type 15 \n"
            " lum_capping undefined for type 15 \n");
}

TEST(PlaneSections, GroupingOrdersFacesByReference) {
  TestMesh mesh;
  // Vertex 5 at (-1, 0.5, 0.5) makes element 2 a tetrahedron with vertex 2 alone on the positive
  // side of x = 0.2.
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, -1, 0.5, 0.5});
  // References 7 and 3, so the grouping must swap the two faces to order them by reference.
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5}, {7, 3});
  const double plane[4] = {1, 0, 0, -0.2}; // one triangle in each tetrahedron
  Capping cap(mesh.object, plane, LUM_TYP_TET);
  ASSERT_EQ(cap.faces.nbrCutTriFac, 2);
  const CutFaceLink second = cap.faces.lnkCutTriFac[2];
  // Face 2's local coordinates, 12 doubles from 12 * 2, saved before the grouping rewrites the
  // arrays.
  std::vector<double> secondLoc(cap.faces.locCutTriFac + 24, cap.faces.locCutTriFac + 36);
  RefEntityList *groups = nullptr;
  int *refs = nullptr, *verIdx = nullptr, nbrRef = 0;
  CutFaceLink *grpLnk = nullptr;
  LumStatus status;
  ASSERT_EQ(lum_GroupCutFacesByReference(mesh.object, LUM_TYP_TET, LUM_TYP_TRI, &groups, &refs, 2, &verIdx,
                                         &grpLnk, cap.faces.lnkCutTriFac, cap.faces.locCutTriFac, 3, &nbrRef,
                                         &status),
            LUM_SUCCESS);
  ASSERT_EQ(nbrRef, 2);
  EXPECT_EQ(refs[0], 3);
  EXPECT_EQ(refs[1], 7);
  // Grouped vertices 0..2 come from face 2 (index 3..5 counted from face 1) and 3..5 from face 1.
  EXPECT_EQ(std::vector<int>(verIdx, verIdx + 6), (std::vector<int>{3, 4, 5, 0, 1, 2}));
  EXPECT_EQ(grpLnk[0].idx, 2);
  EXPECT_EQ(grpLnk[0].ref, 1000);
  // The link and local-coordinate arrays are reordered in place: slot 1 now holds what slot 2
  // held.
  EXPECT_EQ(cap.faces.lnkCutTriFac[1].idx, second.idx);
  EXPECT_EQ(cap.faces.lnkCutTriFac[1].ref, second.ref);
  EXPECT_EQ(std::vector<double>(cap.faces.locCutTriFac + 12, cap.faces.locCutTriFac + 24), secondLoc);
  // The position of grouped vertex k is at vertex slot verIdx[k] + 3.
  const double *first = cap.faces.crdCutTriFac + 3 * (verIdx[0] + 3);
  // verIdx[0] = 3 gives vertex slot 3 + 3 = 6, that is 18 doubles in, where face 2's first vertex
  // sits in the one-based layout.
  EXPECT_EQ(first, cap.faces.crdCutTriFac + 18);
  lum_FreeRefEntitiesArray(groups);
  free(refs);
  free(verIdx);
  free(grpLnk);
}

} // namespace
