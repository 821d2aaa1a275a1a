#include "render/opengl_window.h"

#include "lummsh/core/core.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLPaintDevice>
#include <QPainter>

OpenGLWindow::OpenGLWindow(QWindow *parent) : QWindow(parent) {
  lumInitResources();
  setSurfaceType(QSurface::OpenGLSurface);
}

OpenGLWindow::~OpenGLWindow() {
  delete device;
}

void OpenGLWindow::render(QPainter *) {}

void OpenGLWindow::render() {
  if (!device) device = new QOpenGLPaintDevice;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  device->setSize(size());
  QPainter painter(device);
  render(&painter);
}

void OpenGLWindow::initialize() {
  device = new QOpenGLPaintDevice;
}

void OpenGLWindow::setAnimating(bool on) {
  animating = on;
  if (on) requestFrame();
}

void OpenGLWindow::waitOpenGLinitDone() {
  if (glInitialised) return;
  QEventLoop loop;
  connect(this, &OpenGLWindow::openGLinitDone, &loop, &QEventLoop::quit);
  loop.exec();
}

void OpenGLWindow::requestFrame() {
  if (updatePending) return;
  updatePending = true;
  if (isExposed()) frameRequested();
  // A window without its platform window yet gets no update request from Qt: the event is posted instead.
  if (handle())
    requestUpdate();
  else
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
}

bool OpenGLWindow::makeContextCurrent() {
  if (!isExposed() || contextFailed) return false;
  if (context) return context->makeCurrent(this);
  context = new QOpenGLContext(this);
  context->setFormat(requestedFormat());
  // A platform without OpenGL gives no context: nothing is drawn, once said.
  if (!context->create() || !context->makeCurrent(this)) {
    lum_ErrPrintf("  ERROR: no OpenGL context could be created for this window\n");
    delete context;
    context = nullptr;
    contextFailed = true;
    return false;
  }
  initializeOpenGLFunctions();
  initialize();
  emit openGLinitDone();
  glInitialised = true;
  return true;
}

bool OpenGLWindow::renderFrame(bool swap) {
  if (!makeContextCurrent() || framesHeld) return false;
  render();
  if (swap) context->swapBuffers(this);
  if (animating) requestFrame();
  return true;
}

void OpenGLWindow::drawNow() {
  renderFrame(swapAfterRender);
}

void OpenGLWindow::drawNowNoSwap() {
  renderFrame(false);
}

void OpenGLWindow::updateContext() {
  makeContextCurrent();
}

bool OpenGLWindow::event(QEvent *e) {
  if (e->type() == QEvent::UpdateRequest) {
    updatePending = false;
    if (renderFrame(swapAfterRender)) requestedFramesDrawn++;
    return true;
  }
  return QWindow::event(e);
}

void OpenGLWindow::exposeEvent(QExposeEvent *) {
  if (!isExposed()) return;
  drawNow();
  frameRequested();
}
