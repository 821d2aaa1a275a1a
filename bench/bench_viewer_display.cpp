// Opening a mesh in the viewer: displayMesh (read, palettes, every draw object, upload), the scene build
// alone (clearScene then lum_displayObject, the part the viewer reports as "Add Objects") and a new shrink
// factor, with the peak resident memory of the call above what the process held before ("extra_MB").
//
// Two meshes, written once to a private temporary folder: a grid of cubes split into six P1 tetrahedra each
// with its skin as triangles (the skin is what is drawn), and a grid of P2 triangles with a scalar field at
// the vertices. Needs a display (Xvfb) for the viewer's OpenGL context.
#include "console_silence.h"
#include "grid_tetrahedra.h"
#include "peak_memory.h"
#include "viewer_bench_support.h"

#include "lummsh/core/core.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

std::string path(const char *name) {
  return (folder().path() + "/" + name).toStdString();
}

// n^3 cubes (6 n^3 tetrahedra) and the two triangles of every boundary square.
std::string writeTetrahedra(int n) {
  const std::string name = path("tets.mesh");
  FILE *f = fopen(name.c_str(), "w");
  if (!f) return "";
  const int m = n + 1;
  auto vertex = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
  fprintf(f, "MeshVersionFormatted 2\nDimension 3\nVertices\n%d\n", m * m * m);
  for (int k = 0; k < m; k++)
    for (int j = 0; j < m; j++)
      for (int i = 0; i < m; i++) fprintf(f, "%d %d %d 0\n", i, j, k);
  fprintf(f, "Tetrahedra\n%d\n", 6 * n * n * n);
  forEachGridTetrahedron(n, 6 * n * n * n, vertex,
                         [f](const int *v) { fprintf(f, "%d %d %d %d 1\n", v[0], v[1], v[2], v[3]); });
  fprintf(f, "Triangles\n%d\n", 12 * n * n);
  // Each face of the box: squares (a, b) of the two free axes at the fixed coordinate 0 or n.
  for (int axis = 0; axis < 3; axis++)
    for (int side = 0; side < 2; side++)
      for (int b = 0; b < n; b++)
        for (int a = 0; a < n; a++) {
          auto at = [&](int da, int db) {
            int p[3];
            p[axis] = side * n;
            p[(axis + 1) % 3] = a + da;
            p[(axis + 2) % 3] = b + db;
            return vertex(p[0], p[1], p[2]);
          };
          const int ref = 2 * axis + side + 1;
          fprintf(f, "%d %d %d %d\n%d %d %d %d\n", at(0, 0), at(1, 0), at(1, 1), ref, at(0, 0), at(1, 1),
                  at(0, 1), ref);
        }
  fprintf(f, "End\n");
  fclose(f);
  return name;
}

// 2 n^2 P2 triangles and their scalar field.
std::string writeP2Triangles(int n, std::string *solution) {
  const lumbench::P2Grid grid = lumbench::makeGrid(n, 0.2);
  const std::string name = path("p2.mesh");
  *solution = path("p2.sol");
  FILE *f = fopen(name.c_str(), "w");
  FILE *s = fopen(solution->c_str(), "w");
  if (!f || !s) {
    if (f) fclose(f);
    if (s) fclose(s);
    return "";
  }
  fprintf(f, "MeshVersionFormatted 2\nDimension 3\nVertices\n%d\n", grid.nbrVertices);
  for (int v = 0; v < grid.nbrVertices; v++)
    fprintf(f, "%.17g %.17g %.17g 0\n", grid.xyz[3 * v], grid.xyz[3 * v + 1], grid.xyz[3 * v + 2]);
  fprintf(f, "TrianglesP2\n%d\n", grid.nbrTriangles);
  for (int t = 0; t < grid.nbrTriangles; t++) {
    const int *p = &grid.nodes[6 * static_cast<size_t>(t)];
    fprintf(f, "%d %d %d %d %d %d %d\n", p[0], p[1], p[2], p[3], p[4], p[5], 1 + t % 4);
  }
  fprintf(f, "End\n");
  fprintf(s, "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n%d\n1 1\n", grid.nbrVertices);
  for (double value : grid.field) fprintf(s, "%.17g\n", value);
  fprintf(s, "End\n");
  fclose(f);
  fclose(s);
  return name;
}

