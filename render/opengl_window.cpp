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
  frameRequests++;
  exposeFrameOnly = false;
  postFrameRequest();
}

void OpenGLWindow::postFrameRequest() {
  updatePending = true;
  // Qt coalesces the update requests of a window until one is delivered. A window without its platform
  // window yet gets none from Qt: the event is posted instead, once.
  if (handle()) {
    requestUpdate();
  } else if (!updatePosted) {
    updatePosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
  }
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
  frameClock.start();
  // A frame like the last one is slow as well: busy from the start.
  if (lastFrameMs > kBusyFrameMs) showBusy(true);
  render();
  if (swap) {
    if (beforePresent) beforePresent();
    context->swapBuffers(this);
  }
  lastFrameMs = frameClock.elapsed();
  frameClock.invalidate();
  showBusy(false);
  if (animating) requestFrame();
  return true;
}

void OpenGLWindow::frameProgress() {
  if (!busyFrame && frameClock.isValid() && frameClock.elapsed() > kBusyFrameMs) showBusy(true);
}

void OpenGLWindow::showBusy(bool on) {
  busyFrame = on;
  applyBusyCursor();
}

// The event loop does not run during a frame or a computation: the cursor request goes to the window system
// at once.
void OpenGLWindow::applyBusyCursor() {
  const bool busy = busyFrame || busyHolds > 0;
  if (busy == busyShown) return;
  busyShown = busy;
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

OpenGLWindow::BusyCursor::BusyCursor(OpenGLWindow *w) : window(w) {
  if (!window) return;
  window->busyHolds++;
  window->applyBusyCursor();
}

OpenGLWindow::BusyCursor::~BusyCursor() {
  if (!window) return;
  window->busyHolds--;
  window->applyBusyCursor();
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
    const bool counted = !exposeFrameOnly;
    updatePending = updatePosted = exposeFrameOnly = false;
    if (renderFrame(swapAfterRender) && counted) requestedFramesDrawn++;
    return true;
  }
  return QWindow::event(e);
}

// The exposes of one event-loop turn (a map sends several) give one frame; what the window shows does not
// change the state it shows.
void OpenGLWindow::exposeEvent(QExposeEvent *) {
  if (!isExposed()) return;
  if (!updatePending) exposeFrameOnly = true;
  postFrameRequest();
}

QSurfaceFormat lumWindowFormat() {
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  format.setSamples(16);
  return format;
}
