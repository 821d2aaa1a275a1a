// The first complete frame of the demo scenes, as a user waits for it after starting "lumoq4 -demo" (first
// argument 0) or "lumoq4 -demofull" (1) under Mesa's llvmpipe (Xvfb under ./test.sh).
//
// DemoLaunch does in this process what the demo's start does: a new 800 x 600 viewer window with the
// program's surface format, the scene, its first frame drawn and finished (shader builds and the compilation
// of their stages included), then a second frame. DemoFirstFrame starts this program again for each
// iteration, so that each launch is a new process as a user's is, with Mesa's shader cache in a private
// folder: empty at every launch (second argument 1, "cold": a first launch, where every stage is compiled)
// or filled by the launches before (0, "warm"). Its time is the first complete frame, from the window's
// creation to the finished frame; the counters, in milliseconds, split it into launch (window, context and
// scene) and frame, and add next_frame (the second frame) and process (the whole child process). Without a
// display the benchmarks are skipped. With LUM_BENCH_KEEP=1 DemoLaunch writes its first frames to
// /tmp/lum_bench_demo_basic.png and /tmp/lum_bench_demo_full.png.
#include "app/demo_scenes.h"
#include "console_silence.h"
#include "gui_bench_session.h"
#include "render/opengl_window.h"
#include "viewer/mesh_viewer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set in a child launch: the file where DemoLaunch appends its figures, one line per iteration.
const char *const kReportVariable = "LUM_BENCH_DEMO_REPORT";

struct LaunchFigures {
  double launch = 0, frame = 0, next = 0;
};

void keepPicture(LumMeshViewer &viewer, bool full) {
  const int w = viewer.width() * viewer.devicePixelRatio(), h = viewer.height() * viewer.devicePixelRatio();
  std::vector<unsigned char> rgba(4 * static_cast<size_t>(w) * h);
  QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const std::string name = std::string("/tmp/lum_bench_demo_") + (full ? "full" : "basic") + ".png";
  QImage(rgba.data(), w, h, 4 * w, QImage::Format_RGBA8888).mirrored().save(name.c_str());
}

// One launch of the demo in this process; false without an OpenGL context.
bool launchOnce(bool full, LaunchFigures &figures) {
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<LumDemoScene> scene;
  quietly([&] { scene = launchDemo(lumWindowFormat(), full); });
  if (!scene) return false;
  LumMeshViewer &viewer = scene->viewer();
  figures.launch = clock.nsecsElapsed() * 1e-6;
  viewer.drawNowNoSwap();
  QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
  gl->glFinish();
  figures.frame = clock.nsecsElapsed() * 1e-6 - figures.launch;
  if (std::getenv("LUM_BENCH_KEEP")) keepPicture(viewer, full);
  const double beforeNext = clock.nsecsElapsed() * 1e-6;
  viewer.drawNowNoSwap();
  gl->glFinish();
  figures.next = clock.nsecsElapsed() * 1e-6 - beforeNext;
  viewer.close();
  return true;
}

void DemoLaunch(benchmark::State &state) {
  if (!lumbench::application()) return state.SkipWithError("no display");
  const bool full = state.range(0) != 0;
  const char *report = std::getenv(kReportVariable);
  LaunchFigures sum;
  for (auto _ : state) {
    LaunchFigures figures;
    if (!launchOnce(full, figures)) return state.SkipWithError("no OpenGL context");
    if (report)
      std::ofstream(report, std::ios::app)
          << figures.launch << " " << figures.frame << " " << figures.next << "\n";
    sum.launch += figures.launch;
    sum.frame += figures.frame;
    sum.next += figures.next;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["launch_ms"] = sum.launch / n;
  state.counters["frame_ms"] = sum.frame / n;
  state.counters["first_complete_ms"] = (sum.launch + sum.frame) / n;
  state.counters["next_frame_ms"] = sum.next / n;
}
BENCHMARK(DemoLaunch)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv(kReportVariable) ? 1 : 3)
    ->UseRealTime();

// This program, run for one DemoLaunch of the demo with Mesa's shader cache in `cacheDir`; false when the
// child failed or reported nothing.
bool launchChild(bool full, const fs::path &cacheDir, const fs::path &report, LaunchFigures &figures,
                 double &processMs) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return false;
  self[length] = '\0';
  fs::remove(report);
  const std::string command = "env -u MESA_SHADER_CACHE_DISABLE MESA_SHADER_CACHE_DIR='" + cacheDir.string() +
                              "' " + kReportVariable + "='" + report.string() +
                              "' LIBGL_ALWAYS_SOFTWARE=1 '" + self + "' --benchmark_filter='^DemoLaunch/" +
                              (full ? "1" : "0") + "/' >/dev/null 2>&1";
  QElapsedTimer clock;
  clock.start();
  const int status = std::system(command.c_str());
  processMs = clock.nsecsElapsed() * 1e-6;
  std::ifstream in(report);
  return status == 0 && (in >> figures.launch >> figures.frame >> figures.next);
}

void DemoFirstFrame(benchmark::State &state) {
  if (!lumbench::application()) return state.SkipWithError("no display");
  const bool full = state.range(0) != 0, cold = state.range(1) != 0;
  char pattern[] = "/tmp/lum_bench_demo_XXXXXX";
  if (!mkdtemp(pattern)) return state.SkipWithError("no temporary folder");
  const fs::path dir = pattern, cache = dir / "shader_cache", report = dir / "report.txt";
  LaunchFigures figures, sum;
  double processMs = 0, processSum = 0;
  // A warm launch finds what a first launch put in the cache.
  bool ok = cold || launchChild(full, cache, report, figures, processMs);
  for (auto _ : state) {
    if (!ok) break;
    if (cold) fs::remove_all(cache);
    ok = launchChild(full, cache, report, figures, processMs);
    state.SetIterationTime((figures.launch + figures.frame) * 1e-3);
    sum.launch += figures.launch;
    sum.frame += figures.frame;
    sum.next += figures.next;
    processSum += processMs;
  }
  fs::remove_all(dir);
  if (!ok) return state.SkipWithError("the demo launch failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["launch_ms"] = sum.launch / n;
  state.counters["frame_ms"] = sum.frame / n;
  state.counters["next_frame_ms"] = sum.next / n;
  state.counters["process_ms"] = processSum / n;
}
BENCHMARK(DemoFirstFrame)
    ->ArgNames({"full", "cold"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

} // namespace
