// Throughput of a chunk loop and of a dependency loop over 10^6 to 10^7 items (items per second).
#include "lummsh/parallel/parallel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

struct Axpy {
  std::vector<double> x, y;
};

void AxpyBody(int32_t first, int32_t last, int32_t, void *arg) {
  Axpy *a = static_cast<Axpy *>(arg);
  for (int32_t i = first; i <= last; i++) a->y[i] += 0.5 * a->x[i];
}

int Threads() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ChunkLoop(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  ParContext *ctx = ParInit(static_cast<int32_t>(state.range(1)));
  const int32_t set = ParNewItemSet(ctx, n);
  Axpy a{std::vector<double>(n + 1, 1.0), std::vector<double>(n + 1, 0.0)};
  for (auto _ : state) {
    ParLaunchLoop(ctx, set, 0, AxpyBody, &a);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  ParStop(ctx);
}

// Every item depends on two neighbouring items of a dependency set a tenth of its size, as elements on the
// vertices they share: neighbouring blocks exclude each other, distant ones run together.
void EmptyBody(int32_t, int32_t, int32_t, void *) {}

void DependencyLoopWith(benchmark::State &state, ParLoopFn body) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  ParContext *ctx = ParInit(static_cast<int32_t>(state.range(1)));
  const int32_t set = ParNewItemSet(ctx, n), dep = ParNewItemSet(ctx, n / 10);
  ParBeginDependencies(ctx, set, dep);
  for (int32_t i = 1; i <= n; i++) {
    ParAddDependency(ctx, i, (i - 1) / 10 + 1);
    ParAddDependency(ctx, i, std::min(i / 10 + 1, n / 10));
  }
  float stats[2];
  ParEndDependencies(ctx, stats);
  Axpy a{std::vector<double>(n + 1, 1.0), std::vector<double>(n + 1, 0.0)};
  for (auto _ : state) {
    ParLaunchLoop(ctx, set, dep, body, &a);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  ParStop(ctx);
}

void DependencyLoop(benchmark::State &state) {
  DependencyLoopWith(state, AxpyBody);
}

// The same loop with a body that does nothing: what the hand-off of the blocks costs.
void DependencyHandOff(benchmark::State &state) {
  DependencyLoopWith(state, EmptyBody);
}

void Sizes(benchmark::internal::Benchmark *b) {
  for (int64_t n : {1000000, 10000000})
    for (int64_t t : {1, 2, 4, Threads()})
      if (t <= Threads() && (t == 1 || t == Threads() || Threads() > 4)) b->Args({n, t});
  b->ArgNames({"items", "threads"})->UseRealTime();
}

} // namespace

BENCHMARK(ChunkLoop)->Apply(Sizes);
BENCHMARK(DependencyLoop)->Apply(Sizes);
BENCHMARK(DependencyHandOff)->Apply(Sizes);
