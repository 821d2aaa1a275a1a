// Cut search, plane section and capping of tetrahedral meshes, in elements per second. The section and the
// capping also report their peak resident memory above what the process held before the call ("extra_MB").
#include "lummsh/lummsh.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A grid of nx x ny x nz unit cubes, each split into the 6 tetrahedra around its diagonal 0-6.
struct GridMesh {
  LumObject *object = nullptr;
  GridMesh(int nx, int ny, int nz) {
    lum_NewInterface(&object);
    object->dim = 3;
    auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    const int nbrVer = (nx + 1) * (ny + 1) * (nz + 1);
    object->crdVer = static_cast<double *>(malloc(sizeof(double) * 3 * (static_cast<size_t>(nbrVer) + 1)));
    object->Ver.ref = static_cast<int *>(calloc(static_cast<size_t>(nbrVer) + 1, sizeof(int)));
    for (int k = 0; k <= nz; k++)
      for (int j = 0; j <= ny; j++)
        for (int i = 0; i <= nx; i++) {
          double *p = object->crdVer + 3 * id(i, j, k);
          p[0] = i, p[1] = j, p[2] = k;
        }
    object->Ver.nbr = nbrVer;
    const size_t nbrTet = 6 * static_cast<size_t>(nx) * ny * nz;
    int *nod = static_cast<int *>(malloc(sizeof(int) * 4 * (nbrTet + 1)));
    int *ref = static_cast<int *>(calloc(nbrTet + 1, sizeof(int)));
    const int kuhn[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                            {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    size_t t = 1;
    for (int k = 0; k < nz; k++)
      for (int j = 0; j < ny; j++)
        for (int i = 0; i < nx; i++) {
          const int c[8] = {
              id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
              id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
          for (const auto &tet : kuhn) {
            for (int v = 0; v < 4; v++) nod[4 * t + v] = c[tet[v]];
            ref[t++] = 1;
          }
        }
    object->Tet.nod = nod;
    object->Tet.ref = ref;
    object->Tet.nbr = object->Tet.max = static_cast<int>(nbrTet);
  }
  ~GridMesh() { lum_FreeInterface(&object); }
};

// About n tetrahedra in a cube of cells.
std::unique_ptr<GridMesh> cube(int64_t n) {
  int side = static_cast<int>(std::ceil(std::cbrt(n / 6.0)));
  return std::make_unique<GridMesh>(side, side, side);
}

void BM_CutSearch(benchmark::State &state) {
  auto mesh = cube(state.range(0));
  const int side = static_cast<int>(std::cbrt(mesh->object->Tet.nbr / 6.0) + 0.5);
  const double plane[4] = {1, 0.3, 0.2, -0.5 * side};
  const bool parallel = state.range(1) != 0;
  LumStatus status;
  for (auto _ : state) {
    int n = 0, *list = nullptr;
    if (parallel)
      lum_GetCutEntitiesPar(mesh->object, plane, LUM_TYP_TET, &n, &list, &status);
    else
      lum_GetCutEntities(mesh->object, plane, LUM_TYP_TET, &n, &list, &status);
    benchmark::DoNotOptimize(n);
    free(list);
  }
  state.SetItemsProcessed(state.iterations() * mesh->object->Tet.nbr);
}

// The plane section (lum_Cappingtet) of the elements the plane cuts: items are the cut tetrahedra.
void sectionOf(benchmark::State &state, GridMesh &mesh, const double plane[4]) {
  LumStatus status;
  int n = 0, *list = nullptr;
  lum_GetCutEntitiesPar(mesh.object, plane, LUM_TYP_TET, &n, &list, &status);
  int64_t triangles = 0;
  bench::PeakMemory memory;
  for (auto _ : state) {
    memory.start();
    CutFaceArrays faces = {};
    lum_Cappingtet(mesh.object, plane, LUM_TYP_TET, n, list, &faces.nbrCutTriFac, &faces.crdCutTriFac,
                   &faces.locCutTriFac, &faces.lnkCutTriFac, &faces.nbrCutQuaFac, &faces.crdCutQuaFac,
                   &faces.locCutQuaFac, &faces.lnkCutQuaFac, &status);
    triangles = faces.nbrCutTriFac;
    memory.stop();
    lum_FreeCutFaceArrays(&faces);
  }
  free(list);
  state.counters["extra_MB"] = memory.extraMB();
  state.counters["cut"] = n;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetItemsProcessed(state.iterations() * n);
}

// A cube of about n tetrahedra cut through its middle.
void BM_SectionOfCutList(benchmark::State &state) {
  auto mesh = cube(state.range(0));
  const int side = static_cast<int>(std::cbrt(mesh->object->Tet.nbr / 6.0) + 0.5);
  const double plane[4] = {1, 0.3, 0.2, -0.5 * side};
  sectionOf(state, *mesh, plane);
}

// A slab one cell thick: the plane z = 0.5 cuts every one of its n tetrahedra.
void BM_SectionOfEveryTetrahedron(benchmark::State &state) {
  const int side = static_cast<int>(std::ceil(std::sqrt(state.range(0) / 6.0)));
  GridMesh mesh(side, side, 1);
  const double plane[4] = {1e-5, 2e-5, 1, -0.5};
  sectionOf(state, mesh, plane);
}

// The capping mesh (lum_CappingByPlane) of a cube of about n tetrahedra cut through its middle: items are
// the cut tetrahedra.
void BM_CappingOfCutList(benchmark::State &state) {
  auto mesh = cube(state.range(0));
  const int side = static_cast<int>(std::cbrt(mesh->object->Tet.nbr / 6.0) + 0.5);
  const double plane[4] = {1, 0.3, 0.2, -0.5 * side};
  LumStatus status;
  int n = 0, *list = nullptr;
  lum_GetCutEntitiesPar(mesh->object, plane, LUM_TYP_TET, &n, &list, &status);
  bench::PeakMemory memory;
  int vertices = 0, triangles = 0;
  for (auto _ : state) {
    memory.start();
    LumObject *target = nullptr;
    lum_NewInterface(&target);
    CutFaceLink *triLinks = nullptr, *quaLinks = nullptr;
    if (lum_CappingByPlane(mesh->object, plane, LUM_TYP_TET, n, list, target, &triLinks, &quaLinks, &status))
      state.SkipWithError(status.message);
    vertices = target->Ver.nbr;
    triangles = target->Tri.nbr;
    memory.stop();
    free(triLinks);
    free(quaLinks);
    lum_FreeInterface(&target);
  }
  free(list);
  state.counters["extra_MB"] = memory.extraMB();
  state.counters["cut"] = n;
  state.counters["vertices"] = vertices;
  state.counters["triangles"] = triangles;
  state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_CappingOfCutList)->ArgName("tets")->Arg(2800000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SectionOfCutList)
    ->ArgName("tets")
    ->Arg(1000000)
    ->Arg(2800000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SectionOfEveryTetrahedron)
    ->ArgName("tets")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CutSearch)
    ->ArgNames({"tets", "par"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
