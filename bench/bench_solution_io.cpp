// Reading and writing binary solution files: 10^7 vertex scalars and 10^6 3-D vertex metrics, in MB/s of
// file per second of wall time (the 3-D metrics are exchanged on the way in both directions). A read
// includes the first touch of the new value arrays, which the page faults of the fresh memory dominate.
// ASCII files (reals in 17 digits) of 2 * 10^6 scalars and 5 * 10^5 metrics are read the same way.
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An object with `vertices` vertices and one vertex field of `type`, and a file name in a folder of its own.
class SolutionCase {
public:
  SolutionCase(int type, int vertices, const char *extension = ".solb") {
    char pattern[] = "/tmp/lum_bench_solution_XXXXXX";
    folder_ = mkdtemp(pattern);
    name_ = folder_ + "/field" + extension;
    lum_NewInterface(&object_);
    object_->dim = 3;
    object_->Ver.nbr = vertices;
    LumSolution *field = lum_AddSolution(nullptr);
    field->ownsValues = 1;
    field->dim = 3;
    field->nbrEnt = vertices;
    field->fieldTyp = type;
    field->nbrNod = 1;
    size_t size = (static_cast<size_t>(vertices) + 1) * lum_FieldComponents(3, type);
    field->values = static_cast<double *>(malloc(size * sizeof(double)));
    for (size_t v = 0; v < size; v++) field->values[v] = 0.001 * static_cast<double>(v % 100003);
    object_->Ver.sol = field;
  }
  ~SolutionCase() {
    lum_FreeInterface(&object_);
    unlink(name_.c_str());
    rmdir(folder_.c_str());
  }
  LumObject *object() const { return object_; }
  const char *name() const { return name_.c_str(); }
  int64_t fileBytes() const {
    struct stat info {};
    return stat(name_.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
  }

private:
  std::string folder_, name_;
  LumObject *object_ = nullptr;
};

void report(benchmark::State &state, int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

void BM_WriteSolution(benchmark::State &state) {
  SolutionCase solution(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  LumStatus status{};
  for (auto _ : state)
    if (lum_WriteSolution(solution.object(), solution.name(), -1, &status) != LUM_SUCCESS)
      state.SkipWithError(status.message);
  report(state, solution.fileBytes());
}

void readSolution(benchmark::State &state, const char *extension) {
  SolutionCase solution(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), extension);
  LumStatus status{};
  if (lum_WriteSolution(solution.object(), solution.name(), -1, &status) != LUM_SUCCESS)
    state.SkipWithError(status.message);
  for (auto _ : state)
    if (lum_OpenSolution(solution.object(), solution.name(), &status) != LUM_SUCCESS)
      state.SkipWithError(status.message);
  report(state, solution.fileBytes());
}

void BM_ReadSolution(benchmark::State &state) {
  readSolution(state, ".solb");
}

void BM_ReadAsciiSolution(benchmark::State &state) {
  readSolution(state, ".sol");
}

// Arguments: field kind (1 scalar, 3 metric), vertices.
BENCHMARK(BM_WriteSolution)
    ->Args({1, 10000000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadSolution)
    ->Args({1, 10000000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadAsciiSolution)
    ->Args({1, 2000000})
    ->Args({3, 500000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
