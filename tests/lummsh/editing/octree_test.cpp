// Construction of the octree: refusals, depth of the grid, insertion and splitting, coincident data.
#include "octree_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace octree_fixtures;

namespace {

TEST(Octree, GridDepthFollowsTheItemCount) {
  const struct {
    int items, depth;
  } cases[] = {{1, 0}, {299, 0}, {300, 0}, {2399, 0}, {2400, 1}, {19199, 1}, {19200, 2}};
  for (const auto &c : cases) {
    Octree octree = vertexOctree(randomPoints(c.items, 7));
    ASSERT_TRUE(octree) << c.items;
    EXPECT_EQ(octree->depth, c.depth) << c.items;
    // n is 2 to the power depth.
    EXPECT_EQ(octree->n, 1 << c.depth) << c.items;
  }
}

TEST(Octree, GridDepthIsCappedWhereGridCoordinatesAreEightBit) {
  EXPECT_EQ(LocGridDepth(299), 0);
  EXPECT_EQ(LocGridDepth(2400), 1);
  // 300·2^21 = 300·8^7 reaches depth 7 by the same rule; 300·8^8 stays at 7.
  EXPECT_EQ(LocGridDepth(int64_t(300) << 21), 7);
  EXPECT_EQ(LocGridDepth(int64_t(300) << 24), 7);     // would be 8
  EXPECT_EQ(LocGridDepth(int64_t(8) * INT32_MAX), 7); // counts summed in 64 bits
}

TEST(Octree, RefusesBadArguments) {
  std::vector<double> xyz = randomPoints(4, 1);
  // Second arguments of 2 and -1 are refused, as is an empty vertex array.
  EXPECT_FALSE(vertexOctree(xyz, 2));
  EXPECT_FALSE(vertexOctree(xyz, -1));
  EXPECT_FALSE(vertexOctree({}, 1));
  // A null first pointer is refused, even with a valid second one.
  EXPECT_EQ(LocNewOctree(4, nullptr, xyz.data(), 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                         nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                         nullptr, 1, 1),
            nullptr);
  EXPECT_EQ(LocNewTriangleSoupOctree(0, xyz.data(), xyz.data() + 9, 1, 1), nullptr);
  // Freeing nothing returns 0 bytes.
  EXPECT_EQ(LocFreeOctree(nullptr), 0);
}

TEST(Octree, ThreadCountIsClamped) {
  std::vector<double> xyz = randomPoints(10, 2);
  // A thread count of 0 becomes 1 and 1000 becomes 256; a second argument of 0 is accepted.
  EXPECT_EQ(vertexOctree(xyz, 1, 0)->nbrThreads, 1);
  EXPECT_EQ(vertexOctree(xyz, 1, 1000)->nbrThreads, 256);
  EXPECT_EQ(vertexOctree(xyz, 0, 3)->nbrThreads, 3);
}

TEST(Octree, SingleVertexLandsInAllEightChildren) {
  // The count is 1, so only (0.5, -2, 7) is read; the second vertex only marks where a next entry
  // would start.
  const std::vector<double> xyz = {0.5, -2, 7, 0, 0, 0};
  Octree octree(LocNewOctree(1, xyz.data(), xyz.data() + 3, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                             nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr,
                             0, nullptr, nullptr, 1, 1));
  ASSERT_TRUE(octree);
  // A single point gives a box of zero size: eps is 0, and the minimum and maximum are both 0.5 in
  // x.
  EXPECT_EQ(octree->eps, 0);
  EXPECT_EQ(octree->box[0][0], 0.5);
  EXPECT_EQ(octree->box[1][0], 0.5);
  // The root is split even for one item, and the point lies in all 8 children.
  ASSERT_TRUE(octree->root.sub & LOC_SUBDIVIDED);
  auto *kids = static_cast<const LocCell *>(octree->root.ref);
  for (int c = 0; c < 8; c++) {
    EXPECT_EQ(leavesHolding(&kids[c], 1, 1), 1) << c;
    EXPECT_EQ(kids[c].level, 1);
  }
  EXPECT_EQ(octree->h, 0);
  double d;
  const double p[3] = {0.5, -2, 7};
  EXPECT_EQ(LocGetNearestItem(octree.get(), 1, p, &d, 0, nullptr, nullptr, 0), 1);
  EXPECT_EQ(d, 0);
  int list[4];
  EXPECT_EQ(LocGetItemsInBox(octree.get(), 1, 4, list, p, p, 0), 1); // zero-size box with eps = 0
}

TEST(Octree, CopiesOfOnePointStopSplitting) {
  const int n = 100000;
  std::vector<double> xyz(3 * n);
  for (int i = 0; i < n; i++) {
    xyz[3 * i] = 0.25;
    xyz[3 * i + 1] = 0.5;
    xyz[3 * i + 2] = -1;
  }
  Octree alone = vertexOctree(xyz);
  ASSERT_TRUE(alone);
  // 100000 copies of one point cannot be separated, so splitting stops by level 2. Each copy is
  // linked in 8 leaves: 8·n links.
  EXPECT_LE(LocMaxLevel(alone.get()), 2);
  EXPECT_EQ(LocCountLinks(alone.get()), int64_t(8) * n);

  // The same copies among spread points: the stack stays a leaf at an ordinary depth.
  std::vector<double> spread = randomPoints(5000, 3, -1, 1);
  xyz.insert(xyz.end(), spread.begin(), spread.end());
  Octree mixed = vertexOctree(xyz);
  ASSERT_TRUE(mixed);
  EXPECT_LT(LocMaxLevel(mixed.get()), 20);
  double d;
  const double p[3] = {0.25, 0.5, -1};
  // The nearest must be one of the copies, numbered 1 to n, at distance 0.
  int r = LocGetNearestItem(mixed.get(), 1, p, &d, LUM_MERGE_THRESHOLD, nullptr, nullptr, 0);
  EXPECT_GE(r, 1);
  EXPECT_LE(r, n);
  EXPECT_EQ(d, 0);
}

TEST(Octree, VertexOnTheRootMidpointIsListedInEveryChild) {
  std::vector<double> xyz = {0, 0, 0, 1, 1, 1};
  // The first octree only supplies the box. The midpoint added lies inside the data's range, so
  // the rebuilt box, and its midpoint, stay the same.
  Octree probe = vertexOctree(xyz);
  double mid[3];
  for (int a = 0; a < 3; a++) mid[a] = probe->box[0][a] * 0.5 + probe->box[1][a] * 0.5;
  xyz.insert(xyz.end(), mid, mid + 3);
  Octree octree = vertexOctree(xyz);
  // Vertex 3 lies on the split point of all three axes, so each of the 8 children lists it.
  EXPECT_EQ(leavesHolding(&octree->root, 1, 3), 8);
}

TEST(Octree, BoxIsACubeAroundTheDataWithAShiftedCentre) {
  std::vector<double> xyz = {0, 0, 0, 2, 1, 0.5};
  Octree octree = vertexOctree(xyz);
  // The data spans 2 in x, 1 in y and 0.5 in z, so s = 2 is the largest extent.
  const double s = 2, shift = 1.1920928955078125e-07 * s;
  EXPECT_DOUBLE_EQ(octree->eps, 2.220446049250313e-16 * s);
  // Each axis is centred on the data's midpoint (1 in x, 0.5 in y) moved by shift, with the same
  // half-side of 1.02 on every axis: a cube.
  EXPECT_DOUBLE_EQ(octree->box[0][0], 1 + shift - 1.02);
  EXPECT_DOUBLE_EQ(octree->box[1][1], 0.5 + shift + 1.02);
}

TEST(Octree, PoolBytesCoverScratchGridChunkAndLinks) {
  Octree octree = vertexOctree(randomPoints(50, 5));
  // LocFreeOctree returns the bytes it released.
  int64_t bytes = LocFreeOctree(octree.release());
  EXPECT_GE(bytes, int64_t(sizeof(LocItemSource) + sizeof(LocItemScratch) + sizeof(LocCellScratch) +
                           sizeof(LocGridCell) + 8 * sizeof(LocCell) * LOC_BLOCKS_PER_CHUNK +
                           sizeof(LocItemLink) * LOC_LINKS_PER_BLOCK));
}

TEST(Octree, TriangleSoupCoversEveryPointOfEveryTriangle) {
  // Two triangles by coordinates; the second reaches far out in z.
  const std::vector<double> tris = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 5};
  Octree octree(LocNewTriangleSoupOctree(2, tris.data(), tris.data() + 9, 1, 1));
  ASSERT_TRUE(octree);
  EXPECT_EQ(octree->source->count[1], 0);
  // Count 1 (vertices) is 0 and count 3 (triangles) is 2: the soup holds triangles only.
  EXPECT_EQ(octree->source->count[3], 2);
  EXPECT_LE(octree->box[0][2], 0);
  EXPECT_GE(octree->box[1][2], 5);
  int list[4];
  const double m[3] = {0.1, 0.1, -0.1}, M[3] = {0.2, 0.2, 0.1};
  // Only triangle 1, in z = 0, meets this box. Triangle 2 lies in the plane y = 0, below the box's
  // y >= 0.1.
  EXPECT_EQ(LocGetItemsInBox(octree.get(), 3, 4, list, m, M, 0), 1);
  EXPECT_EQ(list[0], 1);
}

