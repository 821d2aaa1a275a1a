// The frame: viewport, start-up information, clear, pick table.
#include "scene/scene_window.h"

#include <QOpenGLFunctions_4_0_Core>

void LumSceneWindow::setBackgroundColor() {
  if (renderOptions.BlackBackground)
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  else
    gl->glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
}

void LumSceneWindow::render() {
  updatePanels();
  const double r = devicePixelRatio();
  const int w = width(), h = height();
  if (showStartupInfo && windowNumber == 1) {
    printBanner();
    showStartupInfo = false;
  }
  solutionShown = solutionAttached;
  if (!gl) setupOpenGL();
  if (!gl) return;
  gl->glViewport(0, 0, static_cast<int>(w * r), static_cast<int>(h * r));
  if (picking)
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  else
    setBackgroundColor();
  gl->glDepthMask(GL_TRUE);
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  pickCounter = 1;
  pickTable.clear();
}
