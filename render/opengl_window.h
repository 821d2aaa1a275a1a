// OpenGLWindow: the base of every OpenGL view.
//
// A QWindow owning one OpenGL context, created the first time it is needed on an exposed window with the
// window's requested surface format, then `initialize()` runs once with the context current and
// `openGLinitDone()` is emitted. Code that changed the scene asks for a frame with `requestFrame()`: the
// requests of one event-loop turn give one frame, drawn when the update request arrives. An expose asks for
// a frame the same way, so that the several exposes of a map give one frame. Pictures, screenshots and
// tests that read the frame back draw at once with `drawNow()` (make current, render, swap). Code about to
// issue OpenGL calls outside a frame calls `updateContext()`.
//
// A frame blocks the event loop while it is drawn. A frame that runs longer than half a second shows the
// busy cursor over the window until it is presented: from its start when the frame before it took that
// long, otherwise from the first `frameProgress()` call after half a second (the drawing code calls it
// between its draws and while it waits for the renderer). A computation that blocks the event loop outside
// a frame (started by a key or a button) shows it while a `BusyCursor` lives.
#pragma once

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QWindow>
#include <functional>

class QOpenGLContext;
class QOpenGLPaintDevice;
class QPainter;

class OpenGLWindow : public QWindow, protected QOpenGLFunctions {
  Q_OBJECT
public:
  explicit OpenGLWindow(QWindow *parent = nullptr);
  ~OpenGLWindow() override;

  virtual void render(QPainter *painter);
  virtual void render();
  virtual void initialize();

  void setAnimating(bool on);
  // Returns once the context exists, running a local event loop until openGLinitDone() when needed.
  void waitOpenGLinitDone();

  bool glInitialised = false;
  // A frame was asked for and not drawn yet.
  bool updatePending = false;
  // Frames slower than this show the busy cursor.
  static constexpr qint64 kBusyFrameMs = 500;
  // The duration of the last frame drawn, in milliseconds.
  qint64 lastFrameMs = 0;
  // Called during a frame's work: shows the busy cursor once the frame has run kBusyFrameMs; nothing
  // outside a frame.
  void frameProgress();
  // While it lives, the busy cursor shows over the window (the event loop does not run, so the cursor
  // request goes to the window system at once). Guards nest, and a slow frame's busy cursor goes with them.
  class BusyCursor {
  public:
    explicit BusyCursor(OpenGLWindow *window);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

  private:
    OpenGLWindow *window;
  };
  // The frames the program asked for (exposes not counted).
  int frameRequests = 0;
  // The frames drawn for requests of the program (frames drawn only for an expose, and immediate draws, not
  // counted).
  int requestedFramesDrawn = 0;
  bool animating = false;
  bool swapAfterRender = true;
  // While set, a frame asked for only makes the context current: batch runs draw once, for the picture.
  bool framesHeld = false;
  QOpenGLPaintDevice *device = nullptr;
  QOpenGLContext *context = nullptr;
  // Set when the context could not be created: the window then draws nothing.
  bool contextFailed = false;
  // When set, called before each swap to the screen, with the context current and the picture the window
  // presents in the back buffer (what the window shows can be read back there).
  std::function<void()> beforePresent;

signals:
  void multiPickingDone();
  void openGLinitDone();

public slots:
  // Ask for a frame (coalesced with the other requests until it is drawn).
  void requestFrame();
  void updateContext();
  // Draw a frame at once: make current, render, swap (the no-swap variant leaves the frame in the back
  // buffer to be read).
  void drawNowNoSwap();
  void drawNow();

protected:
  bool event(QEvent *event) override;
  void exposeEvent(QExposeEvent *event) override;

private:
  // Creates the context on first use or makes it current; false while the window is not exposed.
  bool makeContextCurrent();
  // False when nothing was drawn (no context, or frames held).
  bool renderFrame(bool swap);
  // The busy cursor of a slow frame, on or off.
  void showBusy(bool on);
  // Shows the busy cursor while a slow frame or a BusyCursor asks for it.
  void applyBusyCursor();
  // Asks Qt for an update request (one per turn, however often asked).
  void postFrameRequest();
  // An update request posted for a window without its platform window, not delivered yet.
  bool updatePosted = false;
  // The frame pending was asked for by exposes only.
  bool exposeFrameOnly = false;
  // Runs while a frame is drawn.
  QElapsedTimer frameClock;
  bool busyFrame = false, busyShown = false;
  int busyHolds = 0;
};

// The surface format of the program's windows: OpenGL 4.5 core, 24-bit depth, 16 samples.
QSurfaceFormat lumWindowFormat();

// Registers the compiled-in resources (":/glsl/...", ":/fonts/...") of the rendering library.
void lumInitResources();
