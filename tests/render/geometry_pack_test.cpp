/*
 * Checks the helpers that turn mesh data into float arrays for drawing: the frame of a bounding
 * box and the mapping of points into it, the packing of elements with only the vertices they use,
 * the gathering and rescaling of values, the line sets of a box and of a cut plane, and the
 * bounding box of a set of points. Boxes are six doubles, min then max for x, y and z, and a frame
 * is four doubles, centre x, y, z then scale. Packed results are owned through Packed, so
 * LumFreePackedElements runs at the end of each scope.
 */
#include "render/bounding_box.h"
#include "render/geometry_pack.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {
// Lets unique_ptr release packed elements through LumFreePackedElements.
struct PackedDeleter {
  void operator()(LumPackedElements *p) const { LumFreePackedElements(p); }
};
using Packed = std::unique_ptr<LumPackedElements, PackedDeleter>;

std::vector<double> frameOf(const std::vector<double> &box) {
  std::vector<double> frame(4);
  LumBoxCenterScale(box.data(), frame.data());
  return frame;
}

TEST(Frame, CentreAndScaleOfTheLargestSide) {
  // The largest side is 2, along x, so the scale is 1 / 2 = 0.5 and the centre is the midpoint of
  // each axis, (1, 0.5, 0).
  EXPECT_EQ(frameOf({0, 2, 0, 1, 0, 0}), (std::vector<double>{1, 0.5, 0, 0.5}));
  // A box shrunk to one point has no side to divide by, and the scale falls back to 1 around that
  // point.
  EXPECT_EQ(frameOf({3, 3, 4, 4, 5, 5}), (std::vector<double>{3, 4, 5, 1}));
  double empty[6];
  LumEmptyBox(empty);
  // An empty box and a box with an infinite side both give the identity frame: origin and scale 1.
  EXPECT_EQ(frameOf(std::vector<double>(empty, empty + 6)), (std::vector<double>{0, 0, 0, 1}));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(frameOf({0, inf, 0, 1, 0, 1}), (std::vector<double>{0, 0, 0, 1}));
}

TEST(Frame, PointsMapToTheFrame) {
  const double frame[4] = {1, 0.5, 0, 0.5};
  const double xyz[] = {0, 0, 0, 2, 1, 4};
  // Each output is (p - centre) * scale: x gives (0 - 1) * 0.5 = -0.5 and y gives (0 - 0.5) * 0.5
  // = -0.25; the array is released with free.
  float *out = LumScaleToFrame(frame, 2, xyz);
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{-0.5f, -0.25f, 0, 0.5f, 0.25f, 2}));
  free(out);
}

TEST(Pack, KeepsUsedVerticesInOrderOfFirstUse) {
  std::vector<double> xyz(30);
  for (int i = 0; i < 30; i++) xyz[i] = i;
  const double frame[4] = {0, 0, 0, 1};
  // Two elements of 2 nodes, numbered from 1: nodes 5, 2 and 9 are vertices 4, 1 and 8.
  const int nodes[] = {5, 2, 5, 9};
  Packed packed(LumPackElements(frame, 10, xyz.data(), 2, nodes, 2));
  ASSERT_EQ(packed->nbrVertices, 3);
  EXPECT_EQ(packed->nbrElements, 2);
  // Packed indices are 0-based and follow first use, so node 5 becomes 0 in both elements, node 2
  // becomes 1 and node 9 becomes 2.
  EXPECT_EQ(std::vector<int>(packed->elementNodes, packed->elementNodes + 4), (std::vector<int>{0, 1, 0, 2}));
  // Vertex 4 holds 12, 13, 14 and passes unchanged through the identity frame.
  EXPECT_EQ(std::vector<float>(packed->xyz, packed->xyz + 9),
            (std::vector<float>{12, 13, 14, 3, 4, 5, 24, 25, 26}));

  std::vector<float> single(xyz.begin(), xyz.end());
  // The float overload packs the same three vertices.
  Packed fromFloats(LumPackElements(frame, 10, single.data(), 2, nodes, 2));
  EXPECT_EQ(fromFloats->nbrVertices, 3);
  // With no elements and no node array, every vertex is packed and elementNodes stays null.
  Packed all(LumPackElements(frame, 10, xyz.data(), 0, nullptr, 3));
  EXPECT_EQ(all->nbrVertices, 10);
  EXPECT_EQ(all->elementNodes, nullptr);
  EXPECT_EQ(all->xyz[29], 29.0f);
}

