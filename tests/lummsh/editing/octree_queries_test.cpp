// Queries of the octree against brute force, and their limits.
#include "octree_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

using namespace octree_fixtures;

namespace {

// Squared distance, with no square root, so the brute-force minimum and the octree's pick can be
// compared exactly with EXPECT_EQ.
double dist2(const double *a, const double *b) {
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// Brute-force box query. It lists every vertex whose three coordinates lie in [m, M], bounds
// included, numbered from 1 as the octree numbers items. A NaN coordinate fails every comparison,
// so such a vertex is never listed.
std::set<int> bruteBox(const std::vector<double> &xyz, const double m[3], const double M[3]) {
  std::set<int> inside;
  for (size_t v = 0; v < xyz.size() / 3; v++) {
    const double *p = &xyz[3 * v];
    if (p[0] >= m[0] && p[0] <= M[0] && p[1] >= m[1] && p[1] <= M[1] && p[2] >= m[2] && p[2] <= M[2])
      inside.insert(static_cast<int>(v) + 1);
  }
  return inside;
}

// A coordinate array with a name, which is streamed into each failure message to tell which set
// failed.
struct PointSet {
  const char *name;
  std::vector<double> xyz;
};

// Two sets of 10000 vertices, each from its own generator and seed, so every query below runs on
// both.
std::vector<PointSet> pointSets() {
  return {{"random", randomPoints(10000, 11)}, {"clustered", clusteredPoints(10000, 12)}};
}

TEST(OctreeQueries, BoxAndNearestEqualBruteForce) {
  for (const PointSet &set : pointSets()) {
    Octree octree = vertexOctree(set.xyz);
    ASSERT_TRUE(octree) << set.name;
    const int nbr = static_cast<int>(set.xyz.size() / 3);
    std::vector<int> list(nbr);
    // Entries 0 to 99 are overwritten below with vertex coordinates; the other 100 probes keep
    // their generated coordinates.
    std::vector<double> probes = randomPoints(200, 13, -0.1, 1.1);
    // Half the probes sit on vertices.
    for (int k = 0; k < 100; k++)
      for (int a = 0; a < 3; a++) probes[3 * k + a] = set.xyz[3 * (k * 97 % nbr) + a];
    for (int k = 0; k < 200; k++) {
      const double *p = &probes[3 * k];
      double best = DBL_MAX;
      // The exact minimum over all vertices; for a probe placed on a vertex it is 0.
      for (int v = 0; v < nbr; v++) best = std::min(best, dist2(p, &set.xyz[3 * v]));
      double d;
      // Item type 1 with a distance bound of 0, which imposes no limit (the far probe below is
      // answered with bound 0). The result is 1-based, hence r - 1.
      int r = LocGetNearestItem(octree.get(), 1, p, &d, 0, nullptr, nullptr, 0);
      ASSERT_GE(r, 1) << set.name << " probe " << k;
      // Several vertices may be equally near, so distances are compared rather than numbers, and
      // exactly: the pick must be a true minimum.
      EXPECT_EQ(dist2(p, &set.xyz[3 * (r - 1)]), best) << set.name << " probe " << k;
      // d is the unsquared distance; squaring it rounds again, hence the ulp-tolerant check.
      EXPECT_DOUBLE_EQ(d * d, best) << set.name << " probe " << k;

      // Odd probes get a box of half-width 0.05, even ones 1e-4, so both wide boxes spanning many
      // cells and tiny ones are checked.
      const double h = k % 2 ? 0.05 : 1e-4;
      const double m[3] = {p[0] - h, p[1] - h, p[2] - h}, M[3] = {p[0] + h, p[1] + h, p[2] + h};
      // The list has room for all nbr vertices, so the limit never cuts this answer.
      int n = LocGetItemsInBox(octree.get(), 1, nbr, list.data(), m, M, 0);
      std::set<int> found(list.begin(), list.begin() + n);
      // Building a set hides repeats; comparing its size with n catches a vertex listed twice, for
      // example one linked into several leaves.
      EXPECT_EQ(static_cast<int>(found.size()), n) << set.name << ": an item listed twice";
      EXPECT_EQ(found, bruteBox(set.xyz, m, M)) << set.name << " probe " << k;
    }
  }
}

TEST(OctreeQueries, ListsCompactedIntoOneBlockAnswerAsBefore) {
  // More links than one link block holds: the lists are copied into one block after insertion.
  std::vector<double> xyz = clusteredPoints(150000, 31);
  Octree octree = vertexOctree(xyz);
  ASSERT_TRUE(octree);
  const int nbr = 150000;
  // At least one link per vertex; a vertex linked into several leaves makes the count exceed nbr.
  EXPECT_GE(LocCountLinks(octree.get()), nbr);
  // After the lists are copied into one block, no pool entry may still own a link block.
  for (LocPoolEntry *entry = octree->pool; entry; entry = entry->next) EXPECT_FALSE(entry->linkBlock);
  std::vector<int> list(nbr);
  for (int k = 0; k < 40; k++) {
    // Each probe is a vertex, taken by stepping 3571 through the array modulo nbr, so the nearest
    // distance must be 0.
    const double *p = &xyz[3 * (k * 3571 % nbr)];
    double d;
    // With the probe on a vertex, a hit at distance 0 is expected whatever the bound
    // LUM_MERGE_THRESHOLD is.
    int r = LocGetNearestItem(octree.get(), 1, p, &d, LUM_MERGE_THRESHOLD, nullptr, nullptr, 0);
    ASSERT_GE(r, 1);
    EXPECT_EQ(dist2(p, &xyz[3 * (r - 1)]), 0);
    const double m[3] = {p[0] - 1e-4, p[1] - 1e-4, p[2] - 1e-4},
                 M[3] = {p[0] + 1e-4, p[1] + 1e-4, p[2] + 1e-4};
    int n = LocGetItemsInBox(octree.get(), 1, nbr, list.data(), m, M, 0);
    EXPECT_EQ(std::set<int>(list.begin(), list.begin() + n), bruteBox(xyz, m, M)) << k;
  }
}

TEST(OctreeQueries, ItemLimitIsRespectedAndMarksAreReset) {
  std::vector<double> xyz = randomPoints(3000, 21);
  Octree octree = vertexOctree(xyz);
  const double m[3] = {0.2, 0.2, 0.2}, M[3] = {0.8, 0.8, 0.8};
  std::set<int> all = bruteBox(xyz, m, M);
  // The box must hold more than 10 vertices for the limit of 10 to cut the answer.
  ASSERT_GT(all.size(), 10u);
  int list[10];
  // The call stops at the limit: exactly 10 items, although the box holds more.
  EXPECT_EQ(LocGetItemsInBox(octree.get(), 1, 10, list, m, M, 0), 10);
  std::set<int> ten(list, list + 10);
  EXPECT_EQ(ten.size(), 10u);
  for (int v : ten) EXPECT_TRUE(all.count(v));
  // After the early stop, every mark from index 0 to nbr inclusive must be back to 0. A mark left
  // set would make the next query skip that vertex.
  for (size_t k = 0; k <= xyz.size() / 3; k++) EXPECT_EQ(octree->source->scratch[0]->marks[k], 0) << k;
  // One slot more than the box holds, so this query cannot reach the limit.
  std::vector<int> full(all.size() + 1);
  int n = LocGetItemsInBox(octree.get(), 1, static_cast<int>(full.size()), full.data(), m, M, 0);
  EXPECT_EQ(std::set<int>(full.begin(), full.begin() + n), all);
}

TEST(OctreeQueries, ZeroSizeBoxFindsTheVertexAndItsCopies) {
  std::vector<double> xyz = randomPoints(500, 22);
  for (int a = 0; a < 3; a++) xyz[3 * 400 + a] = xyz[3 * 17 + a]; // vertex 401 copies vertex 18
  Octree octree = vertexOctree(xyz);
  int list[8];
  const double *p = &xyz[3 * 17];
  // With m == M == p the inclusive bounds still catch both vertices exactly at p. The 8 slots
  // leave room to see any extra hit.
  int n = LocGetItemsInBox(octree.get(), 1, 8, list, p, p, 0);
  EXPECT_EQ(std::set<int>(list, list + n), (std::set<int>{18, 401}));
  double d;
  int r = LocGetNearestItem(octree.get(), 1, p, &d, LUM_MERGE_THRESHOLD, nullptr, nullptr, 0);
  // Vertices 18 and 401 tie at distance 0, so either is accepted.
  EXPECT_TRUE(r == 18 || r == 401);
  EXPECT_EQ(d, 0);
}

TEST(OctreeQueries, NearestItemLimitsAndFilter) {
  std::vector<double> xyz = randomPoints(1000, 23);
  // The third argument is the thread count, 2 here (see the clamping test in the other file).
  Octree octree = vertexOctree(xyz, 1, 2);
  double d = -1;
  const double far[3] = {50, -40, 30};
  // With last arguments of -1 and 2 this octree returns 0, and d keeps its -1, checked just below.
  EXPECT_EQ(LocGetNearestItem(octree.get(), 1, far, &d, 0, nullptr, nullptr, -1), 0);
  EXPECT_EQ(LocGetNearestItem(octree.get(), 1, far, &d, 0, nullptr, nullptr, 2), 0);
  EXPECT_EQ(d, -1);
  // Far outside the box: started from the nearest border cell, still exact.
  int r = LocGetNearestItem(octree.get(), 1, far, &d, 0, nullptr, nullptr, 1);
  double best = DBL_MAX;
  for (int v = 0; v < 1000; v++) best = std::min(best, dist2(far, &xyz[3 * v]));
  EXPECT_EQ(dist2(far, &xyz[3 * (r - 1)]), best);
  // Nothing within the bound: 0 and the bound as distance.
  EXPECT_EQ(LocGetNearestItem(octree.get(), 1, far, &d, 1.0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(d, 1.0);
  // A filter that keeps only even numbers.
  auto even = [](void *, int idx) { return idx % 2 == 0 ? 1 : 0; };
  // Vertex 5 sits at the probe but is odd and filtered out, so the nearest even vertex lies at a
  // positive distance.
  r = LocGetNearestItem(octree.get(), 1, &xyz[3 * 4], &d, 0, even, nullptr, 0); // vertex 5 is odd
  EXPECT_EQ(r % 2, 0);
  EXPECT_GT(d, 0);
}

TEST(OctreeQueries, TetrahedronContainingThePointIsAtDistanceZero) {
  const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 3, 3};
  // Two tetrahedra with 1-based vertices: 1 2 3 4 is the unit corner one, and 2 3 4 5 reaches out
  // to (3, 3, 3).
  const std::vector<int> tets = {1, 2, 3, 4, 2, 3, 4, 5};
  // Each item kind is given as a count and pointers to its first and second entries. Item type k
  // is the k-th group, so type 5 is the tetrahedra.
  Octree octree(LocNewOctree(5, xyz.data(), xyz.data() + 3, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                             nullptr, nullptr, 2, tets.data(), tets.data() + 4, 0, nullptr, nullptr, 0,
                             nullptr, nullptr, 0, nullptr, nullptr, 1, 1));
  ASSERT_TRUE(octree);
  double d;
  const double inside[3] = {0.1, 0.1, 0.1};
  EXPECT_EQ(LocGetNearestItem(octree.get(), 5, inside, &d, 0, nullptr, nullptr, 0), 1);
  EXPECT_EQ(d, 0);
  // Outside every tetrahedron: the distance to the nearest vertex.
  const double out[3] = {-1, 0, 0};
  // (-1, 0, 0) lies outside both tetrahedra. The nearest point is vertex 1 at distance 1, and
  // vertex 1 belongs only to tetrahedron 1.
  EXPECT_EQ(LocGetNearestItem(octree.get(), 5, out, &d, 0, nullptr, nullptr, 0), 1);
  EXPECT_DOUBLE_EQ(d, 1);
}

TEST(OctreeQueries, RayCountsAtMostAHundredCrossings) {
  // 150 stacked horizontal triangles by coordinates.
  std::vector<double> tris;
  for (int k = 0; k < 150; k++) {
    // Triangle k + 1 lies in the plane z = 0.01 k, so z runs from 0 to 1.49.
    double z = k * 0.01;
    std::vector<double> t = {0, 0, z, 1, 0, z, 0, 1, z};
    tris.insert(tris.end(), t.begin(), t.end());
  }
  // Nine doubles per triangle; the second pointer marks where triangle 2 starts.
  Octree octree(LocNewTriangleSoupOctree(150, tris.data(), tris.data() + 9, 1, 1));
  ASSERT_TRUE(octree);
  const double p[3] = {0.2, 0.2, 2}, down[3] = {0, 0, 1}, up[3] = {0, 0, -1};
  // All 150 planes lie below z = 2, so every triangle satisfies (p - X).u > 0; the count stops at
  // 100.
  EXPECT_EQ(LocCountTrianglesOnRay(octree.get(), p, down, 0), 100); // crossings with (p - X).u > 0
  EXPECT_EQ(LocCountTrianglesOnRay(octree.get(), p, up, 0), 0);
  // z = 0.505 lies midway between triangle 51 (z = 0.50) and triangle 52 (z = 0.51), each 0.005
  // away.
  const double q[3] = {0.2, 0.2, 0.505};
  double d;
  int r = LocGetNearestTriangleOnLine(octree.get(), q, down, &d, 0, nullptr, nullptr, 0);
  EXPECT_TRUE(r == 51 || r == 52) << r;
  EXPECT_NEAR(d, 0.005, 1e-12);
  // A line parallel to the triangles crosses none.
  const double along[3] = {1, 0, 0};
  EXPECT_EQ(LocGetNearestTriangleOnLine(octree.get(), q, along, &d, 0, nullptr, nullptr, 0), 0);
}

TEST(OctreeQueries, ProjectionOnEdgesAndTriangles) {
  const std::vector<double> xyz = {0, 0, 0, 2, 0, 0, 0, 2, 0};
  // Only one edge is passed (count 1): vertices 1 to 2, from (0,0,0) to (2,0,0).
  const std::vector<int> edges = {1, 2, 2, 3};
  const std::vector<int> tris = {1, 2, 3, 1, 2, 3};
  Octree octree(LocNewOctree(3, xyz.data(), xyz.data() + 3, 1, edges.data(), edges.data() + 2, 1, tris.data(),
                             tris.data() + 3, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr,
                             0, nullptr, nullptr, 0, nullptr, nullptr, 1, 1));
  ASSERT_TRUE(octree);
  double out[3];
  const double onFoot[3] = {1, 1, 0};
  // The result tells where the foot landed. It is 2 for the inside of the edge, as here at (1, 0,
  // 0), and 1 when clamped to an end.
  EXPECT_EQ(LocProjectOnItem(octree.get(), onFoot, 2, 1, out, 0), 2);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  const double justBeyond[3] = {2 + 1e-17, 1, 0}; // within eps of the end
  EXPECT_EQ(LocProjectOnItem(octree.get(), justBeyond, 2, 1, out, 0), 2);
  const double beyond[3] = {3, 1, 0};
  // x = 3 lies past the end at x = 2, so the foot is clamped to vertex 2 and the result is 1.
  EXPECT_EQ(LocProjectOnItem(octree.get(), beyond, 2, 1, out, 0), 1);
  EXPECT_EQ(out[0], 2);
  const double above[3] = {0.5, 0.5, 3};
  // The foot (0.5, 0.5, 0) is inside the triangle, giving 3.
  EXPECT_EQ(LocProjectOnItem(octree.get(), above, 3, 1, out, 0), 3);
  EXPECT_EQ(out[2], 0);
  const double corner[3] = {-1, -1, 0};
  // The triangle's nearest point to (-1, -1, 0) is its corner (0, 0, 0), a vertex, giving 1.
  EXPECT_EQ(LocProjectOnItem(octree.get(), corner, 3, 1, out, 0), 1);
  EXPECT_EQ(out[0], 0);
  // No items of type 5 were given to this octree, so nothing is projected.
  EXPECT_EQ(LocProjectOnItem(octree.get(), corner, 5, 1, out, 0), 0);
}

TEST(OctreeQueries, CrossingTrianglesAreFoundAndNeighboursAreNot) {
  // Triangles 1 and 2 pierce each other; triangle 3 shares a corner point with triangle 1 only.
  const std::vector<double> soup = {0,   0,   0,  2,   0,   0, 0, 2, 0,  // 1
                                    0.5, 0.5, -1, 0.5, 0.5, 1, 3, 3, 0,  // 2
                                    2,   0,   0,  3,   0,   1, 3, 1, 0}; // 3 touches 1 at (2, 0, 0)
  Octree octree(LocNewTriangleSoupOctree(3, soup.data(), soup.data() + 9, 1, 1));
  ASSERT_TRUE(octree);
  std::vector<int> list(16);
  int n = LocGetIntersectingTriangles(octree.get(), 16, list.data());
  std::set<int> found(list.begin(), list.begin() + n);
  EXPECT_TRUE(found.count(1));
  EXPECT_TRUE(found.count(2));
  // Sharing the single point (2, 0, 0) with triangle 1 does not count as a crossing.
  EXPECT_FALSE(found.count(3));
  // A limit of 1 cuts the list to one triangle.
  EXPECT_EQ(LocGetIntersectingTriangles(octree.get(), 1, list.data()), 1);
}

TEST(OctreeQueries, LeavesWithManyTrianglesAreCompared) {
  // 300 triangles of a fan around one vertex in a plane, crossed by one vertical triangle: far more than
  // 200 triangles share the leaves around the fan's centre.
  std::vector<double> xyz = {0, 0, 0};
  std::vector<int> tris;
  const int fan = 300;
  for (int k = 0; k < fan; k++) {
    double a = 2 * M_PI * k / fan;
    // Rim vertices 2 to 301, evenly spaced on the unit circle in z = 0.
    xyz.insert(xyz.end(), {std::cos(a), std::sin(a), 0});
  }
  // The modulo closes the fan: k = 299 gives the triangle 1, 301, 2.
  for (int k = 0; k < fan; k++) tris.insert(tris.end(), {1, 2 + k, 2 + (k + 1) % fan});
  // top = 301 vertices so far; the vertical triangle uses 302 to 304.
  int top = static_cast<int>(xyz.size() / 3);
  // Near the fan's centre, spanning z from -0.5 to 0.5, so it crosses the plane of the fan.
  xyz.insert(xyz.end(), {0.01, 0.01, -0.5, 0.02, 0.01, 0.5, 0.01, 0.02, 0.5});
  tris.insert(tris.end(), {top + 1, top + 2, top + 3});
  // 301 triangles; the vertical one is the last, number 301.
  int nbrTri = static_cast<int>(tris.size() / 3);
  Octree octree(LocNewOctree(top + 3, xyz.data(), xyz.data() + 3, 0, nullptr, nullptr, nbrTri, tris.data(),
                             tris.data() + 3, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr,
                             0, nullptr, nullptr, 0, nullptr, nullptr, 1, 1));
  ASSERT_TRUE(octree);
  std::vector<int> list(100000);
  int n = LocGetIntersectingTriangles(octree.get(), static_cast<int>(list.size()), list.data());
  std::set<int> found(list.begin(), list.begin() + n);
  // The vertical triangle must be reported although it shares its leaves with many fan triangles.
  EXPECT_TRUE(found.count(nbrTri));
}

} // namespace
