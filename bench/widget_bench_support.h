// The widget application of the benchmarks that open main windows. It lives to the end of the process, as in
// the program: the windows of the runs are never deleted, and an application destroyed before them at exit
// would take their OpenGL contexts first.
#pragma once

#include "console_silence.h"
#include "gui/mesh_viewer_widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSurfaceFormat>
#include <vector>

namespace lumbench {

inline QApplication &widgetApplication() {
  static int argc = 1;
  static char name[] = "bench_gui";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  return *app;
}

// `count` main windows of one run, linked in order, each showing `mesh`; the console kept quiet. The windows
// are never deleted, as in the program.
inline std::vector<LumMeshViewerWidget *> openLinkedWindows(const char *mesh, int count) {
  Silence quiet;
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  std::vector<LumMeshViewerWidget *> run;
  for (int i = 1; i <= count; i++) run.push_back(new LumMeshViewerWidget(format, i, count));
  for (int i = 1; i < count; i++) linkViewerWidgets(run[i - 1], run[i]);
  for (LumMeshViewerWidget *w : run) w->viewer->displayMesh(mesh, "", true);
  QCoreApplication::processEvents();
  return run;
}

} // namespace lumbench
