// Skin extraction of large tetrahedral meshes: faces examined per second and the memory the call needs.
//
// The mesh is a grid of cubes, each split into six tetrahedra around its main diagonal; the first N of them
// are listed. Memory: the process's peak resident size is reset before the call (/proc/self/clear_refs) and
// read after it; "extra_MB" is that peak above the resident size before the call.
#include "lummsh/lummsh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The six tetrahedra of a cube around its diagonal from corner 0 to corner 6 (corners numbered as a
// hexahedron: 0 1 2 3 below, 4 5 6 7 above).
const int cubeSplit[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                             {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};

struct TetMesh {
  LumObject *object = nullptr;
  std::vector<int> list;

  explicit TetMesh(int nbrTet) {
    lum_NewInterface(&object);
    const int n = static_cast<int>(std::ceil(std::cbrt(nbrTet / 6.0)));
    const int m = n + 1;
    auto vertex = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
    object->dim = 3;
    object->Ver.nbr = object->Ver.max = m * m * m;
    object->crdVer = static_cast<double *>(malloc(3 * (static_cast<size_t>(m) * m * m + 1) * sizeof(double)));
    for (int k = 0; k < m; k++)
      for (int j = 0; j < m; j++)
        for (int i = 0; i < m; i++) {
          double *xyz = object->crdVer + 3 * static_cast<size_t>(vertex(i, j, k));
          xyz[0] = i, xyz[1] = j, xyz[2] = k;
        }
    object->Tet.nbr = object->Tet.max = nbrTet;
    object->Tet.nod = static_cast<int *>(malloc(4 * (static_cast<size_t>(nbrTet) + 1) * sizeof(int)));
    object->Tet.ref = static_cast<int *>(calloc(static_cast<size_t>(nbrTet) + 1, sizeof(int)));
    int t = 0;
    for (int k = 0; k < n && t < nbrTet; k++)
      for (int j = 0; j < n && t < nbrTet; j++)
        for (int i = 0; i < n && t < nbrTet; i++) {
          const int corner[8] = {vertex(i, j, k),
                                 vertex(i + 1, j, k),
                                 vertex(i + 1, j + 1, k),
                                 vertex(i, j + 1, k),
                                 vertex(i, j, k + 1),
                                 vertex(i + 1, j, k + 1),
                                 vertex(i + 1, j + 1, k + 1),
                                 vertex(i, j + 1, k + 1)};
          for (int s = 0; s < 6 && t < nbrTet; s++) {
            t++;
            for (int v = 0; v < 4; v++)
              object->Tet.nod[4 * static_cast<size_t>(t) + v] = corner[cubeSplit[s][v]];
            object->Tet.ref[t] = 1;
          }
        }
    list.resize(nbrTet);
    for (int e = 0; e < nbrTet; e++) list[e] = e + 1;
  }
  ~TetMesh() { lum_FreeInterface(&object); }
};

// A field of /proc/self/status in kB.
long statusKiloBytes(const char *field) {
  FILE *file = fopen("/proc/self/status", "r");
  if (!file) return 0;
  char line[256];
  long value = 0;
  const size_t length = strlen(field);
  while (fgets(line, sizeof line, file))
    if (strncmp(line, field, length) == 0) value = atol(line + length);
  fclose(file);
  return value;
}

void resetPeakResidentSize() {
  if (FILE *file = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", file);
    fclose(file);
  }
}

void BM_SkinOfTetrahedra(benchmark::State &state) {
  const int nbrTet = static_cast<int>(state.range(0));
  TetMesh mesh(nbrTet);
  LumStatus status;
  long extraKb = 0, peakKb = 0;
  int nbrTri = 0;
  for (auto _ : state) {
    int nbrQua, npt, npq, *triNodes = nullptr, *triLinks = nullptr, *quaNodes = nullptr, *quaLinks = nullptr;
    const long before = statusKiloBytes("VmRSS:");
    resetPeakResidentSize();
    lum_GetSkinFacesOfEntities(mesh.object, LUM_TYP_TET, nbrTet, mesh.list.data(), &nbrTri, &triNodes,
                               &triLinks, &npt, &nbrQua, &quaNodes, &quaLinks, &npq, &status);
    peakKb = statusKiloBytes("VmHWM:");
    extraKb = std::max(extraKb, peakKb - before);
    for (int *p : {triNodes, triLinks, quaNodes, quaLinks}) free(p);
  }
  state.counters["faces/s"] = benchmark::Counter(4.0 * nbrTet, benchmark::Counter::kIsIterationInvariantRate,
                                                 benchmark::Counter::kIs1000);
  state.counters["skin"] = nbrTri;
  state.counters["peak_MB"] = peakKb / 1024.0;
  state.counters["extra_MB"] = extraKb / 1024.0;
}

BENCHMARK(BM_SkinOfTetrahedra)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
