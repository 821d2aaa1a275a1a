// Test harness for everything that draws: real windows with an OpenGL 4.5 core context (Mesa's llvmpipe
// under Xvfb), frame, buffer and uniform read-back, and a PNG of the last frame a failing test looked at.
//
// Test programs made by lum_add_gl_test_dir (tests/CMakeLists.gui.txt) get gui_test_main.cpp: it creates
// the Qt application (QApplication with WIDGETS, else QGuiApplication), sets the numeric locale to "C" and
// installs the failure dump. Without a display the application runs on the "offscreen" platform: pure tests
// still pass and window tests fail with a clear message.
#pragma once

#include "render/opengl_window.h"

#include <QColor>
#include <QImage>
#include <QOpenGLFunctions_4_0_Core>
#include <QSurfaceFormat>
#include <functional>
#include <string>
#include <vector>

namespace lumtest {

// The program's surface format: OpenGL 4.5 core, 24-bit depth, `samples` samples (16 in the program;
// llvmpipe gives fewer and the program still runs). Tests that need exact pixels ask for 0.
QSurfaceFormat surfaceFormat(int samples = 16);

// Shows the window at the given logical size with that format and waits (at most 10 s) until it is exposed
// and its context is initialised. Adds a test failure and returns false when that does not happen.
bool openWindow(OpenGLWindow &window, int width = 256, int height = 256, int samples = 16);

// Processes events until `done` holds or the timeout passes; returns `done()`.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000);
// Processes the events that are pending now (and those they post), for about `ms` milliseconds.
void processEvents(int ms = 50);

// The window's OpenGL 4.0 core functions, with its context made current; null without a context.
QOpenGLFunctions_4_0_Core *functions(OpenGLWindow &window);

// Renders one frame without swapping and reads the back buffer: an RGBA image in device pixels, top-left
// origin. The image becomes the frame dumped if the test fails.
QImage grabFrame(OpenGLWindow &window);
// Reads the colour buffer of the bound draw framebuffer, same layout; also kept for the failure dump.
QImage readFramebuffer(QOpenGLFunctions_4_0_Core *gl, int width, int height);
// The last picture a window presented: read back from the back buffer as each frame is swapped to the
// screen (OpenGLWindow::beforePresent), so that no other window on the display can hide it.
struct PresentedFrames {
  explicit PresentedFrames(OpenGLWindow &window);
  ~PresentedFrames();
  PresentedFrames(const PresentedFrames &) = delete;
  PresentedFrames &operator=(const PresentedFrames &) = delete;
  OpenGLWindow &window;
  QImage last; // null before the first frame presented
  int count = 0;
};
// The colour at logical position (x, y) of a frame of `window`.
QColor pixelAt(const QImage &frame, const OpenGLWindow &window, int x, int y);
// The pixels where two frames of one size differ.
int changedPixels(const QImage &a, const QImage &b);
// True when every channel of `c` is within `tolerance` (0..255) of (r, g, b) given in 0..1.
bool colorNear(const QColor &c, double r, double g, double b, int tolerance = 2);

// Contents of a buffer object (bound to `target` for the read, then unbound).
std::vector<float> readBufferFloats(QOpenGLFunctions_4_0_Core *gl, unsigned buffer, int count,
                                    unsigned target = GL_ARRAY_BUFFER);
std::vector<int> readBufferInts(QOpenGLFunctions_4_0_Core *gl, unsigned buffer, int count,
                                unsigned target = GL_ARRAY_BUFFER);
// Values of a uniform of a linked program (empty when the program has no such uniform).
std::vector<float> readUniformFloats(QOpenGLFunctions_4_0_Core *gl, unsigned program, const char *name,
                                     int count);
std::vector<int> readUniformInts(QOpenGLFunctions_4_0_Core *gl, unsigned program, const char *name,
                                 int count);

// Where test outputs go (the build's tests/artifacts folder); created on demand.
std::string artifactPath(const std::string &fileName);
// Saves an image as PNG under artifactPath; returns the full path.
std::string saveFrame(const QImage &frame, const std::string &fileName);

// A window whose initialize and render steps are the test's: counts both, fetches the 4.0 core functions
// before `onInitialize`, and clears to `clearColour` before `onRender`.
class HookWindow : public OpenGLWindow {
public:
  void initialize() override;
  void render() override;

  QOpenGLFunctions_4_0_Core *gl = nullptr;
  std::function<void(QOpenGLFunctions_4_0_Core *)> onInitialize;
  std::function<void(QOpenGLFunctions_4_0_Core *)> onRender;
  QColor clearColour = Qt::black;
  int initializeCount = 0;
  int renderCount = 0;
};

// Installs the listener that saves the last frame of every failing test (called by the test main).
void installFailureDump();

} // namespace lumtest