TEST(Pack, BadNodeIndexGivesNoVertices) {
  const double xyz[30] = {};
  const double frame[4] = {0, 0, 0, 1};
  // Node 0 is below the 1-based range and is reported as index -1.
  const int zero[] = {1, 0, 2, 3};
  testing::internal::CaptureStdout();
  Packed packed(LumPackElements(frame, 10, xyz, 2, zero, 2));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "% Error: index given -1 for entity 2 is incompatible with the number of vertices 10 \n");
  // A failed pack still returns an object, with no vertices and null xyz, so callers test
  // nbrVertices rather than the pointer.
  EXPECT_EQ(packed->nbrVertices, 0);
  EXPECT_EQ(packed->xyz, nullptr);

  const float xyzf[30] = {};
  // Node 11 is index 10, one past the last of 10 vertices.
  const int above[] = {1, 11};
  testing::internal::CaptureStdout();
  Packed floats(LumPackElements(frame, 10, xyzf, 1, above, 2));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "% Error: index given 10 is incompatible with the number of vertices 10 \n");
  EXPECT_EQ(floats->nbrVertices, 0);
}

TEST(Pack, SubsetPacksListedElementsAndChecksThem) {
  std::vector<double> xyz(15);
  for (int i = 0; i < 15; i++) xyz[i] = i;
  const double frame[4] = {0, 0, 0, 1};
  const int nodes[] = {1, 2, 2, 3, 4, 5};
  const int list[] = {3, 1};
  // The arguments are 5 vertices, 3 elements, 2 listed, 2 nodes each; list entries are 1-based
  // element numbers, so 3 is nodes 4 and 5, and 1 is nodes 1 and 2.
  Packed packed(LumPackElementSubset(frame, 5, xyz.data(), 3, 2, nodes, 2, list));
  ASSERT_EQ(packed->nbrVertices, 4);
  EXPECT_EQ(packed->nbrElements, 2);
  // Vertices are numbered in list order, so the first packed vertex is node 4, whose x is 3 * 3 =
  // 9.
  EXPECT_EQ(std::vector<int>(packed->elementNodes, packed->elementNodes + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(packed->xyz[0], 9.0f);

  const int badList[] = {4};
  testing::internal::CaptureStdout();
  // Element 4 is beyond the 3 elements, and nothing is packed.
  Packed badElement(LumPackElementSubset(frame, 5, xyz.data(), 3, 1, nodes, 2, badList));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "% Error: element 4 of the list is incompatible with the number of elements 3 \n");
  EXPECT_EQ(badElement->nbrVertices, 0);

  const int badNodes[] = {1, 6};
  testing::internal::CaptureStdout();
  // A list count of 0 with no list still packs and checks the elements, so the bad node 6 is
  // caught.
  Packed badNode(LumPackElementSubset(frame, 5, xyz.data(), 1, 0, badNodes, 2, nullptr));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("incompatible with the number of vertices 5"),
            std::string::npos);
  EXPECT_EQ(badNode->nbrVertices, 0);
}

TEST(PackValues, GathersInOrderOrByIndex) {
  const double values[] = {1.5, 2.5, 3.5, 4.5};
  // Two items of two values each, taken in order: 4 floats, and the index field records each
  // source position.
  LumPackedValues *inOrder = LumPackValues(values, 2, nullptr, 2);
  ASSERT_NE(inOrder, nullptr);
  EXPECT_EQ(inOrder->nbrValues, 4);
  EXPECT_EQ(std::vector<float>(inOrder->values, inOrder->values + 4),
            (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));
  EXPECT_EQ(inOrder->index[3], 3);
  LumFreePackedValues(inOrder);
  const int index[] = {3, 0};
  // With an index, the two items of one value each are values[3] and values[0].
  LumPackedValues *picked = LumPackValues(values, 2, index, 1);
  EXPECT_EQ(std::vector<float>(picked->values, picked->values + 2), (std::vector<float>{4.5f, 1.5f}));
  LumFreePackedValues(picked);
  // Zero items give null.
  EXPECT_EQ(LumPackValues(values, 0, nullptr, 2), nullptr);
  const int negative[] = {-1};
  testing::internal::CaptureStdout();
  // A negative index is refused with a message and no result.
  EXPECT_EQ(LumPackValues(values, 1, negative, 1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "% Error: value index -1 is negative \n");
}

// Values whose largest finite magnitude reaches 2^100 are divided, exactly, by the power of two that brings
// it below 2^100; others are left alone. Values that are not finite do not choose the scale.
TEST(PackValues, ScaledDownOnlyNearTheLargestFloat) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> values;
    float scale;
  } cases[] = {
      {{1.5, -2.5, 0}, 1.0f},
      {{std::ldexp(1.0, 99), -std::ldexp(1.0, 100) + std::ldexp(1.0, 76)}, 1.0f}, // below 2^100
      {{std::ldexp(1.0, 100), 1}, 2.0f},                                          // 2^100 itself
      {{3e38, -3e38, 1e-30, 0}, std::ldexp(1.0f, 28)},
      {{-3.4028234e38, 2}, std::ldexp(1.0f, 28)},
      {{inf, -inf, std::nan(""), 5e30}, 4.0f}, // 5e30 / 4 < 2^100
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.values[0]);
    const int n = static_cast<int>(c.values.size());
    // One item of n values for each case.
    LumPackedValues *packed = LumPackValues(c.values.data(), 1, nullptr, n);
    ASSERT_NE(packed, nullptr);
    // Values are compared after their conversion to float.
    const std::vector<float> before(packed->values, packed->values + n);
    // For 2^100, dividing by 2 brings the largest magnitude to 2^99, so 2 is returned; 3e38 is
    // about 2^127.8 and needs 2^28 to drop below 2^100; 5e30 is about 2^102 and needs 4.
    EXPECT_EQ(LumScaleValues(packed), c.scale);
    for (int i = 0; i < n; i++)
      if (std::isfinite(before[i]))
        EXPECT_EQ(packed->values[i] * c.scale, before[i]) << i;
      else
        EXPECT_EQ(std::isnan(packed->values[i]), std::isnan(before[i])) << i;
    LumFreePackedValues(packed);
  }
}

