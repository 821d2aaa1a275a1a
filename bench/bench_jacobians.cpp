// Jacobians of curved elements: elements per second per kind and degree for the whole driver, for the
// assembly alone (staged, and the term walk it replaces) and for the sampling alone; the build time of the
// term tables; the peak resident memory after the run ("maxrss_MB"). Then a mesh of 10^6 P2 tetrahedra, as a
// mesher makes them (straight inside, about a tenth curved near the boundary) and fully curved, through the
// mesh's Jacobian call: serially (999,999 elements) and on the parallel path (10^6); and 10^6 P2 triangles,
// in the xy plane and on a bent surface.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <random>
#include <vector>

#include "lummsh/kernels/bezier_kernels.h"
#include "lummsh/validity/validity.h"
#include "p2_tetrahedra.h"

namespace {

// A curved element of the kind: nodes at their reference positions, moved a little.
struct Element {
  std::vector<double> crd;
  std::vector<int> nodes;
  std::vector<double> ctrl;
};

Element curved(int shape, int d) {
  const int n = lum_ShapeNodeCount(shape, d), dim = lum_LatticeDim(shape);
  const int *order = DefaultNodeOrdering(shape, d);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(-0.05, 0.05);
  Element e;
  e.crd.assign(3, 0.0);
  for (int k = 0; k < n; k++) {
    const int *p = order + k * dim;
    double x[3] = {0, 0, 0};
    const int first = (shape == LUM_TRI || shape == LUM_TET || shape == LUM_PRI) ? 1 : 0;
    for (int c = 0; c < 3 && first + c < dim; c++) x[c] = (double)p[first + c] / d;
    for (int c = 0; c < 3; c++) e.crd.push_back(x[c] + u(rng));
    e.nodes.push_back(k + 1);
  }
  std::vector<double> lag(e.crd.begin() + 3, e.crd.end());
  e.ctrl = lag;
  if (d > 1) lum_FindJacKernel(shape, d)->kernel(3, lag.data(), e.ctrl.data());
  return e;
}

void perElement(benchmark::State &state) {
  state.counters["elements/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  state.counters["maxrss_MB"] = r.ru_maxrss / 1024.0;
}

void driver(benchmark::State &state, EntTyp typ) {
  const int shape = lum_Typ2Shape(typ), d = lum_Typ2Degree(typ);
  const JacTableSet *set = lum_JacTableSet(shape, d);
  Element e = curved(shape, d);
  std::vector<double> out(set->nbrSamples);
  JacSamplesFn fn = lum_JacSamplesFnOfTyp(typ);
  for (auto _ : state) {
    fn(e.crd.data(), e.nodes.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  perElement(state);
}

void assembly(benchmark::State &state, EntTyp typ, bool staged) {
  const int shape = lum_Typ2Shape(typ), d = lum_Typ2Degree(typ);
  const JacTableSet *set = lum_JacTableSet(shape, d);
  Element e = curved(shape, d);
  std::vector<double> ctrl = e.ctrl;
  if (shape == LUM_PYR) {
    ctrl.assign(3 * set->termSet->nodes, 0.0);
    Pyr2Hex(d, 3, e.ctrl.data(), set->JacPyr2HexMap, ctrl.data(), set->termSet->JacNodeMap);
  }
  std::vector<double> coefs(set->termSet->nbrCoefs);
  for (auto _ : state) {
    if (staged) {
      lum_JacCoefsStaged(set, ctrl.data(), coefs.data());
    } else {
      std::fill(coefs.begin(), coefs.end(), 0.0);
      lum_JacCoefsByTerms(set, ctrl.data(), coefs.data());
    }
    benchmark::DoNotOptimize(coefs.data());
  }
  perElement(state);
}

void sampling(benchmark::State &state, EntTyp typ) {
  const int shape = lum_Typ2Shape(typ), d = lum_Typ2Degree(typ);
  const JacTableSet *set = lum_JacTableSet(shape, d);
  const size_t n = shape == LUM_PRI
                       ? (size_t)(set->jacDegree + 1) * (set->jacDegree + 2) / 2 * (set->jacDegree + 1)
                       : set->termSet->nbrCoefs;
  std::vector<double> net(n), out(set->nbrSamples);
  for (size_t i = 0; i < n; i++) net[i] = 1.0 + 0.1 * std::sin((double)i);
  for (auto _ : state) {
    lum_JacSampleNet(set, net.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  perElement(state);
}

void tableBuild(benchmark::State &state) {
  static const int shapes[] = {LUM_TRI, LUM_QUA, LUM_TET, LUM_PRI, LUM_HEX};
  lum_JacTableSet(LUM_HEX, 4); // the pyramid sets refer to these
  for (auto _ : state) {
    for (int s : shapes)
      for (int d = 1; d <= 4; d++) benchmark::DoNotOptimize(lum_BuildJacTableSet(s, d));
    for (int d = 1; d <= 4; d++) benchmark::DoNotOptimize(lum_BuildJacTableSet(LUM_PYR, d));
  }
}

// Arguments: element count (999,999 runs serially, 10^6 in parallel), 1 for a fully curved mesh.
void BM_MeshP2Tetrahedra(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  const P2Mesh mesh = p2Tetrahedra(count, state.range(1) != 0);
  const int samples = (int)lum_JacTableSet(LUM_TET, 2)->nbrSamples;
  std::vector<double> values((static_cast<size_t>(count) + 1) * samples);
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  for (auto _ : state) {
    lum_ComputeJacobiansOfTyp(object, mesh.crd.data(), lum_TypTetP2(), count, mesh.nodes.data(), samples,
                              values.data());
    benchmark::DoNotOptimize(values.data());
  }
  lum_FreeInterface(&object);
  state.counters["elements/s"] =
      benchmark::Counter(double(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeshP2Tetrahedra)
    ->ArgsProduct({{999999, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

// Curved P2 triangles of an n x n grid of squares (two per square) over the doubled lattice (2n+1)^2, the
// lattice waved in x: in the xy plane, or on the bent surface z = 0.2 sin(3x) cos(2y), where each element is
// measured in the plane of its corners.
P2Mesh p2Triangles(int count, bool bent) {
  const int n = static_cast<int>(std::ceil(std::sqrt(count / 2.0))), m = 2 * n + 1;
  P2Mesh mesh;
  mesh.count = count;
  auto index = [m](int i, int j) { return 1 + i + m * j; };
  mesh.crd.assign(3 * (static_cast<size_t>(m) * m + 1), 0.0);
  for (int j = 0; j < m; j++)
    for (int i = 0; i < m; i++) {
      double *p = &mesh.crd[3 * static_cast<size_t>(index(i, j))];
      p[1] = 0.5 * j / n;
      p[0] = 0.5 * i / n + 0.01 * std::sin(40 * p[1]);
      p[2] = bent ? 0.2 * std::sin(3 * p[0]) * std::cos(2 * p[1]) : 0.0;
    }
  const int *order = DefaultNodeOrdering(LUM_TRI, 2);
  mesh.nodes.assign(6, 0);
  for (int e = 0; e < count; e++) {
    const int sq = e / 2, i = 2 * (sq % n), j = 2 * (sq / n);
    // Corners on the doubled lattice: (i, j), (i+2, j), (i+2, j+2) or (i, j), (i+2, j+2), (i, j+2).
    const int ci[3] = {i, i + 2, e % 2 ? i : i + 2}, cj[3] = {j, e % 2 ? j + 2 : j, j + 2};
    for (int k = 0; k < 6; k++) {
      const int *w = order + 3 * k;
      mesh.nodes.push_back(index((w[0] * ci[0] + w[1] * ci[1] + w[2] * ci[2]) / 2,
                                 (w[0] * cj[0] + w[1] * cj[1] + w[2] * cj[2]) / 2));
    }
  }
  return mesh;
}

// Arguments: element count (10^6: the parallel path), 1 for the bent surface.
void BM_MeshP2Triangles(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  const P2Mesh mesh = p2Triangles(count, state.range(1) != 0);
  const int samples = (int)lum_JacTableSet(LUM_TRI, 2)->nbrSamples;
  std::vector<double> values((static_cast<size_t>(count) + 1) * samples);
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  for (auto _ : state) {
    lum_ComputeJacobiansOfTyp(object, mesh.crd.data(), lum_ShapeDeg2Typ(LUM_TRI, 2), count, mesh.nodes.data(),
                              samples, values.data());
    benchmark::DoNotOptimize(values.data());
  }
  lum_FreeInterface(&object);
  state.counters["elements/s"] =
      benchmark::Counter(double(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeshP2Triangles)
    ->ArgsProduct({{1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

const struct {
  const char *name;
  EntTyp typ;
} kinds[] = {{"Qua", 7},    {"Pri", 10},   {"Pyr", 9},    {"Hex", 11},   {"TriP2", 13}, {"QuaQ2", 14},
             {"TetP2", 15}, {"HexQ2", 16}, {"PyrP2", 17}, {"PriP2", 18}, {"TriP3", 20}, {"QuaQ3", 21},
             {"TetP3", 22}, {"HexQ3", 23}, {"PyrP3", 24}, {"PriP3", 25}, {"TriP4", 27}, {"QuaQ4", 28},
             {"TetP4", 29}, {"HexQ4", 30}, {"PyrP4", 31}, {"PriP4", 32}};

int registerAll() {
  for (const auto &k : kinds) {
    const EntTyp t = k.typ;
    benchmark::RegisterBenchmark((std::string("Driver/") + k.name).c_str(),
                                 [t](benchmark::State &s) { driver(s, t); });
    benchmark::RegisterBenchmark((std::string("AssemblyStaged/") + k.name).c_str(),
                                 [t](benchmark::State &s) { assembly(s, t, true); });
    benchmark::RegisterBenchmark((std::string("AssemblyTermWalk/") + k.name).c_str(),
                                 [t](benchmark::State &s) { assembly(s, t, false); });
    benchmark::RegisterBenchmark((std::string("Sampling/") + k.name).c_str(),
                                 [t](benchmark::State &s) { sampling(s, t); });
  }
  benchmark::RegisterBenchmark("TableBuild/All22", tableBuild)->Unit(benchmark::kMillisecond);
  return 0;
}
const int registered = registerAll();

} // namespace
