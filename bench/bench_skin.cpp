// Skin extraction of large tetrahedral meshes: faces examined per second and the memory the call needs.
//
// The mesh is a grid of cubes, each split into six tetrahedra around its main diagonal; the first N of them
// are listed. The vertices are numbered in one of three ways: as generated (x fastest, then y, then z), by a
// random permutation, or along a space-filling curve (Morton order of the grid position). Two numberings
// that are valid but hostile to a table placed by vertex number are measured beside their plain form: P1
// tetrahedra followed by seven times as many unused vertices, and P2 tetrahedra whose corners are numbered
// before their edge nodes. "extra_MB" is the call's peak resident memory above what the process held before.
#include "grid_tetrahedra.h"
#include "lummsh/lummsh.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

enum Numbering { AS_GENERATED, RANDOM, SPACE_FILLING, UNUSED_VERTICES, P2_PLAIN, P2_CORNERS_FIRST };

uint64_t spreadBits(uint64_t x) {
  uint64_t r = 0;
  for (int b = 0; b < 21; b++) r |= ((x >> b) & 1) << (3 * b);
  return r;
}

// New numbers (1-based, indexed by old number) for the grid vertices of an m^3 lattice.
std::vector<int> renumbering(Numbering numbering, int m) {
  const int nbrVer = m * m * m;
  std::vector<int> order(nbrVer); // order[new - 1] = old - 1
  std::iota(order.begin(), order.end(), 0);
  if (numbering == RANDOM) {
    std::mt19937 rng(12345);
    std::shuffle(order.begin(), order.end(), rng);
  } else if (numbering == SPACE_FILLING) {
    std::vector<uint64_t> key(nbrVer);
    for (int v = 0; v < nbrVer; v++)
      key[v] = spreadBits(v % m) | spreadBits(v / m % m) << 1 | spreadBits(v / m / m) << 2;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
  }
  std::vector<int> number(nbrVer + 1, 0);
  for (int i = 0; i < nbrVer; i++) number[order[i] + 1] = i + 1;
  return number;
}

struct TetMesh {
  LumObject *object = nullptr;
  EntTyp typ = LUM_TYP_TET;
  std::vector<int> list;

  TetMesh(int nbrTet, Numbering numbering) {
    lum_NewInterface(&object);
    const int n = static_cast<int>(std::ceil(std::cbrt(nbrTet / 6.0)));
    const int m = n + 1;
    const std::vector<int> number = renumbering(numbering, m);
    auto vertex = [&](int i, int j, int k) { return number[1 + i + m * (j + m * k)]; };
    std::vector<int> tets;
    tets.reserve(4 * static_cast<size_t>(nbrTet));
    forEachGridTetrahedron(n, nbrTet, vertex,
                           [&](const int *nodes) { tets.insert(tets.end(), nodes, nodes + 4); });
    int nbrVer = m * m * m;
    if (numbering == P2_PLAIN || numbering == P2_CORNERS_FIRST)
      nbrVer = addEdgeNodes(tets, nbrVer, numbering == P2_CORNERS_FIRST);
    else if (numbering == UNUSED_VERTICES)
      nbrVer *= 8;
    const int nodes = typ == LUM_TYP_TET ? 4 : 10;
    object->dim = 3;
    object->Ver.nbr = object->Ver.max = nbrVer;
    object->crdVer = static_cast<double *>(calloc(3 * (static_cast<size_t>(nbrVer) + 1), sizeof(double)));
    LumEntityArrays &arrays = lum_Arrays(object, *lum_KindOfTyp(typ));
    arrays.nbr = arrays.max = nbrTet;
    arrays.nod = static_cast<int *>(malloc(nodes * (static_cast<size_t>(nbrTet) + 1) * sizeof(int)));
    arrays.ref = static_cast<int *>(calloc(static_cast<size_t>(nbrTet) + 1, sizeof(int)));
    std::copy(tets.begin(), tets.end(), arrays.nod + nodes);
    for (int e = 1; e <= nbrTet; e++) arrays.ref[e] = 1;
    list.resize(nbrTet);
    for (int e = 0; e < nbrTet; e++) list[e] = e + 1;
  }
  ~TetMesh() { lum_FreeInterface(&object); }

