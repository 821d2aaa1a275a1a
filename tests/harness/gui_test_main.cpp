// main of the test programs that need a Qt application: the application first, then the numeric locale
// "C" (Qt resets it on Unix), then the tests. Listing the tests needs no application (nor a display).
#include "gl_test_harness.h"

#include <clocale>
#include <gtest/gtest.h>

#ifdef LUM_TEST_WIDGETS
#include <QApplication>
using LumTestApplication = QApplication;
#else
#include <QGuiApplication>
using LumTestApplication = QGuiApplication;
#endif

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Each death test runs in a fresh process of this program, with its own application.
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  LumTestApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");
  lumtest::installFailureDump();
  return RUN_ALL_TESTS();
}
