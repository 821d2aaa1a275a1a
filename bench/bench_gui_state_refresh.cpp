// The refresh of the state manager panel and of the other panels' mirrors of the state file, in the first of
// three linked windows, while the viewer's settings change between refreshes: the time of one refresh, and
// the frames drawn meanwhile (none are expected). Needs a display (Xvfb) for the windows' OpenGL contexts.
#include "console_silence.h"
#include "gui/mesh_viewer_widget.h"
#include "widget_bench_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace {

const char *const kSquare =
    "MeshVersionFormatted 2\nDimension 2\nVertices 4\n-1 -1 0\n1 -1 0\n1 1 0\n-1 1 0\n"
    "Triangles 2\n1 2 3 7\n1 3 4 8\nEnd\n";

void BM_StatePanelRefresh(benchmark::State &state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  lumbench::widgetApplication();
  QTemporaryDir folder;
  const QString mesh = folder.filePath("square.mesh");
  {
    QFile file(mesh);
    if (!file.open(QIODevice::WriteOnly)) {
      state.SkipWithError("no mesh file");
      return;
    }
    file.write(kSquare);
  }
  const std::vector<LumMeshViewerWidget *> run =
      lumbench::openLinkedWindows(mesh.toLocal8Bit().constData(), 3);
  LumMeshViewer *v = run[0]->viewer;
  const unsigned long long framesBefore = v->framesDrawn;
  for (auto _ : state) {
    LumRenderOption &o = v->renderOptions;
    o.LineOn = !o.LineOn;
    o.EdgeOn = !o.EdgeOn;
    o.TessLevel = static_cast<int8_t>(o.TessLevel % 100 + 1);
    o.ShaMod = static_cast<int8_t>((o.ShaMod + 1) % 4);
    v->fovy = v->fovy > 40 ? 30 : 45;
    run[0]->updateWidgetState();
  }
  state.counters["frames"] = static_cast<double>(v->framesDrawn - framesBefore);
  Silence quiet;
  for (LumMeshViewerWidget *w : run) w->close();
}

} // namespace

BENCHMARK(BM_StatePanelRefresh)->Unit(benchmark::kMicrosecond)->UseRealTime();
