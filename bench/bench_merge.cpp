// Merging duplicated vertices: 10^5 to 10^7 vertices of which 10 % copy an earlier vertex, spread at random,
// on a grid or in tight clusters, in nearest mode (distance 0) and box mode (distance 1e-10); then meshes as
// they come to the tool (two copies of one mesh, a triangle soup, copies of one point) with the fast searches
// beside the octree. Reports the vertices per second and the peak memory beyond the mesh per vertex.
#include "console_silence.h"
#include "lummsh/lummsh.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

enum Spread { RANDOM, GRID, CLUSTERED };

// Coordinates of n vertices (1-based, three per vertex), 10 % of them copies of earlier ones.
std::vector<double> makePoints(int n, Spread spread) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> g(0, 1e-3);
  std::vector<double> xyz(3 * (static_cast<size_t>(n) + 1), 0.0);
  const int side = static_cast<int>(std::ceil(std::cbrt(n)));
  std::vector<double> centres(3 * 1000);
  for (double &c : centres) c = u(rng);
  int unique = 0;
  for (int v = 1; v <= n; v++) {
    double *p = &xyz[3 * static_cast<size_t>(v)];
    if (v > 1 && u(rng) < 0.1) {
      const double *q = &xyz[3 * (1 + static_cast<size_t>(u(rng) * (v - 1)))];
      memcpy(p, q, 3 * sizeof(double));
      continue;
    }
    switch (spread) {
    case RANDOM:
      for (int a = 0; a < 3; a++) p[a] = u(rng);
      break;
    case GRID: {
      int k = unique;
      p[0] = (k % side) / double(side);
      p[1] = (k / side % side) / double(side);
      p[2] = (k / side / side) / double(side);
      break;
    }
    case CLUSTERED: {
      int c = static_cast<int>(u(rng) * 1000) % 1000;
      for (int a = 0; a < 3; a++) p[a] = centres[3 * c + a] + g(rng);
      break;
    }
    }
    unique++;
  }
  return xyz;
}

// Times `merge` on a fresh object holding the n vertices `xyz` (1-based) at each iteration; what the last
// iteration removed and the peak memory it added, in bytes.
template <class Merge>
void timeMerges(benchmark::State &state, const std::vector<double> &xyz, int n, Merge merge, int *removed,
                double *extraBytes) {
  for (auto _ : state) {
    state.PauseTiming();
    LumObject *object = nullptr;
    lum_NewInterface(&object);
    object->dim = 3;
    object->Ver.nbr = object->Ver.max = n;
    object->crdVer = static_cast<double *>(malloc(xyz.size() * sizeof(double)));
    memcpy(object->crdVer, xyz.data(), xyz.size() * sizeof(double));
    object->Ver.ref = static_cast<int *>(calloc(static_cast<size_t>(n) + 1, sizeof(int)));
    bench::PeakMemory memory;
    memory.start();
    state.ResumeTiming();
    {
      Silence silence;
      *removed = merge(object);
    }
    state.PauseTiming();
    memory.stop();
    *extraBytes = memory.extraKb * 1024.0;
    lum_FreeInterface(&object);
    state.ResumeTiming();
  }
}

void BM_MergeVertices(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const Spread spread = static_cast<Spread>(state.range(1));
  const double dist = state.range(2) ? 1e-10 : 0.0;
  const std::vector<double> xyz = makePoints(n, spread);
  int removed = 0;
  double extraBytes = 0;
  timeMerges(
      state, xyz, n, [dist](LumObject *object) { return mergeVertices(object, nullptr, dist); }, &removed,
      &extraBytes);
  state.counters["removed"] = removed;
  state.counters["peak_extra_B_per_vertex"] = extraBytes / n;
  state.counters["vertices_per_s"] =
      benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetComplexityN(n);
}

enum Shape { TWO_COPIES, SOUP, ONE_POINT };

