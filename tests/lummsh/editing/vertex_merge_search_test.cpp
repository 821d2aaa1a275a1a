// The fast searches of the vertex merge against the octree: same survivors, numbers, meshes and messages.
#include "lummsh/editing/editing.h"

#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using fixtures::Mesh;

namespace {

using Points = std::vector<double>; // three coordinates per vertex, vertex 1 first

// Points spread over a few clusters on a lattice of step `step`, then exact copies, near copies (within and
// just beyond `near`) and copies with -0 for 0 appended, all shuffled into the numbering.
Points scattered(int n, double step, double near, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> lattice(0, 40), pick(0, 1 << 30);
  Points xyz;
  for (int v = 0; v < n; v++) {
    const int kind = v < 10 ? 0 : pick(rng) % 6;
    if (kind <= 2) {
      for (int a = 0; a < 3; a++) xyz.push_back(lattice(rng) * step * (a + 1) - (a == 2 ? 20 * step : 0));
      continue;
    }
    const int u = pick(rng) % (v);
    const double *p = &xyz[3 * static_cast<size_t>(u)];
    const double offsets[] = {0, 0, 0.4 * near, near, 1.5 * near};
    const double d = offsets[pick(rng) % 5];
    xyz.insert(xyz.end(), {p[0] + d, p[1] - (kind == 4 ? d : 0), p[2] == 0 ? -0.0 : p[2]});
  }
  return xyz;
}

// The three own vertices of each triangle of a lattice surface: interior points in six triangles.
Points soup(int side) {
  Points xyz;
  for (int i = 0; i < side; i++)
    for (int j = 0; j < side; j++) {
      const int corners[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
      for (const auto &half : corners)
        for (const auto &c : half) {
          const double x = (i + c[0]) * 0.1, y = (j + c[1]) * 0.1;
          xyz.insert(xyz.end(), {x, y, 0.3 * std::sin(x) * y});
        }
    }
  return xyz;
}

// Two copies of random points, the second moved by less than `shift` on each axis.
Points twoCopies(int n, double shift, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  Points xyz;
  for (int v = 0; v < 3 * n; v++) xyz.push_back(u(rng));
  for (int v = 0; v < 3 * n; v++) xyz.push_back(xyz[v] + shift * 0.5 * u(rng));
  return xyz;
}

// The printed text with the time line left out and each run of merge lines in increasing order: the octree
// lists the vertices of one box in its walk order.
std::string canonical(const std::string &out) {
  std::istringstream in(out);
  std::vector<std::string> lines, run;
  std::string line;
  auto endRun = [&] {
    std::sort(run.begin(), run.end(), [](const std::string &a, const std::string &b) {
      return std::stoi(a.substr(15)) < std::stoi(b.substr(15));
    });
    lines.insert(lines.end(), run.begin(), run.end());
    run.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind(" cpu time to get nearest ", 0) == 0) continue;
    if (line.rfind("  Merge vertex ", 0) == 0) {
      run.push_back(line);
      continue;
    }
    endRun();
    lines.push_back(line);
  }
  endRun();
  std::string text;
  for (const std::string &l : lines) text += l + "\n";
  return text;
}

struct Outcome {
  int removed;
  std::string text;
  std::vector<double> crd;
  std::vector<int> refs, edges;
};

Outcome merged(const Points &xyz, double dist, MergeSearch search) {
  const int n = static_cast<int>(xyz.size() / 3);
  std::vector<int> refs, nodes;
  for (int v = 1; v <= n; v++) {
    refs.push_back(v);
    nodes.insert(nodes.end(), {v, v % n + 1});
  }
  Mesh mesh;
  mesh.vertices(xyz, refs);
  mesh.elements(LUM_TYP_EDG, nodes, refs);
  testing::internal::CaptureStdout();
  Outcome o;
  o.removed = mergeVerticesWith(mesh.object, nullptr, dist, search);
  o.text = canonical(testing::internal::GetCapturedStdout());
  const int m = mesh->Ver.nbr;
  o.crd.assign(mesh->crdVer + 3, mesh->crdVer + 3 * (m + 1));
  o.refs.assign(mesh->Ver.ref + 1, mesh->Ver.ref + m + 1);
  o.edges.assign(mesh->Edg.nod + 2, mesh->Edg.nod + 2 * (n + 1));
  return o;
}

void expectSameAsOctree(const Points &xyz, double dist, const std::string &what) {
  std::ostringstream trace;
  trace << what << ", distance " << dist;
  SCOPED_TRACE(trace.str());
  const Outcome fast = merged(xyz, dist, MergeSearch::Fast), tree = merged(xyz, dist, MergeSearch::Octree);
  EXPECT_EQ(fast.removed, tree.removed);
  EXPECT_EQ(fast.text, tree.text);
  ASSERT_EQ(fast.refs, tree.refs);
  ASSERT_EQ(fast.edges, tree.edges);
  ASSERT_EQ(fast.crd.size(), tree.crd.size());
  // Bit for bit: -0 apart from 0, NaN equal to itself.
  EXPECT_EQ(memcmp(fast.crd.data(), tree.crd.data(), fast.crd.size() * sizeof(double)), 0);
}

} // namespace

TEST(VertexMergeSearch, FastSearchesGiveTheOctreesMerge) {
  const double step = 1e-3;
  for (double dist : {0.0, 1e-9, 0.3 * step, step, 3 * step}) {
    expectSameAsOctree(scattered(3000, step, dist > 0 ? dist : step, 1), dist, "scattered points");
    expectSameAsOctree(scattered(600, step, step, 2), dist, "small cloud");
    expectSameAsOctree(soup(14), dist, "triangle soup");
    expectSameAsOctree(twoCopies(1500, dist, 3), dist, "two copies");
  }
}

TEST(VertexMergeSearch, OddCoordinatesGiveTheOctreesMergeToo) {
  // NaN and infinite coordinates, copies of one point, tiny coordinates whose squared differences vanish,
  // and everything in one cell of a huge distance.
  Points odd = {NAN, 0, 0, NAN, 0, 0, 0, NAN, INFINITY, 1, 1, 1};
  for (int v = 0; v < 300; v++) odd.insert(odd.end(), {0.25, 0.5, v % 3 ? 0.0 : -0.0});
  odd.insert(odd.end(), {1, 1, 1, 2, 2, 2});
  Points infinite = odd;
  infinite.insert(infinite.end(), {INFINITY, 0, 0, INFINITY, 0, 0, 1, -INFINITY, 1});
  Points tiny = {1e-300, 0, 0, 0, 0, 0, 2e-300, 0, 0, 1e-300, 0, 0, 1, 1, 1, 1, 1, 1};
  for (double dist : {0.0, 1e-6, 0.3, 1e200}) {
    expectSameAsOctree(odd, dist, "NaN, copies of a point, -0");
    expectSameAsOctree(infinite, dist, "infinite coordinates");
    expectSameAsOctree(tiny, dist, "tiny coordinates");
  }
}
