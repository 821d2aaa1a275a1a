// From launch to the written picture: lumoq4 started on an images list of one line, for a curved surface of
// 2 x 317^2 = 200 978 P2 triangles with a scalar field at 1024 x 768 (Xvfb and llvmpipe under ./test.sh).
// LaunchToPng times the whole process, from exec to exit with the PNG on disk; ReadMeshAndField times the
// read of the same files in process, the first share of the launch. Without a display the launch is skipped.
#include "lummsh/io/mesh_io.h"
#include "render_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kGrid = 317;

// The surface and its field, written once per run into a private folder.
struct Fixture {
  fs::path dir;
  bool ready = false;
  Fixture() {
    char pattern[] = "/tmp/lum_bench_launch_XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    const lumbench::P2Grid grid = lumbench::makeGrid(kGrid, 0.3);
    LumObject *mesh = nullptr;
    if (lum_NewInterface(&mesh) != LUM_SUCCESS) return;
    mesh->dim = 3;
    std::vector<double> crd(3, 0.0);
    crd.insert(crd.end(), grid.xyz.begin(), grid.xyz.end());
    std::vector<int> nodes(6, 0);
    nodes.insert(nodes.end(), grid.nodes.begin(), grid.nodes.end());
    mesh->crdVer = lum_CopyArray(crd.data(), crd.size());
    mesh->Ver.ref = lum_NewArray<int>(grid.nbrVertices + 1);
    mesh->Ver.nbr = mesh->Ver.max = grid.nbrVertices;
    mesh->TriP2.nod = lum_CopyArray(nodes.data(), nodes.size());
    mesh->TriP2.ref = lum_NewArray<int>(grid.nbrTriangles + 1);
    mesh->TriP2.nbr = mesh->TriP2.max = grid.nbrTriangles;
    std::vector<double> field(1, 0.0);
    field.insert(field.end(), grid.field.begin(), grid.field.end());
    LumStatus status{};
    ready = mesh->crdVer && mesh->Ver.ref && mesh->TriP2.nod && mesh->TriP2.ref &&
            lum_WriteMesh(mesh, (dir / "surface.meshb").c_str(), &status) == LUM_SUCCESS &&
            lum_SetSolutionArray(mesh, LUM_TYP_VER, LUM_SCALAR, grid.nbrVertices, 0, 1, 1, 0, 0.0,
                                 field.data(), &status) == LUM_SUCCESS &&
            lum_WriteSolution(mesh, (dir / "surface.solb").c_str(), -1, &status) == LUM_SUCCESS;
    lum_FreeInterface(&mesh);
    std::ofstream(dir / "images.txt") << "surface.meshb surface.solb none.state surface.png\n";
  }
  ~Fixture() {
    if (!dir.empty()) fs::remove_all(dir);
  }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void LaunchToPng(benchmark::State &state) {
  Fixture &f = fixture();
  if (!f.ready) return state.SkipWithError("the surface could not be written");
  if (!std::getenv("DISPLAY")) return state.SkipWithError("no display");
  const std::string command = "cd '" + f.dir.string() +
                              "' && LIBGL_ALWAYS_SOFTWARE=1 '" LUMOQ4_EXE
                              "' -images images.txt >/dev/null 2>&1";
  for (auto _ : state) {
    fs::remove(f.dir / "surface.png");
    if (std::system(command.c_str()) != 0 || !fs::exists(f.dir / "surface.png"))
      return state.SkipWithError("lumoq4 wrote no picture");
  }
  state.counters["png_bytes"] = static_cast<double>(fs::file_size(f.dir / "surface.png"));
  state.counters["triangles"] = 2.0 * kGrid * kGrid;
}
BENCHMARK(LaunchToPng)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void ReadMeshAndField(benchmark::State &state) {
  Fixture &f = fixture();
  if (!f.ready) return state.SkipWithError("the surface could not be written");
  for (auto _ : state) {
    LumObject *mesh = nullptr;
    LumStatus status{};
    lum_NewInterface(&mesh);
    if (lum_OpenMesh(mesh, (f.dir / "surface.meshb").c_str(), &status) != LUM_SUCCESS ||
        lum_OpenSolution(mesh, (f.dir / "surface.solb").c_str(), &status) != LUM_SUCCESS) {
      lum_FreeInterface(&mesh);
      return state.SkipWithError(status.message);
    }
    benchmark::DoNotOptimize(mesh->TriP2.nod);
    lum_FreeInterface(&mesh);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kGrid * kGrid);
}
BENCHMARK(ReadMeshAndField)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
