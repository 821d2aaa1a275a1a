// Shared set-up of the main-window tests: settings kept in a private folder, captured console output.
#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace guitest
