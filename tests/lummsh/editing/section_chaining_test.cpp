#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using edits::printed;

struct SectionChain {
  int *ball = nullptr, *list = nullptr, *pos = nullptr, *ends = nullptr, nEnds = -1, result = -1;
  std::string out;
  SectionChain(const std::vector<double> &crd, const std::vector<int> &edges) {
    out = printed([&] {
      result =
          ChainSectionEdges(static_cast<int>(crd.size() / 3), crd.data(), static_cast<int>(edges.size() / 3),
                            edges.data(), &ball, &list, &pos, &nEnds, &ends);
    });
  }
  ~SectionChain() {
    free(ball);
    free(list);
    free(pos);
    free(ends);
  }
  std::vector<int> order(int n) const { return std::vector<int>(list, list + n); }
};

// Points on the x axis at x = 0, 1, 2, ...
std::vector<double> onAxis(std::vector<double> xs) {
  std::vector<double> crd;
  for (double x : xs) crd.insert(crd.end(), {x, 0, 0});
  return crd;
}

TEST(SectionChains, EveryPointIsPlacedChainAfterChain) {
  struct Case {
    const char *name;
    std::vector<double> crd;
    std::vector<int> edges;
    std::vector<int> order;
    int nEnds;
  };
  const Case cases[] = {
      // Starts at the first free end, not at the one nearest to anything.
      {"open chain", onAxis({0, 1, 2}), {2, 3, 7, 1, 2, 7}, {0, 1, 2}, 2},
      {"closed chain alone", onAxis({0, 1, 2, 3}), {1, 2, 7, 2, 3, 7, 3, 4, 7, 4, 1, 7}, {0, 1, 2, 3}, 0},
      // The closed triangle 3-4-5 follows the open chain 0-1-2 once its ends are used.
      {"open then closed",
       onAxis({0, 1, 2, 5, 6, 7}),
       {1, 2, 7, 2, 3, 7, 4, 5, 7, 5, 6, 7, 6, 4, 7},
       {0, 1, 2, 3, 4, 5},
       2},
      // The second chain 3-4 starts at its end nearest to point 1, where the first one stopped; the point 2
      // without edge comes last.
      {"two open chains", onAxis({5, 0, 9, 1, 8}), {1, 2, 7, 4, 5, 7}, {0, 1, 3, 4, 2}, 5},
  };
  for (const Case &c : cases) {
    SectionChain chain(c.crd, c.edges);
    EXPECT_EQ(chain.result, 0) << c.name;
    EXPECT_EQ(chain.nEnds, c.nEnds) << c.name;
    EXPECT_EQ(chain.order(static_cast<int>(c.order.size())), c.order) << c.name;
  }
}

TEST(SectionChains, AThirdEdgeAtAPointStopsTheWalkWithAFailure) {
  // Point 0 keeps its first two edges (to 2 and 3); the walk from point 1 arrives by the dropped third.
  SectionChain chain(onAxis({0, 1, 2, 3}), {3, 1, 7, 4, 1, 7, 2, 1, 7});
  EXPECT_EQ(chain.result, 2);
  EXPECT_EQ(chain.out, "WARNING: a vertex belongs to more than 2 edges !! \nContact Hotline \n"
                       "  3 vertices belong to less than 2 edges\n"
                       "Warning2: second vertex not found \nBallVer[jPlane][0] = 0 1 \n");
}

} // namespace

namespace {

TEST(LinePlots, NothingIsSampledWithoutAPlanarOrVolumeMeshOrWithoutVertices) {
  edits::Mesh flat(1);
  const double P1[3] = {0, 0, 0}, P2[3] = {1, 0, 0};
  int result = -1;
  EXPECT_EQ(printed([&] { result = PlotOverLine(flat.object, P1, P2, "never.dat"); }), "");
  EXPECT_EQ(result, 2);
  // Without elements the kinds are named; without vertices nothing is crossed. Nothing is written.
  edits::Mesh empty(3);
  EXPECT_EQ(
      printed([&] { result = PlotOverLine(empty.object, P1, P2, "never.dat"); }),
      "  ERROR: nothing to do: this tool handles only (degree 1) Tetrahedra, or Triangles Quadrilaterals "
      "whose vertices share one z \n  The mesh has no element \n");
  EXPECT_EQ(result, LUM_NOTHING_PLOTTED);
  EXPECT_EQ(
      printed([&] { result = PlotOverLine3D(empty.object, P1, P2, "never.dat"); }),
      "  Point P1 0 0 0 \n  Point P2 1 0 0 \n"
      "  ERROR: the segment crosses no element from side to side between P1 and P2: nothing written \n");
  EXPECT_EQ(result, LUM_NOTHING_PLOTTED);
  // Far points are written short, as typed.
  const double far1[3] = {-1e19, 0.5, 0}, far2[3] = {1e308, 0, -2.5e-300};
  EXPECT_EQ(
      printed([&] { result = PlotOverLine3D(empty.object, far1, far2, "never.dat"); }),
      "  Point P1 -1e+19 0.5 0 \n  Point P2 1e+308 0 -2.5e-300 \n"
      "  ERROR: the segment crosses no element from side to side between P1 and P2: nothing written \n");
  EXPECT_FALSE(std::ifstream("never.dat").good());
}

} // namespace

namespace {

// Many separate segments: each chain after the first starts at the free end nearest to where the previous
// one stopped (the first of equal distances), checked against a scan of every end.
TEST(SectionChains, EachChainStartsAtTheNearestFreeEndAmongMany) {
  for (int flat = 0; flat < 2; flat++) {
    std::vector<double> crd;
    std::vector<int> edges;
    unsigned seed = 12345;
    auto random = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % 64); // coarse values, so that equal distances occur
    };
    const int nbrSegments = 300;
    for (int k = 0; k < nbrSegments; k++) {
      for (int e = 0; e < 2; e++) crd.insert(crd.end(), {random(), random(), flat ? 0.0 : random()});
      edges.insert(edges.end(), {2 * k + 1, 2 * k + 2, 0});
    }
    const double P[3] = {0, 0, 0};
    for (int section = 0; section < 2; section++) {
      int *ball = nullptr, *list = nullptr, *pos = nullptr, *ends = nullptr, nEnds = 0;
      printed([&] {
        if (section)
          ChainSectionEdges(2 * nbrSegments, crd.data(), nbrSegments, edges.data(), &ball, &list, &pos,
                            &nEnds, &ends);
        else
          ChainEdgesFromPoint(P, 2 * nbrSegments, crd.data(), nbrSegments, edges.data(), &ball, &list, &pos,
                              &nEnds, &ends);
      });
      ASSERT_EQ(nEnds, 2 * nbrSegments);
      std::vector<char> placed(2 * nbrSegments, 0);
      auto d2 = [&](int a, const double *x) {
        double d = 0;
        for (int i = 0; i < 3; i++) d += (crd[3 * a + i] - x[i]) * (crd[3 * a + i] - x[i]);
        return d;
      };
      for (int p = 0; p < 2 * nbrSegments; p += 2) {
        const double *from = p == 0 ? (section ? &crd[0] : P) : &crd[3 * list[p - 1]];
        int best = -1;
        for (int v = 0; v < 2 * nbrSegments; v++)
          if (!placed[v] && (best < 0 || d2(v, from) < d2(best, from))) best = v;
        ASSERT_EQ(list[p], best) << "position " << p << (flat ? " flat" : " volume")
                                 << (section ? " section" : "");
        placed[list[p]] = placed[list[p + 1]] = 1;
      }
      free(ball);
      free(list);
      free(pos);
      free(ends);
    }
  }
}

} // namespace
