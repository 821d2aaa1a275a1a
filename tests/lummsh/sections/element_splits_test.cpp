#include "lummsh/sections/element_splits.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using lumtest::tetVolume;

struct SplitCase {
  EntTyp typ;
  const char *name;
  std::vector<double> xyz; // a convex element in local vertex order
  double volume;
  std::vector<std::vector<int>> quadFaces;
};

std::vector<SplitCase> splitCases() {
  return {
      {LUM_TYP_PYR, "pyramid", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1}, 1.0 / 3, {{0, 3, 2, 1}}},
      {LUM_TYP_PRI,
       "prism",
       {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1},
       0.5,
       {{0, 1, 4, 3}, {1, 2, 5, 4}, {0, 3, 5, 2}}},
      {LUM_TYP_HEX,
       "hexahedron",
       lumtest::unitCube(),
       1.0,
       {{0, 3, 2, 1}, {0, 1, 5, 4}, {0, 4, 7, 3}, {6, 2, 3, 7}, {6, 5, 1, 2}, {6, 7, 4, 5}}},
  };
}

std::set<std::pair<int, int>> splitEdges(int n, const int tets[][4], const int *ver) {
  std::set<std::pair<int, int>> edges;
  for (int t = 0; t < n; t++)
    for (int a = 0; a < 4; a++)
      for (int b = a + 1; b < 4; b++) {
        int u = ver[tets[t][a]], v = ver[tets[t][b]];
        edges.insert({std::min(u, v), std::max(u, v)});
      }
  return edges;
}

// Every numbering of the element's vertices: the split fills the element with positive tetrahedra, cuts each
// quadrilateral face along the diagonal through its smallest vertex number, and stays within the edge bound.
TEST(ElementSplits, EveryNumberingFillsTheElementAndCutsFacesAtTheirSmallestVertex) {
  for (const SplitCase &c : splitCases()) {
    SCOPED_TRACE(c.name);
    int nv = lum_ShapeVertexCount(lum_Typ2Shape(c.typ));
    std::vector<int> perm(nv);
    std::iota(perm.begin(), perm.end(), 1);
    std::set<int> counts;
    size_t largestEdgeSet = 0;
    do {
      int tets[LUM_MAX_SPLIT_TETS][4];
      int n = lum_SplitIntoTetrahedra(c.typ, perm.data(), tets);
      counts.insert(n);
      double total = 0;
      for (int t = 0; t < n; t++) {
        double v = tetVolume(&c.xyz[3 * tets[t][0]], &c.xyz[3 * tets[t][1]], &c.xyz[3 * tets[t][2]],
                             &c.xyz[3 * tets[t][3]]);
        ASSERT_GT(v, 1e-12);
        total += v;
      }
      ASSERT_NEAR(total, c.volume, 1e-12);
      auto edges = splitEdges(n, tets, perm.data());
      largestEdgeSet = std::max(largestEdgeSet, edges.size());
      for (const auto &f : c.quadFaces) {
        int a = perm[f[0]], b = perm[f[1]], cc = perm[f[2]], d = perm[f[3]];
        bool first = std::min(a, cc) < std::min(b, d);
        std::pair<int, int> chosen = first ? std::make_pair(std::min(a, cc), std::max(a, cc))
                                           : std::make_pair(std::min(b, d), std::max(b, d));
        std::pair<int, int> other = first ? std::make_pair(std::min(b, d), std::max(b, d))
                                          : std::make_pair(std::min(a, cc), std::max(a, cc));
        ASSERT_TRUE(edges.count(chosen));
        ASSERT_FALSE(edges.count(other));
      }
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(largestEdgeSet, static_cast<size_t>(lum_SplitEdgeBound(c.typ)));
    if (c.typ == LUM_TYP_HEX) {
      EXPECT_EQ(counts, (std::set<int>{5, 6}));
    }
  }
}

TEST(ElementSplits, HexahedronWithNoDiagonalAtTheOppositeCornerGivesFive) {
  // Vertex 0 holds the smallest number, so the split keeps the local order. The three faces through vertex 6
  // have their smallest number at vertices 2, 2 and 5 (no diagonal at 6), or at vertex 6 itself.
  const int none[8] = {1, 4, 2, 5, 6, 3, 8, 7};
  const int all[8] = {1, 3, 4, 5, 6, 7, 2, 8};
  int tets[LUM_MAX_SPLIT_TETS][4];
  EXPECT_EQ(lum_SplitIntoTetrahedra(LUM_TYP_HEX, none, tets), 5);
  EXPECT_EQ(lum_SplitIntoTetrahedra(LUM_TYP_HEX, all, tets), 6);
  const int ver[4] = {9, 3, 7, 5};
  ASSERT_EQ(lum_SplitIntoTetrahedra(LUM_TYP_TET, ver, tets), 1);
  EXPECT_EQ(std::vector<int>(tets[0], tets[0] + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(lum_SplitIntoTetrahedra(15, ver, tets), 0);
}

// A hexahedron and a prism glued along a quadrilateral: whatever the numbering, both cut it alike.
TEST(ElementSplits, NeighboursSplitTheirSharedFaceAlike) {
  // Hexahedron = unit cube; the prism sits on its face x = 1 (hexahedron vertices 1, 2, 6, 5).
  std::mt19937 random(7);
  for (int trial = 0; trial < 500; trial++) {
    std::vector<int> numbers(10);
    std::iota(numbers.begin(), numbers.end(), 1);
    std::shuffle(numbers.begin(), numbers.end(), random);
    // Global vertices: 0..7 the cube, 8, 9 the prism's ridge.
    const int hex[8] = {numbers[0], numbers[1], numbers[2], numbers[3],
                        numbers[4], numbers[5], numbers[6], numbers[7]};
    // Prism triangles (1, 2, 8) and (5, 6, 9): its face 0 1 4 3 is cube vertices 1 2 6 5.
    const int pri[6] = {numbers[1], numbers[2], numbers[8], numbers[5], numbers[6], numbers[9]};
    int hexTets[LUM_MAX_SPLIT_TETS][4], priTets[LUM_MAX_SPLIT_TETS][4];
    auto hexEdges = splitEdges(lum_SplitIntoTetrahedra(LUM_TYP_HEX, hex, hexTets), hexTets, hex);
    auto priEdges = splitEdges(lum_SplitIntoTetrahedra(LUM_TYP_PRI, pri, priTets), priTets, pri);
    for (auto diagonal : {std::make_pair(numbers[1], numbers[6]), std::make_pair(numbers[2], numbers[5])}) {
      auto key = std::make_pair(std::min(diagonal.first, diagonal.second),
                                std::max(diagonal.first, diagonal.second));
      ASSERT_EQ(hexEdges.count(key), priEdges.count(key)) << "trial " << trial;
    }
  }
}

TEST(ElementSplits, RepeatedVertexNumbersNameTheirFirstPosition) {
  // A hexahedron collapsed onto a prism: its top face repeats numbers.
  const int ver[8] = {1, 2, 3, 4, 5, 6, 6, 5};
  int tets[LUM_MAX_SPLIT_TETS][4];
  int n = lum_SplitIntoTetrahedra(LUM_TYP_HEX, ver, tets);
  for (int t = 0; t < n; t++)
    for (int c = 0; c < 4; c++) EXPECT_LT(tets[t][c], 6);
}

} // namespace
