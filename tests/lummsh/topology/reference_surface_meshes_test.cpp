/*
 * Tests that pull the triangles or quadrilaterals of one reference out as a standalone surface
 * mesh, and that attach caller-made arrays as a mesh's vertices and triangles. Each test builds
 * the small planar mesh of squares and checks the counts, the local connectivity, the list of
 * source elements and the float coordinates. It then releases the returned arrays with free. The
 * attach test runs twice so that a leak checker can see the first arrays being freed.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

using fixtures::heapCopy;
using fixtures::join;
using fixtures::Mesh;

namespace {

// Each value is cut to an int before printing, so only whole-number coordinates compare exactly;
// 10.0 prints as "10".
std::string floats(const float *values, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += (i ? " " : "") + std::to_string(static_cast<int>(values[i]));
  return out;
}

void squares(Mesh &mesh) {
  // Vertices 1..6 on a 3 x 2 grid; two triangles and a quadrilateral of reference 5, one triangle of 2.
  mesh.vertices({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0}, std::vector<int>(6, 0));
  mesh.elements(LUM_TYP_TRI, {2, 3, 6, 1, 2, 4, 2, 6, 5}, {5, 2, 5});
  mesh.elements(LUM_TYP_QUA, {1, 2, 5, 4, 2, 3, 6, 5}, {2, 5});
}

TEST(ReferenceSurfaceMeshes, TrianglesOfOneReferenceGetLocalVerticesInOrderOfUse) {
  Mesh mesh;
  squares(mesh);
  // Coordinates come out as (x - centre) * scale: vertex 3 at (2,0,0) becomes (2-1)*10 = 10, and
  // vertices 2, 3, 6, 5 become local vertices 0 to 3 in order of first use.
  const double centreScale[4] = {1, 0, 0, 10};
  LumStatus status;
  int nbrVer = -1, nbrTri = -1, *triangles = nullptr, *list = nullptr;
  float *crd = nullptr;
  ASSERT_EQ(lum_GetReferenceTriangleMesh(mesh.object, 5, centreScale, &nbrVer, &nbrTri, &crd, &triangles,
                                         &list, &status),
            LUM_SUCCESS);
  EXPECT_EQ(nbrVer, 4);
  EXPECT_EQ(nbrTri, 2);
  EXPECT_EQ(join(list, 2), "1 3");
  EXPECT_EQ(join(triangles, 6), "0 1 2 0 2 3");
  EXPECT_EQ(floats(crd, 12), "0 0 0 10 0 0 10 10 0 0 10 0");
  for (void *p : {static_cast<void *>(crd), static_cast<void *>(triangles), static_cast<void *>(list)})
    free(p);
  // No triangle of reference 9: the reference lists give nothing.
  EXPECT_EQ(lum_GetReferenceTriangleMesh(mesh.object, 9, centreScale, &nbrVer, &nbrTri, &crd, &triangles,
                                         &list, &status),
            LUM_FAILURE);
  // The count is still set to zero when the call fails.
  EXPECT_EQ(nbrTri, 0);
}

TEST(ReferenceSurfaceMeshes, QuadrilateralsOfOneReferenceAreTakenInIndexOrder) {
  Mesh mesh;
  squares(mesh);
  // With centre 0 and scale 1, quadrilateral 2 (vertices 2 3 6 5) keeps its coordinates as they
  // are.
  const double centreScale[4] = {0, 0, 0, 1};
  LumStatus status;
  int nbrVer = -1, nbrQua = -1, *quads = nullptr, *list = nullptr;
  float *crd = nullptr;
  ASSERT_EQ(lum_GetReferenceQuadrilateralMesh(mesh.object, 5, centreScale, &nbrVer, &nbrQua, &crd, &quads,
                                              &list, &status),
            LUM_SUCCESS);
  EXPECT_EQ(nbrQua, 1);
  EXPECT_EQ(join(list, 1), "2");
  EXPECT_EQ(join(quads, 4), "0 1 2 3");
  EXPECT_EQ(floats(crd, 12), "1 0 0 2 0 0 2 1 0 1 1 0");
  for (void *p : {static_cast<void *>(crd), static_cast<void *>(quads), static_cast<void *>(list)}) free(p);
}

TEST(ReferenceSurfaceMeshes, AttachSurfaceArraysReplacesAndFreesTheFormerArrays) {
  Mesh mesh;
  squares(mesh);
  mesh->Tri.sol = fixtures::field(3, LUM_SCALAR, 3, 1, std::vector<double>(4, 1.0));
  LumStatus status;
  for (int round = 0; round < 2; round++) {
    // Run under the leak checker, a second round shows that the arrays of the first are released.
    double *crd = heapCopy(std::vector<double>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The arrays start at index 1: crd has a zero vertex first, tri a zero triple and ref a zero
    // before reference 8.
    int *tri = heapCopy(std::vector<int>{0, 0, 0, 1, 2, 3});
    int *ref = heapCopy(std::vector<int>{0, 8});
    ASSERT_EQ(lum_AttachSurfaceArrays(mesh.object, 3, 1, 0, crd, tri, ref, nullptr, nullptr, &status),
              LUM_SUCCESS);
    EXPECT_EQ(mesh->Ver.nbr, 3);
    // The mesh takes the given pointers themselves, with no copy.
    EXPECT_EQ(mesh->crdVer, crd);
    EXPECT_EQ(mesh->Ver.ref, nullptr);
    EXPECT_EQ(mesh->Tri.nbr, 1);
    EXPECT_EQ(mesh->Tri.nod, tri);
    EXPECT_EQ(mesh->Tri.ref, ref);
    // Replacing the triangles drops the triangle field set up before the loop.
    EXPECT_EQ(mesh->Tri.sol, nullptr);
    EXPECT_EQ(mesh->Qua.nbr, 2); // no quadrilaterals given: kept
  }
  // The arrays already installed, given again, stay.
  EXPECT_EQ(lum_AttachSurfaceArrays(mesh.object, 3, 1, 0, mesh->crdVer, mesh->Tri.nod, mesh->Tri.ref, nullptr,
                                    nullptr, &status),
            LUM_SUCCESS);
  // The array is kept as it was, so its contents still read back.
  EXPECT_EQ(mesh->Tri.nod[3], 1);
}

} // namespace