// Coordinates (1-based) of n vertices: two copies of a jittered lattice of n/2 points numbered row by row,
// the second after the first; the three own vertices of each triangle of a wavy lattice surface (interior
// points in six triangles); or n copies of one point.
std::vector<double> makeShape(int n, Shape shape) {
  std::vector<double> xyz(3 * (static_cast<size_t>(n) + 1), 0.0);
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> jitter(-0.25, 0.25);
  auto at = [&](int v) { return &xyz[3 * static_cast<size_t>(v)]; };
  switch (shape) {
  case TWO_COPIES: {
    const int half = n / 2, side = static_cast<int>(std::ceil(std::cbrt(half)));
    for (int v = 1; v <= half; v++) {
      const int k = v - 1;
      const int ijk[3] = {k % side, k / side % side, k / side / side};
      for (int a = 0; a < 3; a++) at(v)[a] = (ijk[a] + jitter(rng)) / side;
      memcpy(at(half + v), at(v), 3 * sizeof(double));
    }
    for (int v = 2 * half + 1; v <= n; v++) memcpy(at(v), at(1), 3 * sizeof(double));
    break;
  }
  case SOUP: {
    const int triangles = n / 3, side = static_cast<int>(std::ceil(std::sqrt(triangles / 2.0)));
    auto point = [&](int i, int j, double *p) {
      p[0] = double(i) / side;
      p[1] = double(j) / side;
      p[2] = 0.1 * std::sin(6 * p[0]) * std::cos(5 * p[1]);
    };
    int v = 1;
    for (int t = 0; t < triangles; t++) {
      const int cell = t / 2, i = cell % side, j = cell / side;
      const int corners[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
      for (const auto &c : corners[t % 2]) point(i + c[0], j + c[1], at(v++));
    }
    for (; v <= n; v++) memcpy(at(v), at(1), 3 * sizeof(double));
    break;
  }
  case ONE_POINT:
    for (int v = 1; v <= n; v++) at(v)[0] = at(v)[1] = at(v)[2] = 0.5;
    break;
  }
  return xyz;
}

// Arguments: vertex count, shape, distance (0: 0, 1: 1e-6), search (0 fast, 1 octree).
void BM_MergeShapes(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const double dist = state.range(2) ? 1e-6 : 0.0;
  const MergeSearch search = state.range(3) ? MergeSearch::Octree : MergeSearch::Fast;
  const std::vector<double> xyz = makeShape(n, static_cast<Shape>(state.range(1)));
  int removed = 0;
  double extraBytes = 0;
  timeMerges(
      state, xyz, n,
      [dist, search](LumObject *object) { return mergeVerticesWith(object, nullptr, dist, search); },
      &removed, &extraBytes);
  state.counters["removed"] = removed;
  state.counters["peak_extra_B_per_vertex"] = extraBytes / n;
  state.counters["ns_per_vertex"] = benchmark::Counter(
      double(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void shapeArguments(benchmark::internal::Benchmark *b) {
  for (int search : {0, 1})
    for (int shape : {TWO_COPIES, SOUP})
      for (int dist : {0, 1})
        for (int n : {1000000, 10000000}) b->Args({n, shape, dist, search});
  // Copies of one point in box mode, where a walk that lists every copy for every copy would grow with the
  // square of their number.
  for (int search : {0, 1})
    for (int n : {10000, 100000, 1000000, 10000000}) b->Args({n, ONE_POINT, 1, search});
}

// The two halves of a merge alone: building the octree over the vertices, and one nearest query per vertex.
void BM_OctreeBuild(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> xyz = makePoints(n, static_cast<Spread>(state.range(1)));
  for (auto _ : state) {
    LocOctree *octree =
        LocNewOctree(n, &xyz[3], &xyz[6], 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                     nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 1, 1);
    state.PauseTiming();
    state.counters["pool_B_per_vertex"] = double(LocFreeOctree(octree)) / n;
    state.ResumeTiming();
  }
  state.counters["vertices_per_s"] =
      benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_OctreeNearest(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> xyz = makePoints(n, static_cast<Spread>(state.range(1)));
  LocOctree *octree =
      LocNewOctree(n, &xyz[3], &xyz[6], 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                   nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 1, 1);
  for (auto _ : state)
    for (int v = 1; v <= n; v++) {
      double d;
      benchmark::DoNotOptimize(LocGetNearestItem(octree, 1, &xyz[3 * static_cast<size_t>(v)], &d,
                                                 1.1754943508222875e-38, nullptr, nullptr, 0));
    }
  state.counters["queries_per_s"] =
      benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
  LocFreeOctree(octree);
}

void arguments(benchmark::internal::Benchmark *b) {
  for (int mode : {0, 1})
    for (int spread : {RANDOM, GRID, CLUSTERED})
      for (int n : {100000, 1000000, 10000000}) b->Args({n, spread, mode});
}

} // namespace

// Arguments: vertex count, spread (0 random, 1 grid, 2 clustered), mode (0 nearest, 1 box).
BENCHMARK(BM_MergeVertices)->Apply(arguments)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MergeShapes)->Apply(shapeArguments)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OctreeBuild)
    ->ArgsProduct({{100000, 1000000, 10000000}, {RANDOM, GRID, CLUSTERED}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_OctreeNearest)
    ->ArgsProduct({{100000, 1000000, 10000000}, {RANDOM, GRID, CLUSTERED}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
