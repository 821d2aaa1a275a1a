// Shared set-up of the main-window tests: settings kept in a private folder, captured console output, the
// windows of a run.
#pragma once

#include "gl_test_harness.h"
#include "gui/mesh_viewer_widget.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace guitest {

// Points the user settings of this process at a private, initially empty folder (once per process) and
// removes every key, so that each test starts from the defaults.
inline void freshSettings() {
  static QTemporaryDir folder;
  static const bool placed = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    return true;
  }();
  (void)placed;
  QSettings().clear();
}

class GuiTest : public ::testing::Test {
protected:
  void SetUp() override { freshSettings(); }
};

// The windows of one run, numbered 1..count and linked in order, as the program's start-up makes them;
// `console` receives what they printed. They are closed, never deleted, as in the program.
inline std::vector<LumMeshViewerWidget *> openRun(int count, std::string *console = nullptr) {
  std::vector<LumMeshViewerWidget *> run;
  testing::internal::CaptureStdout();
  for (int i = 1; i <= count; ++i)
    run.push_back(new LumMeshViewerWidget(lumtest::surfaceFormat(0), i, count));
  for (int i = 1; i < count; ++i) linkViewerWidgets(run[i - 1], run[i]);
  const std::string out = testing::internal::GetCapturedStdout();
  if (console) *console = out;
  return run;
}

// Runs `action` and returns what it printed.
template <class Fn> std::string console(Fn action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

inline void closeQuietly(const std::vector<LumMeshViewerWidget *> &run) {
  testing::internal::CaptureStdout();
  for (LumMeshViewerWidget *w : run) w->close();
  testing::internal::GetCapturedStdout();
}

} // namespace guitest
