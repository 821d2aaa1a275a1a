// Lagrange-to-Bézier conversion of whole meshes: P2 triangles with 3 components (node coordinates), Q4
// quadrilaterals with 1 (a solution) and P2 tetrahedra with 3, swept by size. Reports elements per second,
// element-components per second (elements times components per node), the working memory of one call
// (scratch field and written flags) and the process's peak resident memory. Large calls run on worker
// threads, so rates are per second of wall-clock time.
#include "lummsh/lummsh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

// A structured mesh of n x n unit squares at degree d, nodes on the shared fine lattice of (dn + 1)^2 points:
// quadrilaterals fill each square, triangles split it along its diagonal. Element lists follow
// DefaultNodeOrdering, so neighbours share their edge nodes.
struct Mesh {
  int nbrNod = 0, nodPerElt = 0, nbrElt = 0;
  std::vector<int> lists;
};

Mesh structuredMesh(int shape, int d, int n) {
  Mesh mesh;
  const int side = d * n + 1, dim = lum_LatticeDim(shape);
  const int *order = DefaultNodeOrdering(shape, d);
  mesh.nbrNod = side * side;
  mesh.nodPerElt = lum_ShapeNodeCount(shape, d);
  // Corners (in unit squares) of the triangles of one square: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  const int triangles[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++)
      for (int t = 0; t < (shape == LUM_TRI ? 2 : 1); t++) {
        for (int k = 0; k < mesh.nodPerElt; k++) {
          const int *lat = order + k * dim;
          int x = d * i, y = d * j;
          if (shape == LUM_TRI)
            for (int v = 0; v < 3; v++) {
              x += lat[v] * triangles[t][v][0];
              y += lat[v] * triangles[t][v][1];
            }
          else {
            x += lat[0];
            y += lat[1];
          }
          mesh.lists.push_back(y * side + x);
        }
        mesh.nbrElt++;
      }
  return mesh;
}

// A grid of n^3 cubes split into six tetrahedra each, at degree 2: the nodes are the points of the fine
// lattice of (2n + 1)^3 points (those no element lists stay unused), so neighbours share their edge nodes.
Mesh tetrahedralMesh(int n) {
  static const int kuhn[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                 {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  static const int cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  Mesh mesh;
  const int side = 2 * n + 1, dim = lum_LatticeDim(LUM_TET);
  const int *order = DefaultNodeOrdering(LUM_TET, 2);
  mesh.nbrNod = side * side * side;
  mesh.nodPerElt = lum_ShapeNodeCount(LUM_TET, 2);
  mesh.lists.reserve(static_cast<size_t>(6) * n * n * n * mesh.nodPerElt);
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        for (const auto &tet : kuhn) {
          for (int node = 0; node < mesh.nodPerElt; node++) {
            int p[3] = {2 * i, 2 * j, 2 * k};
            for (int v = 0; v < 4; v++)
              for (int x = 0; x < 3; x++) p[x] += order[node * dim + v] * cube[tet[v]][x];
            mesh.lists.push_back(p[0] + side * (p[1] + side * p[2]));
          }
          mesh.nbrElt++;
        }
  return mesh;
}

double peakResidentMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void convertMesh(benchmark::State &state, int shape, int degree, int components) {
  const int n = static_cast<int>(state.range(0));
  const Mesh mesh = shape == LUM_TET ? tetrahedralMesh(n) : structuredMesh(shape, degree, n);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> lagrange(static_cast<size_t>(mesh.nbrNod) * components), field;
  for (float &v : lagrange) v = dist(rng);
  for (auto _ : state) {
    state.PauseTiming();
    field = lagrange;
    state.ResumeTiming();
    LagrangeToBezier(mesh.nbrNod, degree, field.data(), components, mesh.nbrElt, mesh.lists.data(),
                     mesh.nodPerElt);
    benchmark::DoNotOptimize(field.data());
  }
  state.SetItemsProcessed(state.iterations() * mesh.nbrElt);
  state.counters["elements"] = mesh.nbrElt;
  state.counters["element_components/s"] =
      benchmark::Counter(static_cast<double>(mesh.nbrElt) * components,
                         benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
  state.counters["work_MB"] =
      (static_cast<double>(mesh.nbrNod) * components * sizeof(float) + mesh.nbrNod) / 1e6;
  state.counters["peak_rss_MB"] = peakResidentMB();
}

// n x n squares of two triangles: up to 2 * 708^2 = 1,002,528 triangles.
void BM_ConvertTrianglesP2xyz(benchmark::State &state) {
  convertMesh(state, LUM_TRI, 2, 3);
}
// n x n quadrilaterals: up to 317^2 = 100,489.
void BM_ConvertQuadrilateralsQ4(benchmark::State &state) {
  convertMesh(state, LUM_QUA, 4, 1);
}

// n^3 cubes of six tetrahedra: up to 6 * 55^3 = 998,250 tetrahedra.
void BM_ConvertTetrahedraP2xyz(benchmark::State &state) {
  convertMesh(state, LUM_TET, 2, 3);
}

BENCHMARK(BM_ConvertTetrahedraP2xyz)->Arg(12)->Arg(26)->Arg(55)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertTrianglesP2xyz)
    ->Arg(71)
    ->Arg(224)
    ->Arg(708)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ConvertQuadrilateralsQ4)
    ->Arg(32)
    ->Arg(100)
    ->Arg(317)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
