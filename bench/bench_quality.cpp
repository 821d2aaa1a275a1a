// Shape quality of large tetrahedral meshes: tetrahedra per second, isotropic and in a vertex metric.
//
// The mesh is a grid of cubes with slightly moved vertices, each cube split into six positively oriented
// tetrahedra around its main diagonal; the first N are listed. The metric variant carries an anisotropic
// vertex Metric field.
#include "grid_tetrahedra.h"
#include "lummsh/lummsh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// Owns a tetrahedral grid mesh with shaken vertices, optionally carrying a constant metric field;
// the object is freed by the destructor.
struct TetMesh {
  LumObject *object = nullptr;

  TetMesh(int nbrTet, bool metric) {
    lum_NewInterface(&object);
    // Picks n cubes per side so that 6n³ reaches nbrTet: for 1 000 000, nbrTet / 6 is 166 667,
    // whose cube root is about 55.03, so n is 56 and 6 · 56³ = 1 053 696 tetrahedra are available,
    // of which the first nbrTet are listed.
    const int n = static_cast<int>(std::ceil(std::cbrt(nbrTet / 6.0)));
    const int m = n + 1;
    // Vertex numbers are 1-based with i fastest; slot 0 of every array is left unused, hence the
    // sizes of nbrVer + 1.
    auto vertex = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
    const size_t nbrVer = static_cast<size_t>(m) * m * m;
    object->dim = 3;
    object->Ver.nbr = object->Ver.max = static_cast<int>(nbrVer);
    object->crdVer = static_cast<double *>(malloc(3 * (nbrVer + 1) * sizeof(double)));
    // A fixed seed makes every run time the same mesh.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> shake(-0.1, 0.1);
    for (int k = 0; k < m; k++)
      for (int j = 0; j < m; j++)
        for (int i = 0; i < m; i++) {
          double *xyz = object->crdVer + 3 * static_cast<size_t>(vertex(i, j, k));
          xyz[0] = i + shake(random), xyz[1] = j + shake(random), xyz[2] = k + shake(random);
        }
    object->Tet.nbr = object->Tet.max = nbrTet;
    object->Tet.nod = static_cast<int *>(malloc(4 * (static_cast<size_t>(nbrTet) + 1) * sizeof(int)));
    object->Tet.ref = static_cast<int *>(calloc(static_cast<size_t>(nbrTet) + 1, sizeof(int)));
    // Starts at 1 because slot 0 of the node array is unused.
    int tet = 1;
    forEachGridTetrahedron(n, nbrTet, vertex, [&](const int *corners) {
      int *nodes = object->Tet.nod + 4 * static_cast<size_t>(tet++);
      for (int v = 0; v < 4; v++) nodes[v] = corners[v];
      double points[12];
      for (int v = 0; v < 4; v++)
        for (int c = 0; c < 3; c++) points[3 * v + c] = object->crdVer[3 * static_cast<size_t>(nodes[v]) + c];
      double e[3][3];
      for (int v = 0; v < 3; v++)
        for (int c = 0; c < 3; c++) e[v][c] = points[3 * (v + 1) + c] - points[c];
      // The determinant of the three edges from the first corner is six times the signed volume;
      // swapping nodes 1 and 2 flips its sign, so every listed tetrahedron ends up positively
      // oriented.
      double det = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) * e[2][0] +
                   (e[0][2] * e[1][0] - e[0][0] * e[1][2]) * e[2][1] +
                   (e[0][0] * e[1][1] - e[0][1] * e[1][0]) * e[2][2];
      if (det < 0) std::swap(nodes[1], nodes[2]);
    });
    if (metric) {
      LumSolution *sol = lum_NewSolution();
      sol->ownsValues = 1;
      sol->dim = 3;
      sol->fieldTyp = LUM_METRIC;
      sol->nbrEnt = static_cast<int>(nbrVer);
      sol->nbrNod = 1;
      sol->values = static_cast<double *>(malloc(6 * (nbrVer + 1) * sizeof(double)));
      // Fills slots 0 to nbrVer, slot 0 included, so every vertex carries the same six metric
      // entries.
      for (size_t v = 0; v <= nbrVer; v++) {
        const double entries[6] = {4.0, 0.5, 0.0, 2.0, 0.1, 1.0};
        for (int c = 0; c < 6; c++) sol->values[6 * v + c] = entries[c];
      }
      object->Ver.sol = sol;
    }
  }
  ~TetMesh() { lum_FreeInterface(&object); }
};

void BM_QualityOfTetrahedra(benchmark::State &state) {
  const int nbrTet = static_cast<int>(state.range(0));
  TetMesh mesh(nbrTet, state.range(1) != 0);
  double *quality = nullptr;
  for (auto _ : state) {
    lum_ComputeQualityOfTetrahedra(mesh.object, &quality);
    benchmark::DoNotOptimize(quality);
  }
  double sum = 0.0;
  // Qualities are read 1-based, matching the element numbering.
  for (int i = 1; i <= nbrTet; i++) sum += quality[i];
  state.counters["mean_quality"] = sum / nbrTet;
  // An iteration-invariant rate multiplies nbrTet by the iterations and divides by the time,
  // giving tetrahedra per second.
  state.counters["elements/s"] =
      benchmark::Counter(static_cast<double>(nbrTet), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_QualityOfTetrahedra)
    ->ArgNames({"tets", "metric"})
    ->Args({1000000, 0})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond);
