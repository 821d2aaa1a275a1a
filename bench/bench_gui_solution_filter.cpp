// The solution filter panel's "Filter Solution" on 6 n^3 straight tetrahedra with a field at the vertices:
// the time of one run (every element and vertex tested against the range, nothing listed), and the same with
// the filtered copy written to a binary file. Needs a display (Xvfb) for the window's OpenGL context.
#include "console_silence.h"
#include "grid_tetrahedra.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/solution_filter_panel.h"
#include "widget_bench_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The grid mesh and its field x + y + z, written once per size to a private folder; the mesh path.
std::string writeGrid(const QTemporaryDir &folder, int n) {
  const std::string base = (folder.path() + QString("/grid%1").arg(n)).toStdString();
  FILE *mesh = fopen((base + ".mesh").c_str(), "w");
  FILE *sol = fopen((base + ".sol").c_str(), "w");
  if (!mesh || !sol) {
    if (mesh) fclose(mesh);
    if (sol) fclose(sol);
    return "";
  }
  const int side = n + 1, nv = side * side * side, nt = 6 * n * n * n;
  fprintf(mesh, "MeshVersionFormatted 2\nDimension 3\nVertices\n%d\n", nv);
  fprintf(sol, "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n%d\n1 1\n", nv);
  for (int k = 0; k < side; k++)
    for (int j = 0; j < side; j++)
      for (int i = 0; i < side; i++) {
        fprintf(mesh, "%d %d %d 0\n", i, j, k);
        fprintf(sol, "%d\n", i + j + k);
      }
  fprintf(mesh, "Tetrahedra\n%d\n", nt);
  auto vertex = [side](int i, int j, int k) { return 1 + i + side * (j + side * k); };
  forEachGridTetrahedron(n, nt, vertex,
                         [mesh](const int *v) { fprintf(mesh, "%d %d %d %d 1\n", v[0], v[1], v[2], v[3]); });
  fprintf(mesh, "End\n");
  fprintf(sol, "End\n");
  fclose(mesh);
  fclose(sol);
  return base;
}

// One window showing the grid with its field, the range set to the lower third of the values.
LumMeshViewerWidget *openGrid(const QTemporaryDir &folder, int n) {
  const std::string base = writeGrid(folder, n);
  if (base.empty()) return nullptr;
  Silence quiet;
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  auto *w = new LumMeshViewerWidget(format, 1, 1);
  w->viewer->displayMesh((base + ".mesh").c_str(), "", true);
  w->openSolutionFile(QString::fromStdString(base + ".sol"));
  w->viewer->curSol = 1;
  QCoreApplication::processEvents();
  auto edit = [w](const char *name) { return w->findChild<QLumLineEdit *>(QString(name) + ":1"); };
  QLumLineEdit *min = edit("solMin"), *max = edit("solMax"), *soln = edit("soln"), *solnver = edit("solnver");
  if (!min || !max || !soln || !solnver) return nullptr;
  min->setText("0");
  max->setText(QString::number(n));
  soln->setText("0");
  solnver->setText("0");
  return w;
}

void BM_SolutionFilter(benchmark::State &state, bool write) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  lumbench::widgetApplication();
  QTemporaryDir folder;
  const int n = static_cast<int>(state.range(0));
  LumMeshViewerWidget *w = openGrid(folder, n);
  if (!w) {
    state.SkipWithError("no grid window");
    return;
  }
  const QString out = folder.filePath("filtered.meshb");
  for (auto _ : state) {
    Silence quiet;
    if (write)
      w->panel<LumSolutionFilterPanel>()->writeFilteredMesh(out);
    else
      w->panel<LumSolutionFilterPanel>()->filterSol(false, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * 6LL * n * n * n);
  state.counters["tetrahedra"] = 6.0 * n * n * n;
  Silence quiet;
  w->close();
}

} // namespace

// 6 x 60^3 = 1296000 tetrahedra.
BENCHMARK_CAPTURE(BM_SolutionFilter, count, false)
    ->Arg(10)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);
BENCHMARK_CAPTURE(BM_SolutionFilter, write, true)
    ->Arg(10)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
