// The normalised Jacobian in the viewer, from the key press to the coloured frame: the Jacobians of every P2
// tetrahedron, the colours carried to the rebuilt skin, and one frame, with the peak resident memory of the
// step above what the process held before ("extra_MB"). The mesh is a grid of P2 tetrahedra curved in its top
// tenth; its skin is rebuilt from the volume elements when the mesh is shown. Needs a display (Xvfb).
#include "console_silence.h"
#include "p2_tetrahedra.h"
#include "peak_memory.h"
#include "viewer_bench_support.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// A mesh object holding the P2 tetrahedra of `count` elements (reference 1).
LumObject *meshOf(const P2Mesh &p2) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 3;
  const size_t nbrVer = p2.crd.size() / 3 - 1;
  object->Ver.nbr = object->Ver.max = static_cast<int>(nbrVer);
  object->crdVer = lum_NewArray<double>(p2.crd.size());
  std::copy(p2.crd.begin(), p2.crd.end(), object->crdVer);
  object->Ver.ref = lum_NewArray<int>(nbrVer + 1);
  LumEntityArrays &tets = lum_Arrays(object, *lum_KindOfTyp(lum_TypTetP2()));
  tets.nbr = tets.max = p2.count;
  tets.nod = lum_NewArray<int>(p2.nodes.size());
  std::copy(p2.nodes.begin(), p2.nodes.end(), tets.nod);
  tets.ref = lum_NewArray<int>(static_cast<size_t>(p2.count) + 1);
  for (int e = 1; e <= p2.count; e++) tets.ref[e] = 1;
  return object;
}

// Argument: the number of P2 tetrahedra.
void BM_JacobianKeyToColouredFrame(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  LumMeshViewer *viewer = lumbench::openViewer();
  const P2Mesh p2 = p2Tetrahedra(static_cast<int>(state.range(0)), false);
  bench::PeakMemory memory;
  for (auto _ : state) {
    state.PauseTiming();
    quietly([&] {
      viewer->clearScene();
      viewer->lum_displayObject(meshOf(p2), false);
      viewer->drawNow();
    });
    memory.start();
    state.ResumeTiming();
    quietly([&] {
      viewer->renderOptions.JacOn = true;
      viewer->performJacobianComputation();
      viewer->drawNow();
    });
    state.PauseTiming();
    memory.stop();
    quietly([&] {
      viewer->resetJacobianValues(viewer->mesh);
      viewer->renderOptions.JacOn = false;
    });
    state.ResumeTiming();
  }
  state.counters["extra_MB"] = memory.extraMB();
  state.counters["elements/s"] =
      benchmark::Counter(double(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JacobianKeyToColouredFrame)
    ->Arg(6000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
