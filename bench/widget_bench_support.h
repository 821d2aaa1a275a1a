// The widget application of the benchmarks that open main windows. It lives to the end of the process, as in
// the program: the windows of the runs are never deleted, and an application destroyed before them at exit
// would take their OpenGL contexts first.
#pragma once

#include <QApplication>

namespace lumbench {

inline QApplication &widgetApplication() {
  static int argc = 1;
  static char name[] = "bench_gui";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  return *app;
}

} // namespace lumbench