TEST(Octree, NonFiniteCoordinatesAreLeftOutOfTheBoxAndTheTree) {
  std::vector<double> xyz = randomPoints(100, 9);
  // Both bad coordinates belong to vertex 11 (x and y).
  xyz[30] = NAN;
  xyz[31] = INFINITY;
  Octree octree = vertexOctree(xyz);
  ASSERT_TRUE(octree);
  EXPECT_TRUE(std::isfinite(octree->box[1][1]));
  EXPECT_EQ(leavesHolding(&octree->root, 1, 11), 0);
  double d;
  // Vertex 11 is in no leaf, so a query at its own coordinates finds nothing.
  EXPECT_EQ(LocGetNearestItem(octree.get(), 1, &xyz[30], &d, LUM_MERGE_THRESHOLD, nullptr, nullptr, 0), 0);
}

} // namespace

// The Z order of vertices: the eight corners of a cube, given in reverse and with a copy, come out with x
// varying fastest, then y, then z, copies in number order; a non-finite coordinate counts as the minimum.
TEST(OctreeZOrder, CornersComeOutInZOrderWithCopiesInNumberOrder) {
  std::vector<double> xyz;
  // Corners are given from 7 down to 0, so index i holds corner 7 - i: index 7 is (0,0,0) and
  // index 0 is (1,1,1).
  for (int c = 7; c >= 0; c--) xyz.insert(xyz.end(), {double(c & 1), double((c >> 1) & 1), double(c >> 2)});
  xyz.insert(xyz.end(), {1, 1, 1, NAN, 0, 0}); // vertex 9 copies corner 7, vertex 10 sits at corner 0
  for (int base : {0, 1}) {
    std::vector<uint64_t> order;
    LocZOrder(10, &xyz[0], &xyz[3], base, order);
    std::vector<int> got;
    for (uint64_t e : order) got.push_back(LocZOrderVertex(e) - base);
    // The expected values are 0-based indices. Index 7 comes first at (0,0,0), then 9 (its NaN x
    // taken as the minimum), then corners 1 to 7, with copy 8 after index 0.
    EXPECT_EQ(got, (std::vector<int>{7, 9, 6, 5, 4, 3, 2, 1, 0, 8})) << base;
  }
  std::vector<uint64_t> none;
  // A count of 0 yields an empty order.
  LocZOrder(0, &xyz[0], &xyz[3], 1, none);
  EXPECT_TRUE(none.empty());
}
