/*
 * Opens real OpenGL windows and waits until they are exposed, reads frames, buffers and uniforms
 * back, compares pixels, and saves the last frame of a failed test as a PNG. Every frame read goes
 * through readFramebuffer, which also stores it in one function-static image. The FailureDump
 * listener clears that image when a test starts and saves it when the test fails, so nothing is
 * dumped unless the test read a frame. PresentedFrames hooks OpenGLWindow::beforePresent to
 * capture each frame before it is swapped. HookWindow lets a test supply its own initialize and
 * render steps around a clear.
 */
#include "gl_test_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <gtest/gtest.h>

namespace lumtest {
namespace {
// The frame the running test looked at last, saved if it fails.
QImage &lastFrame() {
  // A function-local static, created on first use, lets the listener and readFramebuffer share one
  // image.
  static QImage frame;
  return frame;
}

class FailureDump : public testing::EmptyTestEventListener {
  // Clearing it at test start keeps the frame of an earlier test from being saved under the name
  // of a later failing test.
  void OnTestStart(const testing::TestInfo &) override { lastFrame() = QImage(); }
  void OnTestEnd(const testing::TestInfo &info) override {
    if (!info.result()->Failed() || lastFrame().isNull()) return;
    const std::string name = std::string(info.test_suite_name()) + "." + info.name() + ".png";
    std::string safe;
    // Parameterised tests carry slashes in their names. Replacing them keeps the PNG a single file
    // in the artifacts folder: "Inst/Suite.Name/0.png" becomes "Inst_Suite.Name_0.png".
    for (char c : name) safe += (c == '/' ? '_' : c);
    printf("  frame of the failed test saved in %s\n", saveFrame(lastFrame(), safe).c_str());
  }
};
} // namespace

QSurfaceFormat surfaceFormat(int samples) {
  QSurfaceFormat format = lumWindowFormat();
  format.setSamples(samples);
  return format;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

void processEvents(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool openWindow(OpenGLWindow &window, int width, int height, int samples) {
  // The offscreen platform has no window to expose, so the wait below could only time out. Failing
  // at once gives a clearer message.
  if (QGuiApplication::platformName() == "offscreen") {
    ADD_FAILURE() << "no display: run the window tests under X (./test.sh starts Xvfb)";
    return false;
  }
  // The format is set before show(), which is when the surface is created.
  window.setFormat(surfaceFormat(samples));
  window.resize(width, height);
  window.show();
  // glInitialised is set by the window once its context is ready, so this wait covers both
  // exposure and context creation.
  if (!waitFor([&] { return window.isExposed() && window.glInitialised; }, 10000)) {
    ADD_FAILURE() << "the window was not exposed or its OpenGL context not initialised within 10 s";
    return false;
  }
  return true;
}

QOpenGLFunctions_4_0_Core *functions(OpenGLWindow &window) {
  if (!window.context) return nullptr;
  // The context is made current first so that initializeOpenGLFunctions resolves the entry points
  // for this context. versionFunctions gives null when the context offers no 4.0 core profile.
  window.context->makeCurrent(&window);
  auto *gl = window.context->versionFunctions<QOpenGLFunctions_4_0_Core>();
  if (gl) gl->initializeOpenGLFunctions();
  return gl;
}

QImage readFramebuffer(QOpenGLFunctions_4_0_Core *gl, int width, int height) {
  QImage image(width, height, QImage::Format_RGBA8888);
  // A pack alignment of 1 packs the rows tightly. RGBA rows of width times 4 bytes then match
  // QImage's row layout.
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
  // glReadPixels returns rows bottom-up, so the image is flipped vertically to put the origin at
  // the top-left.
  image = image.mirrored();
  lastFrame() = image;
  return image;
}

QImage grabFrame(OpenGLWindow &window) {
  // The frame is drawn into the back buffer without presenting it, so the back buffer read below
  // still holds it.
  window.drawNowNoSwap();
  QOpenGLFunctions_4_0_Core *gl = functions(window);
  if (!gl) return QImage();
  // The context's default framebuffer object is bound rather than 0, because Qt's default
  // framebuffer is not always object 0.
  gl->glBindFramebuffer(GL_FRAMEBUFFER, window.context->defaultFramebufferObject());
  gl->glReadBuffer(GL_BACK);
  // Sizes are in device pixels: a 256 by 256 window at ratio 2 reads 512 by 512.
  const qreal ratio = window.devicePixelRatio();
  return readFramebuffer(gl, static_cast<int>(window.width() * ratio),
                         static_cast<int>(window.height() * ratio));
}

PresentedFrames::~PresentedFrames() {
  // The hook captures this. Clearing it here keeps the window from calling into a destroyed
  // object.
  window.beforePresent = nullptr;
}

PresentedFrames::PresentedFrames(OpenGLWindow &w) : window(w) {
  window.beforePresent = [this] {
    // When the 4.0 core functions cannot be had, the frame is skipped and count stays unchanged.
    QOpenGLFunctions_4_0_Core *gl = window.context->versionFunctions<QOpenGLFunctions_4_0_Core>();
    if (!gl || !gl->initializeOpenGLFunctions()) return;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, window.context->defaultFramebufferObject());
    gl->glReadBuffer(GL_BACK);
    const qreal ratio = window.devicePixelRatio();
    // readFramebuffer also sets the failure-dump frame, so a failing test saves the last presented
    // frame.
    last = readFramebuffer(gl, static_cast<int>(window.width() * ratio),
                           static_cast<int>(window.height() * ratio));
    count++;
  };
}

QColor pixelAt(const QImage &frame, const OpenGLWindow &window, int x, int y) {
  const qreal ratio = window.devicePixelRatio();
  // Logical coordinates are scaled to device pixels and truncated: (10, 5) at ratio 1.5 reads
  // pixel (15, 7).
  return frame.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

int changedPixels(const QImage &a, const QImage &b) {
  // b is read within a's bounds, so both frames must have the same size.
  int n = 0;
  for (int y = 0; y < a.height(); y++)
    for (int x = 0; x < a.width(); x++)
      if (a.pixel(x, y) != b.pixel(x, y)) n++;
  return n;
}

bool colorNear(const QColor &c, double r, double g, double b, int tolerance) {
  auto near = [tolerance](int value, double expected) {
    // expected is scaled to 0..255 without rounding: 0.5 gives 127.5, so with tolerance 2 the
    // values 126 to 129 pass.
    return std::abs(value - expected * 255.0) <= tolerance;
  };
  return near(c.red(), r) && near(c.green(), g) && near(c.blue(), b);
}

template <class T>
static std::vector<T> readBuffer(QOpenGLFunctions_4_0_Core *gl, unsigned buffer, int count, unsigned target) {
  // A zero or negative count gives an empty vector and no GL call at all.
  std::vector<T> values(count > 0 ? count : 0);
  if (values.empty()) return values;
  gl->glBindBuffer(target, buffer);
  // Reads count values of T from offset 0, so the buffer must hold at least that many bytes.
  // Afterwards the target's binding is left at 0 rather than restored.
  gl->glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(count * sizeof(T)), values.data());
  gl->glBindBuffer(target, 0);
  return values;
}

std::vector<float> readBufferFloats(QOpenGLFunctions_4_0_Core *gl, unsigned buffer, int count,
                                    unsigned target) {
  return readBuffer<float>(gl, buffer, count, target);
}

std::vector<int> readBufferInts(QOpenGLFunctions_4_0_Core *gl, unsigned buffer, int count, unsigned target) {
  return readBuffer<int>(gl, buffer, count, target);
}

std::vector<float> readUniformFloats(QOpenGLFunctions_4_0_Core *gl, unsigned program, const char *name,
                                     int count) {
  const GLint location = gl->glGetUniformLocation(program, name);
  if (location < 0) return {};
  // glGetUniform writes the whole uniform, whatever count the caller passes. At least 16 values
  // are allocated so a uniform up to a 4x4 matrix fits, and the vector is then cut to count. A
  // vec3 read with count 3 still allocates 16.
  std::vector<float> values(count > 16 ? count : 16);
  gl->glGetUniformfv(program, location, values.data());
  values.resize(count);
  return values;
}

std::vector<int> readUniformInts(QOpenGLFunctions_4_0_Core *gl, unsigned program, const char *name,
                                 int count) {
  const GLint location = gl->glGetUniformLocation(program, name);
  if (location < 0) return {};
  // Same room of at least 16 values as the float form, for the same reason.
  std::vector<int> values(count > 16 ? count : 16);
  gl->glGetUniformiv(program, location, values.data());
  values.resize(count);
  return values;
}

std::string artifactPath(const std::string &fileName) {
  // LUM_TEST_ARTIFACTS is a path fixed at compile time. mkpath creates it and any missing parents,
  // and does nothing when it already exists.
  const QString dir = QStringLiteral(LUM_TEST_ARTIFACTS);
  QDir().mkpath(dir);
  return (dir + "/" + QString::fromStdString(fileName)).toStdString();
}

std::string saveFrame(const QImage &frame, const std::string &fileName) {
  const std::string path = artifactPath(fileName);
  // The result of save is not checked; the path is returned either way.
  frame.save(QString::fromStdString(path), "PNG");
  return path;
}

void HookWindow::initialize() {
  // The base initialize runs first so the context exists. gl is null when no 4.0 core profile is
  // offered, and onInitialize runs only when gl is non-null.
  OpenGLWindow::initialize();
  gl = context->versionFunctions<QOpenGLFunctions_4_0_Core>();
  if (gl) gl->initializeOpenGLFunctions();
  ++initializeCount;
  if (onInitialize && gl) onInitialize(gl);
}

void HookWindow::render() {
  // renderCount also counts frames where gl is null and nothing is drawn.
  ++renderCount;
  if (!gl) return;
  const qreal ratio = devicePixelRatio();
  // The viewport is set on every frame in device pixels, so it follows resizes and the pixel
  // ratio.
  gl->glViewport(0, 0, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
  // Alpha is fixed at 1 whatever clearColour holds, so the pixels read back are opaque.
  gl->glClearColor(clearColour.redF(), clearColour.greenF(), clearColour.blueF(), 1.0f);
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (onRender) onRender(gl);
}

void installFailureDump() {
  // Google Test takes ownership of the appended listener and deletes it at exit.
  testing::UnitTest::GetInstance()->listeners().Append(new FailureDump);
}

} // namespace lumtest
