// Mesh edits on large triangle meshes: boundary edges, connected components and neighbourhood levels,
// in triangles per second.
//
// The mesh is a grid of unit squares, each split into two triangles along its diagonal; the first N
// triangles are kept. Every call works on the same mesh: the boundary edges replace the edges the previous
// call made, the components relabel the triangles, and the levels start from a reset each time.
#include "lummsh/lummsh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

struct TriangleGrid {
  LumObject *object = nullptr;
  explicit TriangleGrid(int nbrTri) {
    lum_NewInterface(&object);
    const int n = static_cast<int>(std::ceil(std::sqrt(nbrTri / 2.0)));
    const int m = n + 1;
    auto vertex = [m](int i, int j) { return 1 + i + m * j; };
    object->dim = 2;
    object->Ver.nbr = object->Ver.max = m * m;
    object->crdVer = static_cast<double *>(malloc(3 * (static_cast<size_t>(m) * m + 1) * sizeof(double)));
    object->Ver.ref = static_cast<int *>(calloc(static_cast<size_t>(m) * m + 1, sizeof(int)));
    for (int j = 0; j < m; j++)
      for (int i = 0; i < m; i++) {
        double *xyz = object->crdVer + 3 * static_cast<size_t>(vertex(i, j));
        xyz[0] = i, xyz[1] = j, xyz[2] = 0;
      }
    object->Tri.nbr = object->Tri.max = nbrTri;
    object->Tri.nod = static_cast<int *>(malloc(3 * (static_cast<size_t>(nbrTri) + 1) * sizeof(int)));
    object->Tri.ref = static_cast<int *>(calloc(static_cast<size_t>(nbrTri) + 1, sizeof(int)));
    int t = 0;
    for (int j = 0; j < n && t < nbrTri; j++)
      for (int i = 0; i < n && t < nbrTri; i++) {
        const int a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
        const int tri[2][3] = {{a, b, c}, {a, c, d}};
        for (int s = 0; s < 2 && t < nbrTri; s++) {
          t++;
          for (int v = 0; v < 3; v++) object->Tri.nod[3 * static_cast<size_t>(t) + v] = tri[s][v];
        }
      }
  }
  ~TriangleGrid() { lum_FreeInterface(&object); }
};

// One grid per size, kept between the benchmarks.
TriangleGrid &grid(int nbrTri) {
  static std::map<int, std::unique_ptr<TriangleGrid>> grids;
  auto &slot = grids[nbrTri];
  if (!slot) slot = std::make_unique<TriangleGrid>(nbrTri);
  return *slot;
}

void BM_BoundaryEdges(benchmark::State &state) {
  TriangleGrid &mesh = grid(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(lum_AddBoundaryEdges(mesh.object, nullptr));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ConnectedComponents(benchmark::State &state) {
  TriangleGrid &mesh = grid(static_cast<int>(state.range(0)));
  LumStatus status{};
  for (auto _ : state)
    benchmark::DoNotOptimize(lum_SetConnectedComponentRefsOfDegree(mesh.object, 1, &status));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Ten layers grown around vertex 1 and taken back: each layer is one pass over the triangles.
void BM_NeighbourhoodLevels(benchmark::State &state) {
  TriangleGrid &mesh = grid(static_cast<int>(state.range(0)));
  const int layers = 10;
  for (auto _ : state) {
    lum_ResetMiniMeshLevels(mesh.object);
    mesh.object->levelVer[1] = 1;
    mesh.object->miniMeshLevel = 1;
    for (int l = 0; l < layers; l++) lum_GrowMiniMeshLevel(mesh.object);
    for (int l = 0; l < layers; l++) lum_ShrinkMiniMeshLevel(mesh.object);
  }
  lum_FreeMiniMeshLevels(mesh.object);
  state.SetItemsProcessed(state.iterations() * state.range(0) * layers);
}

} // namespace

BENCHMARK(BM_BoundaryEdges)->RangeMultiplier(10)->Range(100000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectedComponents)
    ->RangeMultiplier(10)
    ->Range(100000, 10000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeighbourhoodLevels)
    ->RangeMultiplier(10)
    ->Range(100000, 10000000)
    ->Unit(benchmark::kMillisecond);
