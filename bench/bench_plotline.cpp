// Plot over line across a planar mesh of triangles and through a tetrahedral grid (across it, and along its
// edges), and plane sections of the skin of a tetrahedral grid, in elements per second. Outputs go to a
// private temporary folder.
#include "console_silence.h"
#include "grid_tetrahedra.h"
#include "lummsh/lummsh.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Works in a fresh temporary folder for the life of the benchmark.
struct TemporaryFolder {
  std::filesystem::path previous, folder;
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbenchXXXXXX").string();
    folder = mkdtemp(pattern.data());
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  ~TemporaryFolder() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
};

template <typename T> T *heapCopy(const std::vector<T> &values) {
  T *array = static_cast<T *>(malloc(values.size() * sizeof(T)));
  std::copy(values.begin(), values.end(), array);
  return array;
}

// The scalar u = x + y + z at every vertex, as the object's vertex field.
void addLinearField(LumObject *object) {
  std::vector<double> u(static_cast<size_t>(object->Ver.nbr) + 1, 0.0);
  for (int v = 1; v <= object->Ver.nbr; v++)
    u[v] = object->crdVer[3 * v] + object->crdVer[3 * v + 1] + object->crdVer[3 * v + 2];
  LumSolution *sol = lum_NewSolution();
  sol->ownsValues = 1;
  sol->dim = object->dim;
  sol->fieldTyp = LUM_SCALAR;
  sol->nbrEnt = object->Ver.nbr;
  sol->nbrNod = 1;
  sol->degree = 1;
  sol->values = heapCopy(u);
  object->Ver.sol = sol;
}

// An n x n grid of unit squares, two triangles each.
LumObjectPtr squareGrid(int n) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 2;
  auto id = [n](int i, int j) { return 1 + i + (n + 1) * j; };
  std::vector<double> crd(3, 0.0);
  for (int j = 0; j <= n; j++)
    for (int i = 0; i <= n; i++) crd.insert(crd.end(), {double(i), double(j), 0.0});
  std::vector<int> nod(3, 0), ref(1, 0);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      nod.insert(nod.end(),
                 {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j), id(i + 1, j + 1), id(i, j + 1)});
      ref.insert(ref.end(), {1, 1});
    }
  object->crdVer = heapCopy(crd);
  object->Ver.ref = heapCopy(std::vector<int>(crd.size() / 3, 0));
  object->Ver.nbr = static_cast<int>(crd.size() / 3) - 1;
  object->Tri.nod = heapCopy(nod);
  object->Tri.ref = heapCopy(ref);
  object->Tri.nbr = static_cast<int>(ref.size()) - 1;
  addLinearField(object);
  return LumObjectPtr(object);
}

// An n^3 grid of cubes of six tetrahedra each, with its skin as triangles of reference 1.
LumObjectPtr cubeGrid(int n) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 3;
  auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  std::vector<double> crd(3, 0.0);
  for (int k = 0; k <= n; k++)
    for (int j = 0; j <= n; j++)
      for (int i = 0; i <= n; i++) crd.insert(crd.end(), {double(i), double(j), double(k)});
  std::vector<int> tets(4, 0), tetRefs(1, 0);
  forEachGridTetrahedron(n, 6 * n * n * n, id, [&](const int *nodes) {
    tets.insert(tets.end(), nodes, nodes + 4);
    tetRefs.push_back(1);
  });
  // Two triangles per boundary square of each of the six sides.
  std::vector<int> tris(3, 0), triRefs(1, 0);
  auto square = [&](int a, int b, int c, int d) {
    tris.insert(tris.end(), {a, b, c, a, c, d});
    triRefs.insert(triRefs.end(), {1, 1});
  };
  for (int p = 0; p < n; p++)
    for (int q = 0; q < n; q++)
      for (int side : {0, n}) {
        square(id(side, p, q), id(side, p + 1, q), id(side, p + 1, q + 1), id(side, p, q + 1));
        square(id(p, side, q), id(p + 1, side, q), id(p + 1, side, q + 1), id(p, side, q + 1));
        square(id(p, q, side), id(p + 1, q, side), id(p + 1, q + 1, side), id(p, q + 1, side));
      }
  object->crdVer = heapCopy(crd);
  object->Ver.ref = heapCopy(std::vector<int>(crd.size() / 3, 0));
  object->Ver.nbr = static_cast<int>(crd.size() / 3) - 1;
  object->Tet.nod = heapCopy(tets);
  object->Tet.ref = heapCopy(tetRefs);
  object->Tet.nbr = static_cast<int>(tetRefs.size()) - 1;
  object->Tri.nod = heapCopy(tris);
  object->Tri.ref = heapCopy(triRefs);
  object->Tri.nbr = static_cast<int>(triRefs.size()) - 1;
  addLinearField(object);
  return LumObjectPtr(object);
}

// Times run() on the mesh, silenced, in a temporary folder; items are the `count` elements per call.
template <typename Run> void timeOnMesh(benchmark::State &state, int count, Run run) {
  TemporaryFolder folder;
  for (auto _ : state) {
    Silence silence;
    benchmark::DoNotOptimize(run());
  }
  state.counters["elements"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_PlotOverLineTriangles(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  LumObjectPtr mesh = squareGrid(n);
  const double P1[3] = {0.1, 0.37 * n, 0}, P2[3] = {n - 0.1, 0.61 * n, 0};
  timeOnMesh(state, mesh->Tri.nbr, [&] { return PlotOverLine(mesh.get(), P1, P2, "plot.dat"); });
}
// 708^2 x 2 = 1.0e6 triangles.
BENCHMARK(BM_PlotOverLineTriangles)->Arg(100)->Arg(708)->Unit(benchmark::kMillisecond);

void BM_PlotOverLineTetrahedra(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  LumObjectPtr mesh = cubeGrid(n);
  const double P1[3] = {-0.5, 0.3 * n, 0.4 * n}, P2[3] = {n + 0.5, 0.6 * n, 0.55 * n};
  timeOnMesh(state, mesh->Tet.nbr, [&] { return PlotOverLine(mesh.get(), P1, P2, "plot.dat"); });
}
// 55^3 x 6 = 1.0e6 tetrahedra.
BENCHMARK(BM_PlotOverLineTetrahedra)->Arg(20)->Arg(55)->Unit(benchmark::kMillisecond);

// The diagonal of the grid, which runs along mesh edges through mesh vertices: every tetrahedron around
// each edge gives the same chord.
void BM_PlotOverLineAlongEdges(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  LumObjectPtr mesh = cubeGrid(n);
  const double P1[3] = {0, 0, 0}, P2[3] = {double(n), double(n), double(n)};
  timeOnMesh(state, mesh->Tet.nbr, [&] { return PlotOverLine(mesh.get(), P1, P2, "plot.dat"); });
}
BENCHMARK(BM_PlotOverLineAlongEdges)->Arg(20)->Arg(55)->Unit(benchmark::kMillisecond);

// Two planes through the skin of a grid of tetrahedra (items: the tetrahedra).
void BM_ExtractPlaneSections(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  LumObjectPtr mesh = cubeGrid(n);
  const int refs[1] = {1};
  const LumCutPlane planes[2] = {{{0, 0, 1, -0.37 * n}, 1, refs}, {{1, 1, 0, -0.9 * n}, 1, refs}};
  timeOnMesh(state, mesh->Tet.nbr, [&] { return lum_ExtractPlaneSections(mesh.get(), 2, planes, "sec"); });
}
BENCHMARK(BM_ExtractPlaneSections)->Arg(20)->Arg(55)->Unit(benchmark::kMillisecond);

} // namespace
