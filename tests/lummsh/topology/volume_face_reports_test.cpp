/*
 * Checks two mesh reports on small tetrahedral and hexahedral meshes. lum_CountVolumeEdges must
 * count each distinct edge of the volumes once, and must fail on a null mesh.
 * lum_PrintTetrahedraByReference must print one block per reference in increasing reference order,
 * with the tetrahedron, vertex and boundary-face counts of each group.
 */
#include "mesh_fixtures.h"
#include "topology_fixtures.h"

#include <gtest/gtest.h>

using fixtures::Mesh;

namespace {

TEST(VolumeFaceReports, CountVolumeEdgesCountsSharedEdgesOnce) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {1, 1});
  LumStatus status;
  int count = -1;
  ASSERT_EQ(lum_CountVolumeEdges(mesh.object, &count, &status), LUM_SUCCESS);
  // Each tetrahedron has 6 edges, and the shared face 2 3 4 gives 3 edges to both, so 6 + 6 - 3 =
  // 9.
  EXPECT_EQ(count, 9);
  // A hexahedron on vertices 1..8 adds its 12 edges; only degree-1 volumes count.
  mesh.vertices(std::vector<double>(27, 0.0), std::vector<int>(9, 0));
  mesh.elements(LUM_TYP_HEX, {6, 7, 8, 9, 1, 2, 3, 4}, {1});
  ASSERT_EQ(lum_CountVolumeEdges(mesh.object, &count, &status), LUM_SUCCESS);
  // The hexahedron's face on vertices 1 2 3 4 has edges 1-2, 2-3, 3-4 and 4-1, which tetrahedron 1
  // 2 3 4 already has, so only 12 - 4 of its edges are new.
  EXPECT_EQ(count, 9 + 12 - 4);
  EXPECT_EQ(lum_VisitVolumeFaces(mesh.object, &status), LUM_SUCCESS);
  // A null mesh fails, and the count is still written, as 0.
  EXPECT_EQ(lum_CountVolumeEdges(nullptr, &count, &status), LUM_FAILURE);
  EXPECT_EQ(count, 0);
}

TEST(VolumeFaceReports, TetrahedraByReferencePrintsCountsAndLocalVertices) {
  Mesh mesh;
  topology::twoTetrahedra(mesh, {4, 2});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5, 1, 3, 2, 5}, {4, 2, 2});
  LumStatus status;
  testing::internal::CaptureStdout();
  ASSERT_EQ(lum_PrintTetrahedraByReference(mesh.object, &status), LUM_SUCCESS);
  std::string out = testing::internal::GetCapturedStdout();
  size_t first = out.find("  reference          2          2 tets. \n");
  size_t second = out.find("  reference          4          1 tets. \n");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  // Reference 2 holds two tetrahedra and reference 4 holds one; the lower reference must be
  // printed first.
  EXPECT_LT(first, second);
  // Searching from each group's position ties the counts to that group: tetrahedra 2 3 4 5 and 1 3
  // 2 5 use 5 vertices, while tetrahedron 1 2 3 4 uses 4.
  EXPECT_NE(out.find("  Number of Vertex         5 \n  Number of boundary faces 0 \n", first),
            std::string::npos);
  EXPECT_NE(out.find("  Number of Vertex         4 \n  Number of boundary faces 0 \n", second),
            std::string::npos);
}

} // namespace
