// From a key, and from an expose, to the picture the main window presents: the time from a key posted to the
// viewer (through the event loop, as the window system delivers it) until the frame showing its state has
// been drawn and swapped and nothing is pending any more (frame request, panel refresh), and the time from
// showing the hidden main window again until its first whole picture. One benchmark per view turned on by its
// key: the field ('m'), the Jacobian ('J', computed afresh each time), the lines ('l') and the cut plane (F1,
// cut afresh each time); the programs of a view are built before the timing (an untimed first press). The
// counters: frames drawn per iteration and the time of one more frame drawn at once. Meshes: a box of Q2
// hexahedra and a cube of curved P2 tetrahedra, each with a field at the vertices, small (about 10^2
// elements) and large (10^6 tetrahedra), in a main window with the program's surface format (16 samples asked
// for). Needs a display (Xvfb).
#include "console_silence.h"
#include "gui/mesh_viewer_widget.h"
#include "p2_tetrahedra.h"
#include "render/opengl_window.h"
#include "widget_bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

enum Shape { Hexahedra = 0, Tetrahedra = 1 };
enum View { Field = 0, Jacobian = 1, Lines = 2, CutPlane = 3 };
const char *const kViewNames[] = {"field", "Jacobian", "lines", "cut plane"};

// A smooth field at the vertices of the mesh, as an ASCII solution file.
bool writeField(const std::string &name, const std::vector<double> &crd, size_t nbrVer) {
  FILE *f = fopen(name.c_str(), "w");
  if (!f) return false;
  fprintf(f, "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n%zu\n1 1\n", nbrVer);
  for (size_t v = 1; v <= nbrVer; v++)
    fprintf(f, "%.9g\n", std::sin(3 * crd[3 * v]) + crd[3 * v + 1] * crd[3 * v + 2]);
  fprintf(f, "End\n");
  return fclose(f) == 0;
}

// nx x ny x nz Q2 hexahedra on [0, 1]^3 in the default node order, the nodes off the corners raised a little.
bool writeHexahedra(const std::string &mesh, const std::string &sol, int nx, int ny, int nz) {
  const int sx = 2 * nx + 1, sy = 2 * ny + 1, sz = 2 * nz + 1;
  std::vector<double> crd(3, 0.0);
  for (int k = 0; k < sz; k++)
    for (int j = 0; j < sy; j++)
      for (int i = 0; i < sx; i++) {
        const double x = double(i) / (sx - 1), y = double(j) / (sy - 1), z = double(k) / (sz - 1);
        const double lift = (i % 2 || j % 2) ? 0.3 / (sz - 1) * std::sin(3.1 * x) * std::sin(3.1 * y) : 0;
        crd.insert(crd.end(), {x, y, z + lift * z});
      }
  FILE *f = fopen(mesh.c_str(), "w");
  if (!f) return false;
  const size_t nbrVer = crd.size() / 3 - 1;
  fprintf(f, "MeshVersionFormatted 2\nDimension 3\nVertices\n%zu\n", nbrVer);
  for (size_t v = 1; v <= nbrVer; v++)
    fprintf(f, "%.17g %.17g %.17g 0\n", crd[3 * v], crd[3 * v + 1], crd[3 * v + 2]);
  const int *order = DefaultNodeOrdering(LUM_HEX, 2);
  auto at = [&](int i, int j, int k) { return (k * sy + j) * sx + i + 1; };
  fprintf(f, "HexahedraQ2\n%d\n", nx * ny * nz);
  for (int c = 0; c < nz; c++)
    for (int b = 0; b < ny; b++)
      for (int a = 0; a < nx; a++) {
        for (int n = 0; n < 27; n++)
          fprintf(f, "%d ", at(2 * a + order[3 * n], 2 * b + order[3 * n + 1], 2 * c + order[3 * n + 2]));
        fprintf(f, "1\n");
      }
  fprintf(f, "End\n");
  return fclose(f) == 0 && writeField(sol, crd, nbrVer);
}

bool writeTetrahedra(const std::string &mesh, const std::string &sol, int count) {
  const P2Mesh p2 = p2Tetrahedra(count, true);
  FILE *f = fopen(mesh.c_str(), "w");
  if (!f) return false;
  const size_t nbrVer = p2.crd.size() / 3 - 1;
  fprintf(f, "MeshVersionFormatted 2\nDimension 3\nVertices\n%zu\n", nbrVer);
  for (size_t v = 1; v <= nbrVer; v++)
    fprintf(f, "%.17g %.17g %.17g 0\n", p2.crd[3 * v], p2.crd[3 * v + 1], p2.crd[3 * v + 2]);
  fprintf(f, "TetrahedraP2\n%d\n", p2.count);
  for (int e = 1; e <= p2.count; e++) {
    for (int n = 0; n < 10; n++) fprintf(f, "%d ", p2.nodes[10 * static_cast<size_t>(e) + n]);
    fprintf(f, "1\n");
  }
  fprintf(f, "End\n");
  return fclose(f) == 0 && writeField(sol, p2.crd, nbrVer);
}