  // Turns the P1 node lists into P2 ones (edge nodes in DefaultNodeOrdering); returns the node count. The
  // edge nodes are numbered after the corners, or each edge node right after the corners it first meets
  // when the corners do not come first.
  int addEdgeNodes(std::vector<int> &tets, int nbrVer, bool cornersFirst) {
    typ = lum_TypTetP2();
    const int *order = DefaultNodeOrdering(LUM_TET, 2);
    const int dim = lum_LatticeDim(LUM_TET);
    int ends[6][2], nbrEdg = 0;
    for (int k = 4; k < 10; k++) {
      int e = 0;
      for (int v = 0; v < 4; v++)
        if (order[k * dim + v] == 1) ends[nbrEdg][e++] = v;
      nbrEdg++;
    }
    const size_t nbrTet = tets.size() / 4;
    std::vector<std::pair<int64_t, int>> edges; // (edge key, position in the P2 lists)
    edges.reserve(6 * nbrTet);
    for (size_t t = 0; t < nbrTet; t++)
      for (int e = 0; e < 6; e++) {
        const int a = tets[4 * t + ends[e][0]], b = tets[4 * t + ends[e][1]];
        edges.push_back(
            {static_cast<int64_t>(std::min(a, b)) << 32 | std::max(a, b), static_cast<int>(10 * t + 4 + e)});
      }
    std::sort(edges.begin(), edges.end());
    std::vector<int> p2(10 * nbrTet);
    for (size_t t = 0; t < nbrTet; t++)
      for (int v = 0; v < 4; v++) p2[10 * t + v] = tets[4 * t + v];
    // Node numbers: corners keep theirs (corners first) or all nodes are renumbered in order of first use.
    int next = nbrVer;
    for (size_t i = 0; i < edges.size(); i++) {
      if (i == 0 || edges[i].first != edges[i - 1].first) next++;
      p2[edges[i].second] = next;
    }
    if (!cornersFirst) {
      std::vector<int> renumber(next + 1, 0);
      int count = 0;
      for (int &node : p2) {
        if (!renumber[node]) renumber[node] = ++count;
        node = renumber[node];
      }
    }
    tets.swap(p2);
    return next;
  }
};

void BM_SkinOfTetrahedra(benchmark::State &state, Numbering numbering) {
  const int nbrTet = static_cast<int>(state.range(0));
  TetMesh mesh(nbrTet, numbering);
  LumStatus status;
  bench::PeakMemory memory;
  int nbrTri = 0;
  for (auto _ : state) {
    int nbrQua, npt, npq, *triNodes = nullptr, *triLinks = nullptr, *quaNodes = nullptr, *quaLinks = nullptr;
    memory.start();
    lum_GetSkinFacesOfEntities(mesh.object, mesh.typ, nbrTet, mesh.list.data(), &nbrTri, &triNodes, &triLinks,
                               &npt, &nbrQua, &quaNodes, &quaLinks, &npq, &status);
    memory.stop();
    for (int *p : {triNodes, triLinks, quaNodes, quaLinks}) free(p);
  }
  state.counters["faces/s"] = benchmark::Counter(4.0 * nbrTet, benchmark::Counter::kIsIterationInvariantRate,
                                                 benchmark::Counter::kIs1000);
  state.counters["skin"] = nbrTri;
  state.counters["peak_MB"] = memory.peakMB();
  state.counters["extra_MB"] = memory.extraMB();
}

#define SKIN_SIZES Arg(1000000)->Arg(2000000)->Arg(4000000)->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK_CAPTURE(BM_SkinOfTetrahedra, as_generated, AS_GENERATED)->SKIN_SIZES;
BENCHMARK_CAPTURE(BM_SkinOfTetrahedra, random, RANDOM)->SKIN_SIZES;
BENCHMARK_CAPTURE(BM_SkinOfTetrahedra, space_filling, SPACE_FILLING)->SKIN_SIZES;
// The hostile numberings at the sizes where they were found, beside their plain forms.
BENCHMARK_CAPTURE(BM_SkinOfTetrahedra, as_generated, AS_GENERATED)
    ->Arg(48000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SkinOfTetrahedra, sevenfold_unused_vertices, UNUSED_VERTICES)
    ->Arg(48000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SkinOfTetrahedra, p2, P2_PLAIN)
    ->Arg(93750)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SkinOfTetrahedra, p2_corners_first, P2_CORNERS_FIRST)
    ->Arg(93750)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
