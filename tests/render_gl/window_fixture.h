// A test with one window of exact pixels (no multisampling) and its OpenGL functions.
#pragma once

#include "gl_test_harness.h"

#include <gtest/gtest.h>

namespace lumtest {
struct WindowTest : testing::Test {
  HookWindow window;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  // Shows the window at width x height, cleared to `background` before every frame.
  void openExact(int width, int height, QColor background) {
    window.clearColour = background;
    ASSERT_TRUE(openWindow(window, width, height, 0));
    gl = functions(window);
    ASSERT_NE(gl, nullptr);
  }
};
} // namespace lumtest
