// Building the glyph sets of the viewer: the vector arrows of a field at 10^6 vertices (a 1000 x 1000 grid of
// 2-D triangles), once per change as the frame asks for them, in the fixed-length mode and in the
// edge-length mode (which also gathers an edge length per vertex); and the metric glyphs of the same grid.
// The displayed-vertex list is computed once and kept, as between two changes of the settings. Then the
// frames of a small 3-D grid showing the metric ellipsoids of a picked triangle: the same pick in every
// frame (drawn from its buffer) against a pick that changes at every frame (built again each time). Needs a
// display (Xvfb) for the viewer's OpenGL context.
#include "console_silence.h"
#include "viewer_bench_support.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_types.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kSide = 1000; // vertices per side

LumSolution *newVertexField(int nbrVer, int fieldTyp, int k, LumSolution *next) {
  LumSolution *sol = lum_NewSolution();
  sol->ownsValues = 1;
  sol->dim = 2;
  sol->nbrEnt = nbrVer;
  sol->fieldTyp = fieldTyp;
  sol->nbrNod = 1;
  sol->values = lum_NewArray<double>((static_cast<size_t>(nbrVer) + 1) * k);
  sol->next = next;
  return sol;
}

// The grid with a rotating vector field (field 1) and an anisotropic metric field (field 2).
LumObject *makeGrid() {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 2;
  const int nbrVer = kSide * kSide;
  object->Ver.nbr = object->Ver.max = nbrVer;
  object->crdVer = lum_NewArray<double>(3 * (static_cast<size_t>(nbrVer) + 1));
  object->Ver.ref = lum_NewArray<int>(static_cast<size_t>(nbrVer) + 1);
  LumSolution *metric = newVertexField(nbrVer, LUM_METRIC, 3, nullptr);
  LumSolution *vector = newVertexField(nbrVer, LUM_VECTOR, 2, metric);
  for (int j = 0; j < kSide; j++)
    for (int i = 0; i < kSide; i++) {
      const size_t v = static_cast<size_t>(j) * kSide + i + 1;
      const double x = static_cast<double>(i) / (kSide - 1), y = static_cast<double>(j) / (kSide - 1);
      object->crdVer[3 * v] = x;
      object->crdVer[3 * v + 1] = y;
      vector->values[2 * v] = -(y - 0.5);
      vector->values[2 * v + 1] = x - 0.5;
      const double metricValues[3] = {1e6 * (1 + x), 1e5 * y, 1e6 * (1 + y)};
      for (int c = 0; c < 3; c++) metric->values[3 * v + c] = metricValues[c];
    }
  object->Ver.sol = vector;
  LumEntityArrays &tri = lum_Arrays(object, *lum_KindOfTyp(LUM_TYP_TRI));
  const int nbrTri = 2 * (kSide - 1) * (kSide - 1);
  tri.nbr = tri.max = nbrTri;
  tri.nod = lum_NewArray<int>(3 * (static_cast<size_t>(nbrTri) + 1));
  tri.ref = lum_NewArray<int>(static_cast<size_t>(nbrTri) + 1);
  size_t t = 1;
  for (int j = 0; j + 1 < kSide; j++)
    for (int i = 0; i + 1 < kSide; i++, t += 2) {
      const int a = j * kSide + i + 1, b = a + 1, c = a + kSide, d = c + 1;
      const int nodes[6] = {a, b, d, a, d, c};
      for (int n = 0; n < 6; n++) tri.nod[3 * t + n] = nodes[n];
      tri.ref[t] = tri.ref[t + 1] = 1;
    }
  return object;
}

// The one viewer of the program (kept by the benchmark session), showing the grid with its sets switched on
// and built once.
LumMeshViewer *viewer() {
  static LumMeshViewer *window = nullptr;
  if (!window) {
    window = lumbench::openViewer();
    window->renderOptions.TessLevel = 1;
    quietly([&] {
      window->clearScene();
      window->lum_displayObject(makeGrid(), false);
      window->displayVectorArrows = true;
      window->renderOptions.MetOn = true;
      window->drawNow(); // makes the glyph buffers and the displayed-vertex list
    });
  }
  return window;
}