// One main window per mesh, opened once and kept (windows live until the program ends).
LumMeshViewerWidget *windowOf(int shape, int elements) {
  static std::map<std::pair<int, int>, LumMeshViewerWidget *> windows;
  static QTemporaryDir folder;
  LumMeshViewerWidget *&w = windows[{shape, elements}];
  if (w) return w;
  const std::string base = (folder.path() + QString("/mesh%1_%2").arg(shape).arg(elements)).toStdString();
  const std::string mesh = base + ".mesh", sol = base + ".sol";
  bool written = false;
  if (shape == Hexahedra) {
    const int n = static_cast<int>(std::lround(std::cbrt(elements)));
    written = writeHexahedra(mesh, sol, n, n, (elements + n * n - 1) / (n * n));
  } else {
    written = writeTetrahedra(mesh, sol, elements);
  }
  if (!written) return nullptr;
  Silence quiet;
  w = new LumMeshViewerWidget(lumWindowFormat(), 1, 1);
  if (!w->viewer->displayMesh(mesh.c_str(), sol.c_str(), true)) return w = nullptr;
  return w;
}

bool pending(LumMeshViewerWidget *w) {
  return w->viewer->updatePending || w->pendingRefreshes;
}

// Runs the event loop until a frame was drawn after `framesBefore` and nothing is pending.
void untilPresented(LumMeshViewerWidget *w, unsigned long long framesBefore) {
  while (w->viewer->framesDrawn <= framesBefore || pending(w) || !w->viewer->isExposed())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
}

// The frames drawn per iteration, and the time of one frame drawn at once in the final state.
void countFrames(benchmark::State &state, LumMeshViewerWidget *w, unsigned long long drawn) {
  state.counters["elements"] = static_cast<double>(state.range(1));
  state.counters["frames"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
  QElapsedTimer clock;
  clock.start();
  w->viewer->drawNow();
  state.counters["one_frame_ms"] = static_cast<double>(clock.nsecsElapsed()) * 1e-6;
}

void postKey(LumMeshViewer *viewer, int view) {
  static const struct {
    int key;
    const char *text;
    Qt::KeyboardModifiers modifiers;
  } kKeys[] = {{Qt::Key_M, "m", Qt::NoModifier},
               {Qt::Key_J, "J", Qt::ShiftModifier},
               {Qt::Key_L, "l", Qt::NoModifier},
               {Qt::Key_F1, "", Qt::NoModifier}};
  const auto &k = kKeys[view];
  QCoreApplication::postEvent(viewer, new QKeyEvent(QEvent::KeyPress, k.key, k.modifiers, k.text));
  QCoreApplication::postEvent(viewer, new QKeyEvent(QEvent::KeyRelease, k.key, k.modifiers, k.text));
}

// The view off, with what its key computes forgotten, so that the next key computes it again.
void viewOff(LumMeshViewerWidget *w, int view) {
  LumMeshViewer *v = w->viewer;
  switch (view) {
  case Field:
    v->renderOptions.SolOn = 0;
    break;
  case Jacobian:
    v->renderOptions.JacOn = false;
    v->resetJacobianValues(v->mesh);
    break;
  case Lines:
    v->renderOptions.LineOn = false;
    break;
  case CutPlane:
    v->useCutPlane = false;
    v->clipOn = false;
    break;
  }
  v->requestFrame();
  untilPresented(w, v->framesDrawn);
}

// The window of the benchmark's mesh (shape, number of elements), labelled with its view; null, with the
// benchmark skipped, without a display or a mesh.
LumMeshViewerWidget *benchWindow(benchmark::State &state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return nullptr;
  }
  lumbench::widgetApplication();
  LumMeshViewerWidget *w = windowOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!w) {
    state.SkipWithError("the mesh could not be written or opened");
    return nullptr;
  }
  state.SetLabel(kViewNames[state.range(2)]);
  return w;
}

// Arguments: shape (0 Q2 hexahedra, 1 P2 tetrahedra), number of elements, view.
void BM_KeyToPicture(benchmark::State &state) {
  LumMeshViewerWidget *w = benchWindow(state);
  if (!w) return;
  const int view = static_cast<int>(state.range(2));
  Silence quiet;
  untilPresented(w, 0);
  // Once untimed: the programs of the view are built at its first use in a session.
  postKey(w->viewer, view);
  untilPresented(w, w->viewer->framesDrawn);
  unsigned long long drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    viewOff(w, view);
    const unsigned long long before = w->viewer->framesDrawn;
    state.ResumeTiming();
    postKey(w->viewer, view);
    untilPresented(w, before);
    drawn += w->viewer->framesDrawn - before;
  }
  countFrames(state, w, drawn);
  viewOff(w, view);
}

// Arguments as above: the view on, the main window hidden, then shown again.
void BM_ExposeToPicture(benchmark::State &state) {
  LumMeshViewerWidget *w = benchWindow(state);
  if (!w) return;
  const int view = static_cast<int>(state.range(2));
  Silence quiet;
  untilPresented(w, 0);
  viewOff(w, view);
  postKey(w->viewer, view);
  untilPresented(w, w->viewer->framesDrawn);
  unsigned long long drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w->hide();
    while (w->viewer->isExposed()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    const unsigned long long before = w->viewer->framesDrawn;
    state.ResumeTiming();
    w->show();
    untilPresented(w, before);
    drawn += w->viewer->framesDrawn - before;
  }
  countFrames(state, w, drawn);
  viewOff(w, view);
}

void sizes(benchmark::internal::Benchmark *b) {
  for (int view = Field; view <= CutPlane; view++) {
    b->Args({Hexahedra, 150, view});
    b->Args({Tetrahedra, 150, view});
  }
  for (int view = Field; view <= CutPlane; view++) b->Args({Tetrahedra, 1000000, view});
}

BENCHMARK(BM_KeyToPicture)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExposeToPicture)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
