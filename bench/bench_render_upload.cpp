// Upload of curved (P2) triangles with a scalar field: the CPU packing and the GL upload measured apart.
//
// The mesh is a square grid split into triangles of 6 nodes with a smooth field at the nodes; packing is
// the data attachment's work (used vertices renumbered into the view frame, per-element field values
// gathered), the upload is the buffer's updateVao and updateTextures, finished with glFinish. Bytes per
// second count the packed arrays and the buffer data. The GL benchmark opens an offscreen surface on the
// display (DISPLAY); without one it is skipped.
#include "render/buffer_classes.h"
#include "render_bench_support.h"

#include <benchmark/benchmark.h>

namespace {
using namespace lumbench;

void BM_PackP2Triangles(benchmark::State &state) {
  const P2Grid grid = makeGrid(static_cast<int>(state.range(0)));
  long long bytes = 0;
  for (auto _ : state) {
    Packed packed;
    pack(grid, packed);
    bytes = packed.bytes();
    benchmark::DoNotOptimize(packed.elements->xyz);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["triangles"] = grid.nbrTriangles;
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(grid.nbrTriangles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_UploadP2Triangles(benchmark::State &state) {
  GlContext &context = glContext();
  if (!context.gl) {
    state.SkipWithError("no OpenGL 4 context (run under a display)");
    return;
  }
  QOpenGLFunctions_4_0_Core *gl = context.gl;
  const P2Grid grid = makeGrid(static_cast<int>(state.range(0)));
  Packed packed;
  pack(grid, packed);
  LumBufferTriangleP2 buffer;
  for (auto _ : state) {
    buffer.updateVao(gl, packed.elements->nbrVertices, packed.elements->xyz, packed.elements->nbrElements,
                     packed.elements->elementNodes);
    buffer.updateTextures(gl, packed.values->nbrValues, packed.values->values, 0, nullptr, 0, nullptr);
    gl->glFinish();
  }
  if (buffer.nbrElements != grid.nbrTriangles) state.SkipWithError("the upload was refused");
  buffer.releaseBuffers(gl);
  state.SetBytesProcessed(state.iterations() * packed.bytes());
  state.counters["triangles"] = grid.nbrTriangles;
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(grid.nbrTriangles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// 20 000, 180 000 and 999 698 triangles.
BENCHMARK(BM_PackP2Triangles)->Arg(100)->Arg(300)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadP2Triangles)->Arg(100)->Arg(300)->Arg(707)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
