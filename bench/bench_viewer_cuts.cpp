// Clipping and capping of 10^6 tetrahedra by the interactive plane: milliseconds per updateClipping and per
// updateCapping, and the resident memory and live buffers after 200 alternating updates ("growth_kB" is the
// resident size after them above the size before them, in the last of three rounds, once the allocator has
// warmed up; "buffers" the buffers alive at the end minus those before). Needs a display (Xvfb) for the
// viewer's OpenGL context.
#include "console_silence.h"
#include "grid_tetrahedra.h"
#include "peak_memory.h"
#include "viewer_bench_support.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

#include <QVector4D>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kCubes = 55; // 6 x 55^3 = 998 250 tetrahedra

// The grid of tetrahedra in memory, with the vertex field x, references 1 and 2 by half.
LumObject *gridObject() {
  const int m = kCubes + 1, nbrVer = m * m * m, nbrTet = 6 * kCubes * kCubes * kCubes;
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 3;
  object->Ver.nbr = object->Ver.max = nbrVer;
  object->crdVer = lum_NewArray<double>(3 * (static_cast<size_t>(nbrVer) + 1));
  object->Ver.ref = lum_NewArray<int>(nbrVer + 1);
  LumSolution *sol = lum_NewSolution();
  sol->ownsValues = 1;
  sol->dim = 3;
  sol->nbrEnt = nbrVer;
  sol->fieldTyp = LUM_SCALAR;
  sol->degree = 1;
  sol->nbrNod = 1;
  sol->values = lum_NewArray<double>(nbrVer + 1);
  int v = 1;
  for (int k = 0; k < m; k++)
    for (int j = 0; j < m; j++)
      for (int i = 0; i < m; i++, v++) {
        double *p = object->crdVer + 3 * static_cast<size_t>(v);
        p[0] = i, p[1] = j, p[2] = k;
        sol->values[v] = i;
      }
  object->Ver.sol = sol;
  LumEntityArrays &tets = lum_Arrays(object, *lum_KindOfTyp(8));
  tets.nbr = tets.max = nbrTet;
  tets.nod = lum_NewArray<int>(4 * (static_cast<size_t>(nbrTet) + 1));
  tets.ref = lum_NewArray<int>(nbrTet + 1);
  int t = 1;
  forEachGridTetrahedron(
      kCubes, nbrTet, [m](int i, int j, int k) { return 1 + i + m * (j + m * k); },
      [&](const int *nodes) {
        for (int c = 0; c < 4; c++) tets.nod[4 * static_cast<size_t>(t) + c] = nodes[c];
        tets.ref[t] = t <= nbrTet / 2 ? 1 : 2;
        t++;
      });
  return object;
}

LumMeshViewer *viewer() {
  static LumMeshViewer *window = nullptr;
  if (!window) {
    window = lumbench::openViewer();
    quietly([&] { window->lum_displayObject(gridObject(), false); });
  }
  return window;
}

// The plane x = c through the middle of a layer of cubes.
void setPlane(LumMeshViewer *v, int step) {
  v->trackball.setPlaneEquation(QVector4D(1, 0, 0, -(kCubes / 2 + 0.37 + 0.001 * (step % 100))));
}

void BM_Cut(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  LumMeshViewer *v = viewer();
  const bool capping = state.range(0) == 1;
  int step = 0;
  for (auto _ : state) {
    setPlane(v, step++);
    quietly([&] { capping ? v->updateCapping() : v->updateClipping(); });
  }
  state.counters["faces"] =
      v->cutTriangleObjects.value(-12) ? v->cutTriangleObjects.value(-12)->nbrElements : 0;
}

void BM_MemoryAfter200Updates(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  LumMeshViewer *v = viewer();
  long growth = 0, buffers = 0;
  for (auto _ : state) {
    quietly([&] {
      setPlane(v, 0);
      v->updateClipping();
      v->updateCapping();
    });
    const long before = bench::statusKiloBytes("VmRSS:");
    const int buffersBefore = v->buffers.size();
    quietly([&] {
      for (int i = 0; i < 200; i++) {
        setPlane(v, i);
        i % 2 ? v->updateCapping() : v->updateClipping();
      }
    });
    growth = bench::statusKiloBytes("VmRSS:") - before;
    buffers = v->buffers.size() - buffersBefore;
  }
  state.counters["growth_kB"] = static_cast<double>(growth);
  state.counters["buffers"] = static_cast<double>(buffers);
}

} // namespace

// Argument 0: updateClipping; 1: updateCapping.
BENCHMARK(BM_Cut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MemoryAfter200Updates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
