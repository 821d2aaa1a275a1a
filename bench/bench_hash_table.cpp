// Hash table insert, find and toggle of edge-like keys, and IntList appends.
#include "lummsh/lummsh.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Keys like the sorted vertex pairs of a mesh's edges: spread but not random.
std::vector<int> makeKeys(int n) {
  std::vector<int> keys(2 * static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    // Keys come in groups of three sharing a first value: i = 3, 4, 5 give (2, 3), (2, 10), (2,
    // 17), so every pair is distinct while first values repeat, as at a vertex with several edges.
    keys[2 * i] = i / 3 + 1;
    keys[2 * i + 1] = i / 3 + 2 + (i % 3) * 7;
  }
  return keys;
}

void BM_HashInsert(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> keys = makeKeys(n);
  for (auto _ : state) {
    HashTable *table = NewHashTable(n, 2 * n);
    for (int i = 0; i < n; i++) AddHashItem(table, 1, 2, 2, &keys[2 * i]);
    benchmark::DoNotOptimize(table->nbrItems);
    // Freeing is paused out of the timing, so each iteration measures only the table's creation
    // and its n insertions.
    state.PauseTiming();
    FreeHashTable(table);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_HashFind(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> keys = makeKeys(n);
  // The table is filled once, before the timed loop, so each iteration times only n lookups, all
  // of keys that are present.
  HashTable *table = NewHashTable(n, 2 * n);
  for (int i = 0; i < n; i++) AddHashItem(table, 1, 2, 2, &keys[2 * i]);
  for (auto _ : state)
    for (int i = 0; i < n; i++) benchmark::DoNotOptimize(FindHashItem(table, 1, 2, &keys[2 * i]));
  state.SetItemsProcessed(state.iterations() * n);
  FreeHashTable(table);
}

void BM_HashToggle(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> keys = makeKeys(n);
  HashTable *table = NewHashTable(n, 2 * n);
  // Each key is toggled twice per iteration, so the table ends every iteration as it began, and 2n
  // operations are counted.
  for (auto _ : state) {
    for (int i = 0; i < n; i++) ToggleHashItem(table, 1, 2, 2, 0, &keys[2 * i]); // adds
    for (int i = 0; i < n; i++) ToggleHashItem(table, 1, 2, 2, 0, &keys[2 * i]); // removes
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
  FreeHashTable(table);
}

void BM_IntListAppend(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The list restarts empty each iteration; each append's returned pointer is the list passed to
    // the next, and freeing stays inside the timing.
    IntList *list = nullptr;
    for (int i = 0; i < n; i++) list = AddIntToList(i, list);
    benchmark::DoNotOptimize(list);
    FreeIntList(list);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_HashInsert)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashFind)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashToggle)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntListAppend)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
