// Small services around the frame: screenshots, the automatic rotation and its frame-rate measurement, the
// solution play-all timer, the OpenGL report, and the copies of cut plane and box along linked windows.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "scene/picture_files.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <new>
#include <string>
#include <sys/time.h>
#include <vector>

namespace {
// Wall-clock seconds.
double wallClock() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  // Seconds and microseconds are joined into one value, e.g. 12 s and 500000 µs give 12.5.
  return tv.tv_sec + tv.tv_usec / 1000000.0;
}

} // namespace

bool LumSceneWindow::readFramePixels(int w, int h, std::vector<unsigned char> &pixels) {
  // Negative sizes count as zero, giving an empty picture instead of a huge unsigned size.
  const size_t rowBytes = static_cast<size_t>(std::max(w, 0)) * 4, rows = static_cast<size_t>(std::max(h, 0));
  // The size comes from the window the user asked for: a picture too big to hold is a failure, not an end.
  try {
    pixels.assign(rowBytes * rows, 0);
  } catch (const std::bad_alloc &) {
    // Swapping with an empty vector also frees any capacity left from an earlier call.
    std::vector<unsigned char>().swap(pixels);
    return false;
  }
  // With no GL functions or an empty picture, the zero-filled buffer stands as the result and the
  // call still succeeds.
  if (!gl || pixels.empty()) return true;
  // Packing at 1 makes the rows exactly w × 4 bytes, matching rowBytes for the flip below.
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL gives the bottom row first.
  for (size_t row = 0; row < rows / 2; row++)
    std::swap_ranges(pixels.begin() + row * rowBytes, pixels.begin() + (row + 1) * rowBytes,
                     pixels.begin() + (rows - 1 - row) * rowBytes);
  return true;
}

void LumSceneWindow::requestScreenshot(const char *fileName) {
  // The request flag is set between two frames, so only the second frame drawn sees it.
  drawNow();
  if (fileName) screenshotName = fileName;
  screenshotRequested = true;
  drawNow();
}

void LumSceneWindow::takeScreenshot(const char *fileName) {
  const double r = devicePixelRatio();
  const int w = static_cast<int>(geometry().width() * r), h = static_cast<int>(geometry().height() * r);
  pickWidth = w;
  pickHeight = h;
  // Without a name, the file is named after the current time masked to 32 bits, e.g.
  // screenshot_123456.jpg.
  const LumPictureFile file = lumPictureFile(
      fileName ? std::string(fileName)
               : "screenshot_" + std::to_string(static_cast<long>(time(nullptr) & 0xffffffffL)) + ".jpg");
  std::vector<unsigned char> rows;
  std::string why;
  int error = 0;
  if (readFramePixels(w, h, rows))
    screenshotWritten = lumWritePicture(file, w, h, rows.empty() ? nullptr : rows.data(), &why, &error);
  else {
    why = "not enough memory for a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    screenshotWritten = false;
    error = ENOMEM;
  }
  // Out of memory is flagged both when the pixel buffer could not be held and when the writer
  // reports ENOMEM.
  screenshotOutOfMemory = !screenshotWritten && error == ENOMEM;
  if (!screenshotWritten) {
    lum_ErrPrintf("ERROR: could not write %s screenshot file %s: %s\n", lumPictureFormatName(file.format),
                  file.name.c_str(), why.c_str());
    return;
  }
  lum_Printf("\n  Screen shot done in file : %s \n", file.name.c_str());
}

void LumSceneWindow::tickFrameTimer() {
  if (!timingOn) return;
  const double now = wallClock();
  // -1 marks a timer that has not started: the first tick only records the time, so no delta is
  // measured from zero.
  if (lastFrameTime == -1.0) {
    frameDelta = 0;
    framesPerSecond = 0;
    framesSinceRefresh = 0;
    lastFrameTime = lastRefreshTime = now;
    return;
  }
  framesSinceRefresh++;
  frameDelta = now - lastFrameTime;
  lastFrameTime = now;
  totalTime += frameDelta;
  // The rate is refreshed once per interval: for example, 30 frames over 0.5 s give 60 frames per
  // second.
  if (now - lastRefreshTime >= refreshInterval) {
    framesPerSecond = framesSinceRefresh / (now - lastRefreshTime);
    lastRefreshTime = now;
    framesSinceRefresh = 0;
  }
}

void LumSceneWindow::animate() {
  tickFrameTimer();
  // The spin uses the measured rate, which is 0 until the first refresh interval has passed.
  trackball.spin(framesPerSecond);
  announceChange(Change::View);
}

