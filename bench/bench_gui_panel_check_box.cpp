// A check box of the mesh panel in a run of three linked windows, each showing a curved surface of 2 n^2 P2
// triangles: the time from the click until every frame it asked for is drawn (real time), and the time until
// the click itself returns and the GUI thread takes events again ("slot_ms"). Needs a display (Xvfb) for the
// windows' OpenGL contexts.
#include "console_silence.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "render_bench_support.h"
#include "widget_bench_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The curved surface of 2 n^2 P2 triangles, written once per size to a private folder.
std::string writeSurface(const QTemporaryDir &folder, int n) {
  const lumbench::P2Grid grid = lumbench::makeGrid(n, 0.2);
  const std::string name = (folder.path() + QString("/surface%1.mesh").arg(n)).toStdString();
  FILE *f = fopen(name.c_str(), "w");
  if (!f) return "";
  fprintf(f, "MeshVersionFormatted 2\nDimension 3\nVertices\n%d\n", grid.nbrVertices);
  for (int v = 0; v < grid.nbrVertices; v++)
    fprintf(f, "%.17g %.17g %.17g 0\n", grid.xyz[3 * v], grid.xyz[3 * v + 1], grid.xyz[3 * v + 2]);
  fprintf(f, "TrianglesP2\n%d\n", grid.nbrTriangles);
  for (int t = 0; t < grid.nbrTriangles; t++) {
    const int *p = &grid.nodes[6 * static_cast<size_t>(t)];
    fprintf(f, "%d %d %d %d %d %d %d\n", p[0], p[1], p[2], p[3], p[4], p[5], 1);
  }
  fprintf(f, "End\n");
  fclose(f);
  return name;
}

void BM_MeshPanelCheckBoxThreeWindows(benchmark::State &state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  lumbench::widgetApplication();
  QTemporaryDir folder;
  const std::string mesh = writeSurface(folder, static_cast<int>(state.range(0)));
  const std::vector<LumMeshViewerWidget *> run = lumbench::openLinkedWindows(mesh.c_str(), 3);
  QLumCheckBox *box = nullptr;
  for (QWidget *w : QApplication::allWidgets())
    if (w->objectName() == "mesh:LineOnBox:2") box = qobject_cast<QLumCheckBox *>(w);
  if (!box) {
    state.SkipWithError("no mesh panel box");
    return;
  }
  bool on = false;
  double slotSeconds = 0;
  int frames = 0;
  for (LumMeshViewerWidget *w : run) frames -= w->viewer->framesDrawn;
  auto framesPending = [&run] {
    for (LumMeshViewerWidget *w : run)
      if (w->viewer->updatePending || w->pendingRefreshes) return true;
    return false;
  };
  for (auto _ : state) {
    Silence quiet;
    on = !on;
    QElapsedTimer clock;
    clock.start();
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    slotSeconds += clock.nsecsElapsed() * 1e-9;
    // The frames asked for, drawn as the event loop runs.
    while (framesPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  state.counters["triangles"] = 2.0 * state.range(0) * state.range(0);
  for (LumMeshViewerWidget *w : run) frames += w->viewer->framesDrawn;
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
  state.counters["slot_ms"] = 1e3 * slotSeconds / static_cast<double>(state.iterations());
  Silence quiet;
  for (LumMeshViewerWidget *w : run) w->close();
}

} // namespace

// 2 x 707^2 = 999698 triangles.
BENCHMARK(BM_MeshPanelCheckBoxThreeWindows)
    ->Arg(100)
    ->Arg(707)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);