TEST(BoxLines, CornersAndTwelveEdges) {
  const double box[6] = {0, 1, 0, 1, 0, 1};
  const double frame[4] = {0, 0, 0, 1};
  Packed lines(LumBuildBoxLines(frame, box));
  // Eight corners and twelve edges; nodesPerElement is 0 even though elementNodes holds 24
  // entries, two corners per edge.
  ASSERT_EQ(lines->nbrVertices, 8);
  EXPECT_EQ(lines->nbrElements, 12);
  EXPECT_EQ(lines->nodesPerElement, 0);
  // Corners start at (1, 1, 1) then (1, 1, 0), and corner 7 is (0, 0, 0); the last edge, entries
  // 22 and 23, joins corners 4 and 7.
  EXPECT_EQ(std::vector<float>(lines->xyz, lines->xyz + 6), (std::vector<float>{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(std::vector<float>(lines->xyz + 21, lines->xyz + 24), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(lines->elementNodes[22], 4);
  EXPECT_EQ(lines->elementNodes[23], 7);
}

TEST(BoxLines, CutPlaneOutline) {
  const double box[6] = {0, 1, 0, 1, 0, 1};
  const double frame[4] = {0, 0, 0, 1};
  // The points land at z = 0.5, matching 0 x + 0 y + 1 z - 0.5 = 0.
  const float half[4] = {0, 0, 1, -0.5f};
  Packed square(LumBuildCutPlaneLines(frame, box, half));
  ASSERT_EQ(square->nbrVertices, 4);
  ASSERT_EQ(square->nbrElements, 4);
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(square->xyz[3 * i + 2], 0.5f);
  // Every point ends two segments.
  std::vector<int> uses(4, 0);
  for (int i = 0; i < 8; i++) uses[square->elementNodes[i]]++;
  EXPECT_EQ(uses, (std::vector<int>{2, 2, 2, 2}));
  // z = 2 misses the unit box, which gives an empty result rather than null.
  const float outside[4] = {0, 0, 1, -2};
  Packed none(LumBuildCutPlaneLines(frame, box, outside));
  EXPECT_EQ(none->nbrVertices, 0);
  EXPECT_EQ(none->nbrElements, 0);
}

TEST(BoundingBox, PointsIgnoringNaN) {
  double box[6];
  LumEmptyBox(box);
  // No points leave the box empty, with +infinity as the x minimum.
  LumBoxOfPoints(box, 0, static_cast<const double *>(nullptr));
  EXPECT_EQ(box[0], std::numeric_limits<double>::infinity());
  const double xyz[] = {1, 2, 3, -1, std::nan(""), 5, 0, 0, 0};
  // A NaN is skipped on its own axis only: the second point still sets the x minimum -1 and the z
  // maximum 5.
  LumBoxOfPoints(box, 3, xyz);
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-1, 1, 0, 2, 0, 5}));
  const double corners[] = {1, 2, 3, 9, 9, 4, 5, 6, 9, 9};
  // The trailing 5 is the stride in doubles between points, skipping the two 9s after each point.
  LumBoxOfPoints(box, 2, corners, 5);
  // The box is replaced, not widened: the -1 from the previous call is gone.
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  const float fxyz[] = {1, 1, 1};
  LumBoxOfPoints(box, 1, fxyz);
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{1, 1, 1, 1, 1, 1}));
  const double p[] = {7, 8, 9};
  // A single point gives a box of zero size around it, again replacing the previous contents.
  LumBoxOfPoint(box, p);
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{7, 7, 8, 8, 9, 9}));
}
} // namespace
