// The OpenGL window base on a real window: context, initialisation order, update requests, read-back.
#include "gl_test_harness.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMetaMethod>
#include <QOpenGLContext>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
TEST(OpenGLWindow, ReportsAnOpenGL4CoreContext) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window));
  const QSurfaceFormat format = window.context->format();
  EXPECT_EQ(format.majorVersion(), 4);
  EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
  ASSERT_NE(window.gl, nullptr);
  const char *version = reinterpret_cast<const char *>(window.gl->glGetString(GL_VERSION));
  EXPECT_EQ(std::string(version).substr(0, 2), "4.") << version;
}

TEST(OpenGLWindow, InitializeRunsOnceBeforeInitDone) {
  lumtest::HookWindow window;
  int countAtSignal = -1;
  bool currentAtInitialize = false;
  window.onInitialize = [&](QOpenGLFunctions_4_0_Core *) {
    currentAtInitialize = QOpenGLContext::currentContext() == window.context;
  };
  QObject::connect(&window, &OpenGLWindow::openGLinitDone, [&] { countAtSignal = window.initializeCount; });
  ASSERT_TRUE(lumtest::openWindow(window));
  window.drawNow();
  window.updateContext();
  window.drawNowNoSwap();
  EXPECT_EQ(countAtSignal, 1);
  EXPECT_EQ(window.initializeCount, 1);
  EXPECT_TRUE(currentAtInitialize);
  EXPECT_TRUE(window.glInitialised);
  window.waitOpenGLinitDone(); // returns at once once the context exists
}

TEST(OpenGLWindow, WaitReturnsAfterTheFirstExpose) {
  lumtest::HookWindow window;
  window.setFormat(lumtest::surfaceFormat());
  window.resize(64, 64);
  window.show();
  QTimer::singleShot(10000, &window, [&] { emit window.openGLinitDone(); }); // never hang the suite
  window.waitOpenGLinitDone();
  EXPECT_TRUE(window.glInitialised);
  EXPECT_EQ(window.initializeCount, 1);
}

TEST(OpenGLWindow, MetaObjectListsItsSignalsAndSlotsInOrder) {
  lumtest::HookWindow window;
  const QMetaObject *meta = &OpenGLWindow::staticMetaObject;
  EXPECT_STREQ(meta->className(), "OpenGLWindow");
  const char *expected[] = {"multiPickingDone()", "openGLinitDone()", "requestFrame()",
                            "updateContext()",    "drawNowNoSwap()",  "drawNow()"};
  ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 6);
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(meta->method(meta->methodOffset() + i).methodSignature(), QByteArray(expected[i]));
  EXPECT_EQ(window.qt_metacast("OpenGLWindow"), static_cast<void *>(static_cast<OpenGLWindow *>(&window)));
  EXPECT_NE(window.qt_metacast("QOpenGLFunctions"), nullptr);
  EXPECT_EQ(window.surfaceType(), QSurface::OpenGLSurface);
}

TEST(OpenGLWindow, HiddenWindowGetsNoContextAndNoFrame) {
  lumtest::HookWindow window;
  window.requestFrame();
  window.updateContext();
  EXPECT_EQ(window.context, nullptr);
  EXPECT_EQ(window.renderCount, 0);
  EXPECT_FALSE(window.glInitialised);
}

// Counts the update requests delivered and the frames they render.
class CountingWindow : public lumtest::HookWindow {
public:
  int updates = 0, updateFrames = 0;

protected:
  bool event(QEvent *e) override {
    if (e->type() != QEvent::UpdateRequest) return HookWindow::event(e);
    ++updates;
    const int before = renderCount;
    const bool done = HookWindow::event(e);
    updateFrames += renderCount - before;
    return done;
  }
};

