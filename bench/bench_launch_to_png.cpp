// From launch to the written picture: lumoq4 started on an images list of one line, for a curved surface of
// 2 x 317^2 = 200 978 P2 triangles with a scalar field at 1024 x 768 (Xvfb and llvmpipe under ./test.sh).
// LaunchToPng times the whole process, from exec to exit with the PNG on disk. LaunchSplit does the same
// work in process on a fresh viewer window each time and reports its shares in milliseconds: read (mesh and
// field files), scene (the viewer's scene construction: Bezier control points and GPU upload), frame (the
// first frame, shader builds included, finished), encode (read-back and PNG file) and, apart, next_frame (a
// second frame of the same scene). ReadMeshAndField repeats the read alone. Without a display the window
// benchmarks are skipped. With LUM_BENCH_KEEP=1 the folder /tmp/lum_bench_launch_* and its pictures stay.
#include "lummsh/io/mesh_io.h"
#include "render/opengl_window.h"
#include "render_bench_support.h"
#include "viewer/mesh_viewer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kGrid = 317;
constexpr int kWidth = 1024, kHeight = 768;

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
    // The view of the picture: 1024 x 768, the field in colour.
    std::ofstream(dir / "surface.state") << "WindowSize\n" << kWidth << " " << kHeight << "\nSolOn\n1\nEnd\n";
    std::ofstream(dir / "images.txt") << "surface.meshb surface.solb surface.state surface.png\n";
  }
  ~Fixture() {
    if (!dir.empty() && !std::getenv("LUM_BENCH_KEEP")) fs::remove_all(dir);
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

// The mesh and field of the fixture read into a new object; null (after the message) when that fails.
LumObject *readSurface(const Fixture &f, benchmark::State &state) {
  LumObject *mesh = nullptr;
  LumStatus status{};
  lum_NewInterface(&mesh);
  if (lum_OpenMesh(mesh, (f.dir / "surface.meshb").c_str(), &status) != LUM_SUCCESS ||
      lum_OpenSolution(mesh, (f.dir / "surface.solb").c_str(), &status) != LUM_SUCCESS) {
    lum_FreeInterface(&mesh);
    state.SkipWithError(status.message);
  }
  return mesh;
}

void LaunchSplit(benchmark::State &state) {
  Fixture &f = fixture();
  if (!f.ready) return state.SkipWithError("the surface could not be written");
  if (!lumbench::application()) return state.SkipWithError("no display");
  const QSurfaceFormat format = lumWindowFormat();
  double read = 0, scene = 0, frame = 0, encode = 0, again = 0;
  std::vector<unsigned char> pixels(4 * kWidth * kHeight);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto viewer = std::make_unique<LumMeshViewer>(format, false);
    viewer->resize(kWidth, kHeight);
    const double start = clock.nsecsElapsed() * 1e-6;
    LumObject *mesh = readSurface(f, state);
    if (!mesh) return;
    const double afterRead = clock.nsecsElapsed() * 1e-6;
    viewer->lum_displayObject(mesh, false);
    const double afterScene = clock.nsecsElapsed() * 1e-6;
    viewer->updateContext();
    viewer->drawNowNoSwap();
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glFinish();
    const double afterFrame = clock.nsecsElapsed() * 1e-6;
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    stbi_flip_vertically_on_write(1);
    const bool written =
        stbi_write_png((f.dir / "split.png").c_str(), kWidth, kHeight, 4, pixels.data(), 4 * kWidth) != 0;
    const double afterEncode = clock.nsecsElapsed() * 1e-6;
    if (!written) return state.SkipWithError("the picture could not be written");
    // A second frame of the same scene: the first one's extra is the shader builds and first uploads.
    viewer->drawNowNoSwap();
    gl->glFinish();
    again += clock.nsecsElapsed() * 1e-6 - afterEncode;
    read += afterRead - start;
    scene += afterScene - afterRead;
    frame += afterFrame - afterScene;
    encode += afterEncode - afterFrame;
    viewer->close();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = read / n;
  state.counters["scene_ms"] = scene / n;
  state.counters["frame_ms"] = frame / n;
  state.counters["encode_ms"] = encode / n;
  state.counters["next_frame_ms"] = again / n;
}
BENCHMARK(LaunchSplit)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void ReadMeshAndField(benchmark::State &state) {
  Fixture &f = fixture();
  if (!f.ready) return state.SkipWithError("the surface could not be written");
  for (auto _ : state) {
    LumObject *mesh = readSurface(f, state);
    if (!mesh) return;
    benchmark::DoNotOptimize(mesh->TriP2.nod);
    lum_FreeInterface(&mesh);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kGrid * kGrid);
}
BENCHMARK(ReadMeshAndField)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
