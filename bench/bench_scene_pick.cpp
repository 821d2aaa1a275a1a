// Pick latency of the scene window: from a Shift+left click (the mouse event handed to the window) to the
// pickingDone signal, on a shown 512 x 512 window holding a grid of straight triangles. A pick draws the
// whole frame once more into the picking framebuffer and reads one pixel back. The argument is the number
// of triangles (2 n² for an n x n grid); clicks alternate between two pixels so that each one selects.
#include "gui_bench_session.h"
#include "render/draw_object.h"
#include "render/opengl_window.h"
#include "scene/scene_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
using lumbench::application;

// An n x n grid of squares over the unit square, two triangles each (1-based nodes).
void makeGrid(int n, std::vector<double> &xyz, std::vector<int> &nodes) {
  const int side = n + 1;
  xyz.clear();
  nodes.clear();
  xyz.reserve(3 * static_cast<size_t>(side) * side);
  for (int j = 0; j < side; j++)
    for (int i = 0; i < side; i++) xyz.insert(xyz.end(), {double(i) / n, double(j) / n, 0.0});
  nodes.reserve(6 * static_cast<size_t>(n) * n);
  auto at = [side](int i, int j) { return j * side + i + 1; };
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++)
      nodes.insert(nodes.end(),
                   {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
}

void BM_PickLatency(benchmark::State &state) {
  if (!application()) {
    state.SkipWithError("no display");
    return;
  }
  const int n = static_cast<int>(std::lround(std::sqrt(state.range(0) / 2.0)));
  LumSceneWindow scene(false);
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  scene.setFormat(format);
  scene.resize(512, 512);
  scene.show();
  QElapsedTimer wait;
  wait.start();
  while (!(scene.isExposed() && scene.glInitialised) && wait.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!scene.glInitialised) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  std::unique_ptr<LumDrawObject> faces(LumCreateDrawObject(7, 1));
  std::vector<double> xyz;
  std::vector<int> nodes;
  makeGrid(n, xyz, nodes);
  const double box[6] = {0, 1, 0, 1, 0, 0};
  scene.setBoundingBox(box);
  const double centre[3] = {0.5, 0.5, 0};
  scene.setRotationCenter(centre);
  scene.fovy = 18; // the grid fills most of the window
  // A plane that keeps every point: llvmpipe clips against the written clip distance even while the
  // frame leaves GL_CLIP_DISTANCE0 disabled.
  scene.trackball.setPlaneEquation(QVector4D(0, 0, 0, -1));
  scene.addObject(faces.get());
  scene.addToDrawList(faces.get());
  scene.attachData(faces.get(), static_cast<int>(xyz.size() / 3), xyz.data(),
                   static_cast<int>(nodes.size() / 3), nodes.data(), nullptr, box);
  scene.drawNow();
  long reported = 0;
  QObject::connect(&scene, &LumSceneWindow::pickingDone, [&reported](LumDrawObject *) { reported++; });
  const QPointF points[2] = {QPointF(200, 200), QPointF(300, 320)};
  long clicks = 0;
  for (auto _ : state) {
    QMouseEvent click(QEvent::MouseButtonPress, points[clicks++ % 2], Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QCoreApplication::sendEvent(&scene, &click);
  }
  if (reported != clicks) state.SkipWithError("a click did not pick");
  state.counters["triangles"] = static_cast<double>(faces->nbrElements);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(faces->nbrElements));
  scene.removeObject(faces.get());
}
BENCHMARK(BM_PickLatency)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