TEST(OpenGLWindow, FrameRequestsOfOneTurnGiveOneFrame) {
  CountingWindow window;
  ASSERT_TRUE(lumtest::openWindow(window));
  lumtest::processEvents(100);
  window.updates = window.updateFrames = 0;
  const int before = window.renderCount, requestedBefore = window.requestedFramesDrawn;
  window.requestFrame();
  window.requestFrame();
  EXPECT_TRUE(window.updatePending);
  EXPECT_EQ(window.renderCount, before) << "a request draws nothing before the event loop runs";
  lumtest::processEvents(200);
  // One frame for the two requests; on a loaded display a late expose of the new window may add a frame of
  // its own, which is not counted as asked for.
  EXPECT_EQ(window.requestedFramesDrawn - requestedBefore, 1);
  EXPECT_GE(window.updates, 1);
  EXPECT_EQ(window.updateFrames, window.updates);
  EXPECT_TRUE(lumtest::waitFor([&] { return !window.updatePending; }));
}

TEST(OpenGLWindow, AnimationKeepsOneRequestPending) {
  CountingWindow window;
  ASSERT_TRUE(lumtest::openWindow(window));
  window.updates = window.updateFrames = 0;
  window.setAnimating(true);
  EXPECT_TRUE(lumtest::waitFor([&] { return window.updates >= 3; }));
  EXPECT_TRUE(window.updatePending);
  EXPECT_EQ(window.updateFrames, window.updates);
  window.setAnimating(false);
  lumtest::processEvents(100);
  // No frame is asked for once the animation stops. Windows of other tests on the same display may still
  // expose this one and bring frames of their own, which are not counted as asked for and do not stay
  // pending.
  const int requested = window.requestedFramesDrawn;
  lumtest::processEvents(100);
  EXPECT_EQ(window.requestedFramesDrawn, requested);
  EXPECT_TRUE(lumtest::waitFor([&] { return !window.updatePending; }));
}

// Unmapped and mapped again, the window asks for a frame and draws it when the event loop runs (the exposes
// of one turn give one frame); a request made while it is hidden does not stay pending.
TEST(OpenGLWindow, ExposeAsksForOneFrame) {
  CountingWindow window;
  ASSERT_TRUE(lumtest::openWindow(window));
  lumtest::processEvents(100);
  window.hide();
  ASSERT_TRUE(lumtest::waitFor([&] { return !window.isExposed(); }));
  window.requestFrame();
  EXPECT_TRUE(lumtest::waitFor([&] { return !window.updatePending; }));
  lumtest::processEvents(100);
  window.updates = window.updateFrames = 0;
  const int before = window.renderCount, requested = window.requestedFramesDrawn;
  window.show();
  ASSERT_TRUE(lumtest::waitFor([&] { return window.isExposed() && window.renderCount > before; }));
  lumtest::processEvents(200);
  EXPECT_GE(window.renderCount - before, 1);
  EXPECT_EQ(window.updateFrames, window.renderCount - before) << "drawn for requests, none inside an expose";
  // An expose by another test's window on the same display may come at any time: it does not stay pending.
  EXPECT_TRUE(lumtest::waitFor([&] { return !window.updatePending; }));
  EXPECT_EQ(window.requestedFramesDrawn, requested) << "a frame for an expose only is not the program's";
}

// A frame that runs longer than half a second shows the busy cursor: from the first progress call after half
// a second, and from its start when the frame before was slow too; the cursor comes back once the frame
// is presented.
TEST(OpenGLWindow, SlowFramesShowTheBusyCursor) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window));
  lumtest::processEvents(100);
  int workMs = 0;
  Qt::CursorShape atStart = Qt::BlankCursor, beforeHalf = Qt::BlankCursor, afterHalf = Qt::BlankCursor;
  window.onRender = [&](QOpenGLFunctions_4_0_Core *) {
    atStart = window.cursor().shape();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < workMs) {
      window.frameProgress();
      if (clock.elapsed() < OpenGLWindow::kBusyFrameMs - 100) beforeHalf = window.cursor().shape();
    }
    afterHalf = window.cursor().shape();
  };
  struct Frame {
    int workMs;
    Qt::CursorShape atStart, beforeHalf, afterHalf;
  };
  const Frame frames[] = {
      {700, Qt::ArrowCursor, Qt::ArrowCursor, Qt::WaitCursor}, // slow: busy after half a second
      {700, Qt::WaitCursor, Qt::WaitCursor, Qt::WaitCursor},   // slow again: busy from the start
      {0, Qt::WaitCursor, Qt::BlankCursor, Qt::WaitCursor},    // fast, after a slow one
      {0, Qt::ArrowCursor, Qt::BlankCursor, Qt::ArrowCursor},  // fast, after a fast one
  };
  int k = 0;
  for (const Frame &f : frames) {
    workMs = f.workMs;
    beforeHalf = Qt::BlankCursor;
    window.drawNow();
    EXPECT_EQ(atStart, f.atStart) << "frame " << k;
    EXPECT_EQ(beforeHalf, f.beforeHalf) << "frame " << k;
    EXPECT_EQ(afterHalf, f.afterHalf) << "frame " << k;
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor) << "frame " << k << " presented";
    k++;
  }
  window.frameProgress();
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor) << "no frame runs";
}

