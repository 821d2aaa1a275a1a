/*
 * Tests the distance of a vertex from an axis through a point, and the list of elements a cylinder
 * of a given radius cuts. The tests check rounding at zero distance, out-of-range vertex indices,
 * and what is printed, returned and allocated whether or not anything is cut.
 */
#include "lummsh/sections/radial_cuts.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using lumtest::TestMesh;

const double zAxis[3] = {0, 0, 1};
const double origin[3] = {0, 0, 0};

TEST(RadialCuts, DistanceToTheAxis) {
  TestMesh mesh;
  // Vertices 2 and 3 share one position; only vertex 2 is used on the slanted axis.
  mesh.setVertices({3, 4, 7, 0.1, 0.2, 0.3, 0.1, 0.2, 0.3});
  // (3, 4) across the z axis gives sqrt(9 + 16) = 5. Height does not count.
  EXPECT_DOUBLE_EQ(lum_ComputeRadialDistance(mesh.object, 1, zAxis, origin), 5.0);
  // A point on a slanted axis, whose squared distance rounds below zero, is at distance 0, not NaN.
  const double n = std::sqrt(0.14);
  // The axis is vertex 2's own unit direction, so the vertex lies on it exactly.
  const double slanted[3] = {0.1 / n, 0.2 / n, 0.3 / n};
  double onAxis = lum_ComputeRadialDistance(mesh.object, 2, slanted, origin);
  EXPECT_FALSE(std::isnan(onAxis));
  EXPECT_LT(onAxis, 1e-8);
  testing::internal::CaptureStdout();
  // Only indices 1 to 3 are valid. 0 and 4 return 0 and print a message.
  EXPECT_EQ(lum_ComputeRadialDistance(mesh.object, 0, zAxis, origin), 0.0);
  EXPECT_EQ(lum_ComputeRadialDistance(mesh.object, 4, zAxis, origin), 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "lum_ComputeRadialDistance invalid index of vertex 0 \n"
                                                    "lum_ComputeRadialDistance invalid index of vertex 4 \n");
}

TEST(RadialCuts, CutListPrintsItsCountOnlyWhenSomethingIsCut) {
  TestMesh mesh;
  // Vertices at distance 0, 1, 2 and 3 from the z axis; tetrahedra spanning distances 0-2 and 1-3.
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 2, 0, -3, 0, 1, 0, 0, 1});
  // The third tetrahedron's farthest vertex is at distance 1, so it is not cut at radius 1.
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 5, 2, 3, 4, 5, 1, 2, 5, 1});
  LumStatus status;
  int n = -1, *list = nullptr;
  testing::internal::CaptureStdout();
  ASSERT_EQ(lum_GetRadialCutEntities(mesh.object, zAxis, origin, 1.0, LUM_TYP_TET, &n, &list, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Number of volume elements cut by the radial distance = 2 \n");
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{1, 2})); // a vertex at distance 1 is inside
  free(list);
  testing::internal::CaptureStdout();
  // Radius 5 lies beyond every vertex: nothing is printed, the count is 0 and no list is
  // allocated.
  ASSERT_EQ(lum_GetRadialCutEntities(mesh.object, zAxis, origin, 5.0, LUM_TYP_TET, &n, &list, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list, nullptr);
  // A null count returns 2 rather than 0 and sets the message.
  EXPECT_EQ(lum_GetRadialCutEntities(mesh.object, zAxis, origin, 1.0, LUM_TYP_TET, nullptr, &list, &status),
            2);
  EXPECT_STREQ(status.message, "NULL (nbrCutEnt)    parameter on input\n");
}

} // namespace
