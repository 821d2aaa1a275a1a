/*
 * Tests three things. ChainEdgesFromPoint orders segments into chains, starting each chain from
 * the free end nearest a point or nearest the previous chain's stop. lum_Str2Typ maps short type
 * names to codes and agrees with the list from GetAvailableTypesList. lum_ChainGridCells sizes a
 * grid for the chain ends. Chained makes one call, keeps its printed output, and frees the arrays
 * the call allocates.
 */
#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using edits::printed;

struct Chained {
  // nEnds starts at -1 so that a call which never sets it shows up. The call allocates each array,
  // and the destructor frees them with free.
  int *ball = nullptr, *list = nullptr, *pos = nullptr, *ends = nullptr, nEnds = -1;
  std::string out;
  Chained(const double P[3], const std::vector<double> &crd, const std::vector<int> &edges) {
    // Coordinates come in x, y, z triples and edges in triples whose first two values are 1-based
    // point numbers. The third value is 0 in every test.
    out = printed([&] {
      ChainEdgesFromPoint(P, static_cast<int>(crd.size() / 3), crd.data(), static_cast<int>(edges.size() / 3),
                          edges.data(), &ball, &list, &pos, &nEnds, &ends);
    });
  }
  ~Chained() {
    free(ball);
    free(list);
    free(pos);
    free(ends);
  }
  // list holds 0-based point numbers in chain order, with -1 after an open chain's last point.
  // order copies its first n entries.
  std::vector<int> order(int n) const { return std::vector<int>(list, list + n); }
};

// Points 0..3 on a line, x = 0, 1, 2, 3.
const std::vector<double> line = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};