// A computation outside a frame shows the busy cursor while its guard lives; guards nest, and a frame drawn
// meanwhile (fast or slow) leaves it busy until the last guard goes.
TEST(OpenGLWindow, BusyCursorGuardsHoldTheBusyCursor) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window));
  lumtest::processEvents(100);
  int workMs = 0;
  window.onRender = [&](QOpenGLFunctions_4_0_Core *) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < workMs) window.frameProgress();
  };
  {
    const OpenGLWindow::BusyCursor outer(&window);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    {
      const OpenGLWindow::BusyCursor inner(&window);
      window.drawNow();
      EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor) << "after a fast frame";
    }
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor) << "the outer guard holds";
    workMs = 700;
    window.drawNow();
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor) << "after a slow frame";
  }
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  // The slow frame before makes the next one busy from its start; once presented, the arrow is back.
  workMs = 0;
  window.drawNow();
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

// Batch runs hold frames: asked-for frames, update requests and exposes draw nothing, yet the context is
// made current so that uploads can follow; released, the next frame draws.
TEST(OpenGLWindow, HeldFramesOnlyMakeTheContextCurrent) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window));
  lumtest::processEvents(100);
  window.framesHeld = true;
  const int before = window.renderCount;
  window.context->doneCurrent();
  window.drawNow();
  EXPECT_EQ(QOpenGLContext::currentContext(), window.context);
  window.requestFrame();
  window.resize(window.width() + 10, window.height());
  lumtest::processEvents(200);
  EXPECT_EQ(window.renderCount, before);
  window.framesHeld = false;
  window.drawNow();
  EXPECT_EQ(window.renderCount, before + 1);
}

// The base render() clears and paints through a device it makes on first use.
class PlainWindow : public OpenGLWindow {
public:
  void initialize() override {}
};

TEST(OpenGLWindow, DefaultRenderMakesItsPaintDevice) {
  PlainWindow window;
  ASSERT_TRUE(lumtest::openWindow(window, 64, 64));
  window.drawNow();
  EXPECT_NE(window.device, nullptr);
}

TEST(OpenGLWindow, FrameReadBackShowsTheClearColour) {
  lumtest::HookWindow window;
  window.clearColour = QColor::fromRgbF(0.2, 0.4, 0.6);
  ASSERT_TRUE(lumtest::openWindow(window, 120, 80, 0));
  const QImage frame = lumtest::grabFrame(window);
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.width(), static_cast<int>(120 * window.devicePixelRatio()));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 60, 40), 0.2, 0.4, 0.6));
}

// The picture about to be presented is read at each swap; a frame drawn without a swap presents nothing.
TEST(OpenGLWindow, PresentedFrameIsReadAtTheSwap) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window, 120, 80, 0));
  lumtest::PresentedFrames presented(window);
  window.clearColour = QColor::fromRgbF(0.2, 0.4, 0.6);
  window.drawNow();
  ASSERT_EQ(presented.count, 1);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(presented.last, window, 60, 40), 0.2, 0.4, 0.6));
  window.clearColour = QColor::fromRgbF(0.8, 0.2, 0.2);
  window.drawNowNoSwap();
  EXPECT_EQ(presented.count, 1);
  window.requestFrame();
  ASSERT_TRUE(lumtest::waitFor([&] { return presented.count == 2; }));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(presented.last, window, 60, 40), 0.8, 0.2, 0.2));
}
} // namespace