// The one viewer of the program, in a window of the display.
LumMeshViewer *viewer() {
  static LumMeshViewer *window = nullptr;
  if (!window) {
    window = lumbench::openViewer();
  }
  return window;
}

struct Case {
  std::string mesh, solution;
  long elements;
};

const Case &meshCase(int which) {
  static Case cases[2];
  Case &c = cases[which];
  if (c.mesh.empty()) {
    if (which == 0) {
      c.mesh = writeTetrahedra(55);
      c.solution = path("none.sol");
      c.elements = 6L * 55 * 55 * 55;
    } else {
      c.mesh = writeP2Triangles(317, &c.solution);
      c.elements = 2L * 317 * 317;
    }
  }
  return c;
}

void BM_DisplayMesh(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  const Case &c = meshCase(static_cast<int>(state.range(0)));
  LumMeshViewer *v = viewer();
  bench::PeakMemory memory;
  for (auto _ : state) {
    // The level a previous small mesh raised to 125 would make the software renderer crawl.
    v->renderOptions.TessLevel = 4;
    memory.start();
    quietly([&] { v->displayMesh(c.mesh.c_str(), c.solution.c_str(), true); });
    memory.stop();
  }
  state.counters["elements_per_s"] =
      benchmark::Counter(static_cast<double>(c.elements), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["extra_MB"] = memory.extraMB();
}

void BM_BuildScene(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  const Case &c = meshCase(static_cast<int>(state.range(0)));
  LumMeshViewer *v = viewer();
  v->renderOptions.TessLevel = 4;
  quietly([&] { v->displayMesh(c.mesh.c_str(), c.solution.c_str(), true); });
  bench::PeakMemory memory;
  for (auto _ : state) {
    memory.start();
    quietly([&] {
      v->updateContext();
      v->clearScene();
      v->lum_displayObject(v->mesh, false);
    });
    memory.stop();
  }
  state.counters["elements_per_s"] =
      benchmark::Counter(static_cast<double>(c.elements), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["extra_MB"] = memory.extraMB();
}

// A new shrink factor (key F6, F7) on the tetrahedra with their skin, the cut plane off (0) or clipping
// (1): what the factor moves is uploaded again. Each iteration steps the factor down or up by 0.05.
void BM_ShrinkFactor(benchmark::State &state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  const Case &c = meshCase(0);
  LumMeshViewer *v = viewer();
  v->renderOptions.TessLevel = 4;
  v->renderOptions.ShrinkSiz = 1.0f;
  quietly([&] {
    v->displayMesh(c.mesh.c_str(), c.solution.c_str(), true);
    if (state.range(0) == 1) {
      v->useCutPlane = true;
      v->updateClipping();
    }
  });
  bench::PeakMemory memory;
  bool down = true;
  for (auto _ : state) {
    v->renderOptions.ShrinkSiz = down ? 0.95f : 1.0f;
    down = !down;
    memory.start();
    quietly([&] { v->updateShrink(); });
    memory.stop();
  }
  v->useCutPlane = false;
  v->renderOptions.ShrinkSiz = 1.0f;
  state.counters["elements_per_s"] =
      benchmark::Counter(static_cast<double>(c.elements), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["extra_MB"] = memory.extraMB();
}

} // namespace

// Argument 0: 10^6 P1 tetrahedra with their skin; 1: 2 x 10^5 P2 triangles with a scalar field.
BENCHMARK(BM_DisplayMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_BuildScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ShrinkFactor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