TEST(ChainEdges, StraightChainFromTheEndNearThePoint) {
  const double P[3] = {3.2, 0, 0};
  // P lies beyond x = 3, so the chain starts at point 3 whatever order the edges come in.
  Chained c(P, line, {3, 4, 0, 1, 2, 0, 2, 3, 0}); // scrambled: 2-3, 0-1, 1-2
  EXPECT_EQ(c.nEnds, 2);
  EXPECT_EQ(c.out, "  2 vertices belong to less than 2 edges\n");
  EXPECT_EQ(c.order(5), (std::vector<int>{3, 2, 1, 0, -1}));
  // pos[i] is the position of point i in list: point 3 comes first and point 0 fourth.
  EXPECT_EQ(std::vector<int>(c.pos, c.pos + 4), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(std::vector<int>(c.ends, c.ends + 4), (std::vector<int>{0, 1, 3, 1}));
}

TEST(ChainEdges, SecondChainStartsNearWhereTheFirstStopped) {
  // Chain A: 0-1 at x = 0, 1; chain B: 2-3 at x = 5, 4 (its end 3 is nearer to point 1).
  const std::vector<double> crd = {0, 0, 0, 1, 0, 0, 5, 0, 0, 4, 0, 0};
  const double P[3] = {-1, 0, 0};
  Chained c(P, crd, {1, 2, 0, 3, 4, 0});
  EXPECT_EQ(c.nEnds, 4);
  // Chain A runs 0, 1 from the end nearest P. B then starts at point 3 (x = 4), which is nearer to
  // point 1 than point 2 (x = 5) is, and no -1 separates the two chains.
  EXPECT_EQ(c.order(5), (std::vector<int>{0, 1, 3, 2, -1}));
}

TEST(ChainEdges, ClosedLoopComesBackToItsStart) {
  const std::vector<double> crd = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const double P[3] = {9, 9, 9};
  Chained c(P, crd, {1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 0});
  // No point has fewer than two edges, so there are no ends. With P far off, the loop starts at
  // point 0, and list repeats point 0 to close it.
  EXPECT_EQ(c.nEnds, 0);
  EXPECT_EQ(c.order(5), (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST(ChainEdges, EdgesWithAPointZeroAreSkipped) {
  const double P[3] = {0, 0, 0};
  // Edge {0, 3} names point 0, which lies outside the 1-based numbering, so it is skipped. The
  // other three edges still chain points 0 to 3 from P at x = 0.
  Chained c(P, line, {1, 2, 0, 0, 3, 0, 2, 3, 0, 3, 4, 0});
  EXPECT_EQ(c.order(4), (std::vector<int>{0, 1, 2, 3}));
  int *ball = nullptr, *list = nullptr, *pos = nullptr, *ends = nullptr, nEnds = 0;
  // With no points and no edges, the call returns 0 and allocates nothing.
  EXPECT_EQ(ChainEdgesFromPoint(P, 0, line.data(), 1, nullptr, &ball, &list, &pos, &nEnds, &ends), 0);
  EXPECT_EQ(ball, nullptr);
}

TEST(ChainEdges, PointsWithoutSegmentsArePassedOver) {
  // Point 4 at x = 10 has no segment; P lies next to it.
  std::vector<double> crd = line;
  crd.insert(crd.end(), {10, 0, 0});
  const double P[3] = {10, 0, 0};
  Chained c(P, crd, {1, 2, 0, 2, 3, 0, 3, 4, 0});
  // Ends 0 and 3 and the lone point 4 each have fewer than two edges, giving 3 ends. The chain
  // starts at point 3, the nearest point that has an edge, and pos[4] is -1 because point 4 never
  // enters list.
  EXPECT_EQ(c.nEnds, 3);
  EXPECT_EQ(c.order(4), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(c.pos[4], -1);
}

TEST(TypeNames, ShortNamesGiveTheirCodes) {
  const std::pair<const char *, int> names[] = {{"Ver", 1},    {"Cor", 2},    {"Edg", 3},    {"EdgP4", 26},
                                                {"Rdg", 4},    {"Nor", 130},  {"Tri", 5},    {"TriP2", 13},
                                                {"QuaQ3", 21}, {"TetP4", 29}, {"PyrP2", 17}, {"PriP3", 25},
                                                {"Hex", 11},   {"HexQ2", 16}, {"HexQ4", 30}};
  for (const auto &n : names) EXPECT_EQ(lum_Str2Typ(n.first), n.second) << n.first;
  // Names are matched exactly: the lower-case "tri" is refused with -1, and the list of names is
  // printed.
  std::string out = printed([] { EXPECT_EQ(lum_Str2Typ("tri"), -1); });
  EXPECT_EQ(out.rfind("% Unknown type tri \n  Available types are: Ver, Cor, Edg,", 0), 0u) << out;
}

TEST(TypeNames, EveryNameOfTheAvailableListIsAccepted) {
  // The list is what a refused name is answered with: each of its names must be one the parser takes.
  std::unique_ptr<char, decltype(&free)> types(GetAvailableTypesList(), &free);
  ASSERT_TRUE(types);
  std::string list(types.get());
  for (std::string::size_type at = 0; at < list.size();) {
    // Each name runs up to the next comma or the end of the list, with leading spaces skipped.
    // `at` then moves past the comma.
    const auto end = std::min(list.find(',', at), list.size());
    const auto start = list.find_first_not_of(' ', at);
    const std::string name = list.substr(start, end - start);
    std::string said = printed([&] { EXPECT_GT(lum_Str2Typ(name.c_str()), 0) << name; });
    EXPECT_EQ(said, "") << name;
    at = end + 1;
  }
}

} // namespace

TEST(ChainEdges, EndGridIsSizedByTheEndsWhateverTheExtents) {
  // A cut of a box by a plane tilted by a hair: one extent tiny beside two of length 1.
  struct Case {
    const char *what;
    double extent[3];
    int nEnds;
  } cases[] = {
      {"one extent tiny", {1e-9, 1, 1}, 12},
      {"two extents tiny", {1e-9, 1e-12, 1}, 3},
      {"flat, one tiny", {1e-9, 1, 0}, 2},
      {"a cube of ends", {1, 1, 1}, 1000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int cells[3];
    lum_ChainGridCells(c.extent, c.nEnds, cells);
    // The product is taken in long long so that three large cell counts cannot overflow int.
    const long long total = static_cast<long long>(cells[0]) * cells[1] * cells[2];
    EXPECT_GE(total, 1);
    // Whatever the extents, including zero and near-zero ones, the grid has at least one cell and
    // at most 2 nEnds + 8 cells.
    EXPECT_LE(total, 2LL * c.nEnds + 8);
  }
}
