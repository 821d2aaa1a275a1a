/*
 * Checks demoNodes and demoNodePosition. demoNodes returns one sampled value per lattice node of a
 * triangle or quadrilateral of degree 1 to 10. demoNodePosition gives the place of a single node.
 * The tests cover the corner values, the node counts for each degree, the order of the interior
 * nodes, and the empty result for other corner counts or degrees.
 */
#include "app/demo_nodes.h"
#include "lummsh/core/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Three coordinates per corner, all at z = 1.
const double kTriangle[9] = {3, 0, 1, 4, 0, 1, 3, 1, 1};
const double kQuad[12] = {5, 0, 1, 4, 0, 1, 4, 1, 1, 5, 1, 1};

TEST(DemoNodes, DegreeOneGivesTheFieldAtTheCorners) {
  const std::vector<double> tri = demoNodes(kTriangle, 3, 1);
  ASSERT_EQ(tri.size(), 3u);
  EXPECT_DOUBLE_EQ(tri[0], 1);
  EXPECT_DOUBLE_EQ(tri[1], -1);
  EXPECT_DOUBLE_EQ(tri[2], -1);
  const std::vector<double> quad = demoNodes(kQuad, 4, 1);
  ASSERT_EQ(quad.size(), 4u);
  EXPECT_DOUBLE_EQ(quad[0], 1);
  EXPECT_DOUBLE_EQ(quad[1], -1);
  EXPECT_NEAR(quad[2], std::cos(M_PI * std::sqrt(2.0)), 1e-15);
  EXPECT_DOUBLE_EQ(quad[3], -1);
}

TEST(DemoNodes, CountsFollowTheLatticeOfEveryDegree) {
  // At d = 3 the triangle has 10 nodes and the quadrilateral 16.
  for (int d = 1; d <= 10; d++) {
    EXPECT_EQ(demoNodes(kTriangle, 3, d).size(), static_cast<size_t>((d + 1) * (d + 2) / 2))
        << "degree " << d;
    EXPECT_EQ(demoNodes(kQuad, 4, d).size(), static_cast<size_t>((d + 1) * (d + 1))) << "degree " << d;
  }
}

// The values follow the recursive node order: checked through the node each position samples.
TEST(DemoNodes, NodeOrderTailsMatchTheRecursiveRule) {
  // Unit corners, so that a node's position is its lattice point divided by d.
  const double unitQuad[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // At degree 4, nodes 0 to 15 lie on the border. The interior 3×3 block, nodes 16 to 24, repeats
  // the order: its corners, then its edge nodes, then the centre (2,2).
  const int quadTail[9][2] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {2, 1}, {3, 2}, {2, 3}, {1, 2}, {2, 2}};
  for (int n = 0; n < 9; n++) {
    double p[3];
    demoNodePosition(unitQuad, 4, 4, 16 + n, p);
    EXPECT_DOUBLE_EQ(p[0], quadTail[n][0] / 4.0) << "node " << 16 + n;
    EXPECT_DOUBLE_EQ(p[1], quadTail[n][1] / 4.0) << "node " << 16 + n;
  }
  // Corners (1,0,0) (0,1,0) (0,0,1) in x, y, z: a node's coordinates are its barycentric triple / d.
  const double unitTri[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // At degree 5, nodes 0 to 14 lie on the border. Nodes 15 to 20 form an inner degree-2 triangle:
  // corners first, then edge nodes, with each triple summing to 5.
  const int triTail[6][3] = {{3, 1, 1}, {1, 3, 1}, {1, 1, 3}, {2, 2, 1}, {1, 2, 2}, {2, 1, 2}};
  for (int n = 0; n < 6; n++) {
    double p[3];
    demoNodePosition(unitTri, 3, 5, 15 + n, p);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(p[k], triTail[n][k] / 5.0, 1e-15) << "node " << 15 + n;
  }
}

TEST(DemoNodes, OtherCornerCountsOrDegreesGiveNoArray) {
  // Only 3 or 4 corners and degrees 1 to 10 give values.
  for (int corners : {0, 2, 5}) EXPECT_TRUE(demoNodes(kQuad, corners, 2).empty()) << corners;
  EXPECT_TRUE(demoNodes(kTriangle, 3, 0).empty());
  EXPECT_TRUE(demoNodes(kTriangle, 3, 11).empty());
}

} // namespace