void LumSceneWindow::toggleSolPlayAll() {
  // With nothing to play the timer is not started: it would step nothing as fast as the loop turns.
  if (!playAllOn && !solutionsToPlay()) return;
  playAllOn = !playAllOn;
  // The timer runs only while playing: a stopped timer costs nothing.
  if (!playAllOn) {
    disconnect(&playAllTimer, &QTimer::timeout, this, &LumSceneWindow::animateSolPlayAll);
    playAllTimer.stop();
    return;
  }
  // UniqueConnection keeps repeated starts from connecting the slot twice.
  connect(&playAllTimer, &QTimer::timeout, this, &LumSceneWindow::animateSolPlayAll, Qt::UniqueConnection);
  playAllTimer.setInterval(playInterval);
  playAllTimer.start();
}

void LumSceneWindow::printGLInfo(bool extensions) {
  if (!gl || !context) return;
  auto text = [this](GLenum name) {
    const GLubyte *s = gl->glGetString(name);
    // A null string from the driver is printed as empty text.
    return s ? reinterpret_cast<const char *>(s) : "";
  };
  GLint major = 0, minor = 0;
  gl->glGetIntegerv(GL_MAJOR_VERSION, &major);
  gl->glGetIntegerv(GL_MINOR_VERSION, &minor);
  const QSurfaceFormat format = context->format();
  lum_Printf("  GL   Vendor        : %s\n", text(GL_VENDOR));
  lum_Printf("  GL   Renderer      : %s\n", text(GL_RENDERER));
  lum_Printf("  GL   Version       : %s\n", text(GL_VERSION));
  lum_Printf("  GL   Version       : %d.%d\n", major, minor);
  lum_Printf("  GLSL Version       : %s\n", text(GL_SHADING_LANGUAGE_VERSION));
  lum_Printf("  Depth buffer       : %d bits\n", format.depthBufferSize());
  lum_Printf("  Retina pixel ratio : %3.1f \n", devicePixelRatio());
  if (!extensions) return;
  GLint count = 0;
  gl->glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; i++) {
    const GLubyte *s = gl->glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    lum_Printf("%s\n", s ? reinterpret_cast<const char *>(s) : "");
  }
}

namespace {
// What a linked window receives of the plane of the window the user edited.
enum class PlaneSync { Equation, Center };
} // namespace

static void syncLinkedPlane(LumSceneWindow *self, PlaneSync kind) {
  // Nothing is copied unless propClip is set.
  if (!self->propClip) return;
  self->updateContext();
  double e[4];
  self->getCutPlaneEquation(e);
  const QVector3D c = self->trackball.planeCenter();
  const double centre[3] = {c.x(), c.y(), c.z()};
  self->forEachOther([&](LumSceneWindow *w) {
    w->updateContext();
    // Equation mode updates each linked window's plane object; Center mode sets the equation and
    // then moves the plane centre as well.
    if (kind == PlaneSync::Equation)
      w->updateCutPlaneObject(e[0], e[1], e[2], e[3]);
    else
      w->setCutPlaneEquation(e[0], e[1], e[2], e[3]);
    w->useCutPlane = true;
    if (w->capping)
      w->updateCapping();
    else
      w->updateClipping();
    if (kind == PlaneSync::Center) w->setPlaneCenter(centre);
    const QVector3D own = w->trackball.planeCenter();
    const double ownCentre[3] = {own.x(), own.y(), own.z()};
    // The marker is placed at each window's own centre, read after any centre copy.
    w->moveCutPlaneMarker(ownCentre, nullptr);
    w->announceChange();
  });
}

void LumSceneWindow::syncLinkedCutPlane() {
  syncLinkedPlane(this, PlaneSync::Equation);
}

void LumSceneWindow::syncLinkedPlaneCenter() {
  syncLinkedPlane(this, PlaneSync::Center);
}

bool LumSceneWindow::mergeLinkedBoundingBoxes() {
  double merged[6];
  // merged starts from this window's box, with minima at even indices and maxima at odd ones.
  std::copy(boundingBox, boundingBox + 6, merged);
  bool changed = false;
  forEachOther([&merged, &changed](LumSceneWindow *w) {
    for (int i = 0; i < 6; i += 2) {
      // A minimum that differs in either direction marks a change, but a maximum only when it is
      // larger: a linked minimum of 1 against 0 sets changed while merged keeps 0.
      if (w->boundingBox[i] != merged[i]) changed = true;
      merged[i] = std::min(merged[i], w->boundingBox[i]);
      if (w->boundingBox[i + 1] > merged[i + 1]) {
        changed = true;
        merged[i + 1] = w->boundingBox[i + 1];
      }
    }
  });
  // Every window, this one included, gets the same merged box and announces a change, whether or
  // not anything changed.
  setBoundingBox(merged);
  announceChange();
  forEachOther([&merged](LumSceneWindow *w) {
    w->setBoundingBox(merged);
    w->announceChange();
  });
  return changed;
}
