// Time of the generated Lagrange-to-Bézier kernels per element and component.
//
// One iteration converts one element with 1 to 3 components. "per_elem_comp" is the time per element and
// component in seconds (1.3u = 1.3 microseconds), "terms/s" the multiply-adds per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "lummsh/kernels/bezier_kernels.h"

namespace {

void convertOneElement(benchmark::State &state, int shape, int degree) {
  const LumBezierKernelInfo *k = lum_FindBezierKernel(shape, degree);
  const int ncomp = static_cast<int>(state.range(0));
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::vector<float> in(static_cast<size_t>(k->nodes) * ncomp), out(in.size());
  for (float &x : in) x = dist(gen);
  for (auto _ : state) {
    k->kernel(ncomp, in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_elem_comp"] =
      benchmark::Counter(ncomp, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["terms/s"] = benchmark::Counter(static_cast<double>(k->terms) * ncomp,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK_CAPTURE(convertOneElement, TetraP6, LUM_TET, 6)->Arg(1)->Arg(3);
BENCHMARK_CAPTURE(convertOneElement, QuadrilateralQ10, LUM_QUA, 10)->Arg(1)->Arg(3);
BENCHMARK_CAPTURE(convertOneElement, HexaQ6, LUM_HEX, 6)->Arg(1)->Arg(2);