void BM_VectorArrowBuild(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  LumMeshViewer *v = viewer();
  v->updateContext();
  v->vertexFieldIndex = 1;
  v->ModeVecArrow = static_cast<int>(state.range(0));
  for (auto _ : state) quietly([&] { v->buildVectorArrows(); });
  state.counters["arrows_per_s"] =
      benchmark::Counter(static_cast<double>(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MetricGlyphBuild(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  LumMeshViewer *v = viewer();
  v->updateContext();
  v->vertexFieldIndex = 2;
  v->renderOptions.EllipsMetOn = state.range(0) != 0;
  for (auto _ : state) quietly([&] { v->buildMetricGlyphs(); });
  state.counters["glyphs_per_s"] =
      benchmark::Counter(static_cast<double>(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate);
}

// A 3-D grid of side x side vertices, two triangles per cell, with one anisotropic metric at every vertex.
LumObject *makeMetricGrid(int side) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 3;
  const int nbrVer = side * side;
  object->Ver.nbr = object->Ver.max = nbrVer;
  object->crdVer = lum_NewArray<double>(3 * (static_cast<size_t>(nbrVer) + 1));
  object->Ver.ref = lum_NewArray<int>(static_cast<size_t>(nbrVer) + 1);
  LumSolution *metric = newVertexField(nbrVer, LUM_METRIC, 6, nullptr);
  metric->dim = 3;
  const double values[6] = {400, 0, 0, 100, 0, 100};
  for (int v = 1; v <= nbrVer; v++) {
    object->crdVer[3 * v] = static_cast<double>((v - 1) % side) / (side - 1);
    object->crdVer[3 * v + 1] = static_cast<double>((v - 1) / side) / (side - 1);
    for (int c = 0; c < 6; c++) metric->values[6 * static_cast<size_t>(v) + c] = values[c];
  }
  object->Ver.sol = metric;
  LumEntityArrays &tri = lum_Arrays(object, *lum_KindOfTyp(LUM_TYP_TRI));
  const int nbrTri = 2 * (side - 1) * (side - 1);
  tri.nbr = tri.max = nbrTri;
  tri.nod = lum_NewArray<int>(3 * (static_cast<size_t>(nbrTri) + 1));
  tri.ref = lum_NewArray<int>(static_cast<size_t>(nbrTri) + 1);
  size_t t = 1;
  for (int j = 0; j + 1 < side; j++)
    for (int i = 0; i + 1 < side; i++, t += 2) {
      const int a = j * side + i + 1, b = a + 1, c = a + side, d = c + 1;
      const int nodes[6] = {a, b, d, a, d, c};
      for (int n = 0; n < 6; n++) tri.nod[3 * t + n] = nodes[n];
      tri.ref[t] = tri.ref[t + 1] = 1;
    }
  return object;
}

void BM_PickedMetricFrame(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  static LumMeshViewer *v = nullptr;
  if (!v) {
    v = lumbench::openViewer();
    quietly([&] {
      v->clearScene();
      v->lum_displayObject(makeMetricGrid(20), false);
      v->requestFrame();
    });
  }
  v->updateContext();
  // The first triangle sub-object of the degree-1 surface objects holds the picked triangle.
  LumDrawObject *all = v->surfaceObjects.value(LumSceneWindow::allReferencesSurfaceKey(LUM_TYP_TRI), nullptr);
  if (!all || all->getNbrObjects() < 1) {
    state.SkipWithError("no triangle object");
    return;
  }
  LumDrawObject *triangles = all->getObjectsList()[0];
  triangles->highlighted = {0};
  v->pickedObjects = {triangles};
  v->pickedEntityType = LumMsh2DrawType(LUM_TYP_TRI);
  v->prefPickMet = 1;
  const bool changing = state.range(0) != 0;
  v->pickedEntity = 1;
  quietly([&] { v->requestFrame(); }); // the first build of the pick, outside the timing
  const long builds = v->pickedGlyphBuilds;
  int frame = 0;
  for (auto _ : state) {
    v->pickedEntity = changing ? 1 + frame++ % 2 : 1;
    quietly([&] { v->requestFrame(); });
  }
  state.counters["builds_per_frame"] = benchmark::Counter(static_cast<double>(v->pickedGlyphBuilds - builds),
                                                          benchmark::Counter::kAvgIterations);
}

} // namespace

// Argument: 0 the same pick in every frame, 1 a pick changing at every frame.
BENCHMARK(BM_PickedMetricFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);
// Argument: the length mode (0 fixed length, 2 edge length at the vertex).
BENCHMARK(BM_VectorArrowBuild)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Argument: 0 principal axes, 1 ellipses.
BENCHMARK(BM_MetricGlyphBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
