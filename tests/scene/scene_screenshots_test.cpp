// Screenshots, the automatic rotation and play-all timers, the OpenGL report and the box merge along
// linked windows.
#include "child_process.h"
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "scene/picture_files.h"
#include "scene/scene_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
// Runs the test in a private temporary directory made current.
struct InTempDir : testing::Test {
  QTemporaryDir dir;
  // Captured when the fixture is constructed, before SetUp changes directory, so TearDown can go
  // back to it.
  QString previous = QDir::currentPath();
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Relative screenshot names then land in the temporary directory, which is removed with dir.
    QDir::setCurrent(dir.path());
  }
  void TearDown() override { QDir::setCurrent(previous); }
  // Returns the first n bytes of a file, or an empty array when it cannot be opened, so a missing
  // file fails the comparison.
  static QByteArray head(const QString &file, int n) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
  }
};

// A window whose upper part (y above 0.1 in a box of side 2) is covered by a face; the rest is background.
struct ShotWindow {
  LumSceneWindow scene{false};
  std::unique_ptr<LumDrawObject> faces{LumCreateDrawObject(7, 1)};
  bool open(int w, int h) {
    if (!lumtest::openWindow(scene, w, h, 0)) return false;
    // The box is given as a minimum and a maximum per axis, x then y then z.
    const double box[6] = {-1, 1, -1, 1, 0, 0};
    scene.setBoundingBox(box);
    scene.fovy = 10;
    // A plane that keeps every point: llvmpipe clips against the written clip distance even while the
    // frame leaves GL_CLIP_DISTANCE0 disabled.
    scene.trackball.setPlaneEquation(QVector4D(0, 0, 0, -1));
    scene.addObject(faces.get());
    scene.addToDrawList(faces.get());
    // Four corners of a quad from y 0.1 to y 3, wider than the box in x, so it covers the whole
    // width above y 0.1.
    const double xyz[12] = {-3, 0.1, 0, 3, 0.1, 0, 3, 3, 0, -3, 3, 0};
    // Two triangles with node numbers starting at 1, sharing the edge from node 2 to node 4.
    const int nodes[6] = {1, 2, 4, 2, 3, 4};
    scene.attachData(faces.get(), 4, xyz, 2, nodes, nullptr, box);
    return true;
  }
  // The destructor body runs before the members are destroyed, so faces is removed while both it
  // and the scene still exist.
  ~ShotWindow() { scene.removeObject(faces.get()); }
};

bool white(QRgb c) {
  // Any channel at or below 240 makes a pixel count as not background, leaving room for small
  // colour differences.
  return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

using SceneScreenshots = InTempDir;

TEST_F(SceneScreenshots, FileNamesAndFormats) {
  ShotWindow shot;
  ASSERT_TRUE(shot.open(64, 48));
  struct Case {
    const char *request;
    std::string written;
    const char *magic;
  };
  // Each case gives the requested name, the file the scene must report and write, and the first
  // bytes that file must start with; the cases expect .jpg to be appended without a known last
  // extension, .JPG not to count as one, and .jpeg to be kept.
  const Case cases[] = {
      {"view", "view.jpg", "\xff\xd8"},
      {"view.JPG", "view.JPG.jpg", "\xff\xd8"},
      {"a.png.bmp", "a.png.bmp", "BM"},
      {"b.bmp", "b.bmp", "BM"},
      {"d.png.state", "d.png.state.jpg", "\xff\xd8"},
      {"c.jpeg", "c.jpeg", "\xff\xd8"},
  };
  for (const Case &c : cases) {
    testing::internal::CaptureStdout();
    // The file is read right after, so the shot must be written before requestScreenshot returns.
    shot.scene.requestScreenshot(c.request);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  Screen shot done in file : " + c.written + " \n");
    EXPECT_EQ(head(QString::fromStdString(c.written), int(strlen(c.magic))), QByteArray(c.magic))
        << c.request;
    // The request flag is cleared once the shot is done.
    EXPECT_FALSE(shot.scene.screenshotRequested);
  }
  // A later request without a name writes to the last name again.
  QFile::remove("c.jpeg");
  shot.scene.requestScreenshot(nullptr);
  // c.jpeg was deleted just before, so its presence shows this request wrote it.
  EXPECT_TRUE(QFile::exists("c.jpeg"));
  // Without any name: screenshot_<seconds>.jpg.
  shot.scene.screenshotName.clear();
  // The clock is read on both sides of the request and every second between is tried, so a tick
  // during the shot does not fail the test.
  const long before = static_cast<long>(time(nullptr));
  testing::internal::CaptureStdout();
  shot.scene.requestScreenshot(nullptr);
  const std::string line = testing::internal::GetCapturedStdout();
  const long after = static_cast<long>(time(nullptr));
  bool found = false;
  for (long t = before; t <= after; t++)
    found |= line == "\n  Screen shot done in file : screenshot_" + std::to_string(t) + ".jpg \n";
  EXPECT_TRUE(found) << line;
}

TEST_F(SceneScreenshots, LongNameFailsCleanly) {
  ShotWindow shot;
  ASSERT_TRUE(shot.open(32, 32));
  // The expected error carries the system's message for a name too long to open.
  const std::string name(1500, 'n');
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  shot.scene.requestScreenshot(name.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: could not write jpg screenshot file " + name + ".jpg: File name too long\n");
  // The done line is printed only for a written file, so stdout stays empty.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(shot.scene.screenshotWritten);
}

// The format is the file name's own: a directory of the path never decides it.
TEST(PictureFiles, FormatFromTheFileNameAlone) {
  struct Case {
    const char *requested, *written;
    LumPictureFormat format;
  };
  // Each case gives the requested name, the name written and the format chosen; for "dir.png/" the
  // file part is empty, so .jpg is appended after the slash.
  const Case cases[] = {
      {"case.jpg/wing.mesh", "case.jpg/wing.mesh.jpg", LumPictureFormat::Jpeg},
      {"front.png.state", "front.png.state.jpg", LumPictureFormat::Jpeg},
      {"shots.png/a.bmp", "shots.png/a.bmp", LumPictureFormat::Bmp},
      {"run.bmp/frame.png", "run.bmp/frame.png", LumPictureFormat::Png},
      {"x.jpeg", "x.jpeg", LumPictureFormat::Jpeg},
      {"dir.png/", "dir.png/.jpg", LumPictureFormat::Jpeg},
  };
  for (const Case &c : cases) {
    const LumPictureFile file = lumPictureFile(c.requested);
    EXPECT_EQ(file.name, c.written) << c.requested;
    EXPECT_EQ(file.format, c.format) << c.requested;
  }
}

// Every write and the close are checked: a full device, a file-size limit and a missing folder fail, and no
// partial regular file is left behind.
TEST_F(SceneScreenshots, PictureWriteFailuresAreReported) {
  const int w = 200, h = 150;
  // Four bytes per pixel, in rows of w pixels.
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  // Noise, which no encoder squeezes under the limit.
  unsigned state = 12345;
  for (unsigned char &p : pixels)
    p = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 24);
  // full.png links to /dev/full, where every write fails with no space left.
  ASSERT_EQ(symlink("/dev/full", "full.png"), 0);
  struct Case {
    const char *name;
    bool limited; // under a file-size limit of 4 KiB
    const char *why;
  };
  const Case cases[] = {
      {"full.png", false, "No space left on device"},
      {"big.png", true, "File too large"},
      {"big.bmp", true, "File too large"},
      {"missing/x.png", false, "No such file or directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    rlimit saved{};
    // The current limit is saved so it can be put back after each case, limited or not.
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored, the
    // write fails with File too large instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    if (c.limited) {
      rlimit limit = saved;
      // 4096 bytes, less than the noise image needs in either format.
      limit.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::string why;
    const bool written = lumWritePicture(lumPictureFile(c.name), w, h, pixels.data(), &why);
    // Limit and handler are restored right after the write, so later files, whole.png included,
    // are written without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(why, c.why);
    // full.png is skipped because the symbolic link itself stays in the directory.
    if (std::string(c.name) != "full.png") {
      // A failed write must leave no file under the name.
      EXPECT_FALSE(QFile::exists(c.name));
    }
  }
  std::string why;
  // Without a limit the same pixels are written completely.
  EXPECT_TRUE(lumWritePicture(lumPictureFile("whole.png"), w, h, pixels.data(), &why)) << why;
  QImage whole("whole.png");
  ASSERT_EQ(whole.size(), QSize(w, h));
  // Pixel 1 of row 0 starts at byte 4 of the buffer, so its red value matching shows that the
  // first buffer row became the top row with red first.
  EXPECT_EQ(qRed(whole.pixel(1, 0)), pixels[4]);
}

TEST_F(SceneScreenshots, PngIsTopRowFirst) {
  ShotWindow shot;
  ASSERT_TRUE(shot.open(80, 60));
  shot.scene.requestScreenshot("frame.png");
  QImage image("frame.png");
  ASSERT_EQ(image.size(), QSize(80, 60));
  // Row 2 is near the top of the 60-row image, where the face lies; row 57 is near the bottom, in
  // the background.
  EXPECT_FALSE(white(image.pixel(40, 2))) << "the face is at the top";
  EXPECT_TRUE(white(image.pixel(40, 57)));
  // The space key asks for one at the end of the next frame.
  QFile::remove("frame.png");
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  // sendEvent delivers the key at once, and the file is expected right after, so the shot is taken
  // before sendEvent returns.
  QCoreApplication::sendEvent(&shot.scene, &space);
  EXPECT_TRUE(QFile::exists("frame.png"));
}

// A screenshot pending during a pick pass is taken on the next normal frame, never of the identifier colours.
TEST_F(SceneScreenshots, PickPassLeavesThePendingScreenshotToTheNextFrame) {
  ShotWindow shot;
  ASSERT_TRUE(shot.open(80, 60));
  // Setting the name and the flag directly leaves a screenshot pending without taking it.
  shot.scene.screenshotName = "after_pick.png";
  shot.scene.screenshotRequested = true;
  shot.scene.picking = true;
  // With picking set the frame is the pick pass, which must leave the request pending and write no
  // file.
  shot.scene.drawNow();
  EXPECT_FALSE(QFile::exists("after_pick.png"));
  EXPECT_TRUE(shot.scene.screenshotRequested);
  shot.scene.picking = false;
  shot.scene.drawNow();
  QImage image("after_pick.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(white(image.pixel(40, 57))) << "background, not the pick pass's black";
}

// Runs in a child process of this program started with QT_SCALE_FACTOR=2 (below).
TEST_F(SceneScreenshots, ScaledDisplayChild) {
  // Runs only in the child started below with the scaling variable; any other run skips it.
  if (qgetenv("QT_SCALE_FACTOR") != "2") GTEST_SKIP() << "runs under QT_SCALE_FACTOR=2 only";
  ShotWindow shot;
  ASSERT_TRUE(shot.open(400, 300));
  ASSERT_EQ(shot.scene.devicePixelRatio(), 2.0);
  shot.scene.requestScreenshot("scaled.png");
  QImage image("scaled.png");
  // A 400 by 300 window at ratio 2 has 800 by 600 device pixels, the size the screenshot and
  // pickWidth must use.
  EXPECT_EQ(image.size(), QSize(800, 600));
  EXPECT_EQ(shot.scene.pickWidth, 800);
  // Rows 4 and 595 are the scaled counterparts of rows near the top and the bottom.
  EXPECT_FALSE(white(image.pixel(400, 4)));
  EXPECT_TRUE(white(image.pixel(400, 595)));
}

TEST(SceneScreenshotsScaled, DevicePixelRatioTwoGivesTwiceTheSize) {
  // Skipped in the child so the child does not start another child.
  if (qgetenv("QT_SCALE_FACTOR") == "2") GTEST_SKIP() << "the child itself";
  const lumtest::ChildRun run =
      lumtest::runChildTests("SceneScreenshots.ScaledDisplayChild", "QT_SCALE_FACTOR", "2");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  // Requiring one passed test rules out a child whose test was skipped, which would also exit with
  // 0.
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

// CPU time of the process, seconds.
double cpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  // Whole seconds plus the nanoseconds as a fraction.
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void runEventLoop(int ms) {
  QEventLoop loop;
  // The loop quits after ms milliseconds; until then the scene's timers and posted events are
  // processed.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(SceneTimers, AutoRotationStepsThenStopsIdle) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 64, 64, 0));
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "A");
  // The A key turns automatic rotation on and starts its timer.
  QCoreApplication::sendEvent(&scene, &a);
  ASSERT_TRUE(scene.autoRotateOn && scene.rotationTimer.isActive());
  // The first step after the start turns by a hundredth of a radian, unless a slow first frame (a loaded
  // machine) already gave a measured rate, which then sets the step.
  scene.animate();
  const double fps = scene.framesPerSecond;
  // With a measured rate of at least 1 the step is speed / fps; otherwise 0.5729578, a hundredth
  // of a radian in degrees, the unit fromAxisAndAngle takes.
  const float angle = fps >= 1.0 ? static_cast<float>(scene.trackball.speed / fps) : 0.5729578f;
  const QQuaternion first = QQuaternion::fromAxisAndAngle(0, 1, 0, angle);
  // A quaternion and its negation give the same rotation, so an absolute dot product near 1
  // accepts either sign.
  EXPECT_NEAR(std::fabs(QQuaternion::dotProduct(scene.trackball.rotation(), first)), 1.0f, 1e-6);
  runEventLoop(700);
  EXPECT_GT(scene.framesPerSecond, 1.0) << "the rate is measured after half a second";
  // A second A key turns rotation off again.
  QCoreApplication::sendEvent(&scene, &a);
  EXPECT_FALSE(scene.autoRotateOn || scene.rotationTimer.isActive());
  EXPECT_EQ(scene.lastFrameTime, -1.0);
  const QQuaternion stopped = scene.trackball.rotation();
  const double start = cpuSeconds();
  runEventLoop(2000);
  const double used = cpuSeconds() - start;
  // A timer left running or a busy loop would use CPU over the 2 seconds; under 0.1 CPU second
  // means the scene is idle.
  EXPECT_LT(used, 0.1) << "CPU seconds over 2 s of an idle event loop";
  // An unchanged rotation shows that no step ran after stopping.
  EXPECT_EQ(scene.trackball.rotation(), stopped);
}

TEST(SceneTimers, FrameTimerMeasuresTheRate) {
  LumSceneWindow scene;
  // The first tick only records lastFrameTime and leaves the rate at 0.
  scene.tickFrameTimer();
  EXPECT_EQ(scene.framesPerSecond, 0);
  EXPECT_GT(scene.lastFrameTime, 0);
  // Moving the refresh time a second back makes the next tick see one frame over one second.
  scene.lastRefreshTime -= 1.0; // one second ago
  scene.tickFrameTimer();
  EXPECT_NEAR(scene.framesPerSecond, 1.0, 0.01);
  // The frame counter starts again once the rate is computed.
  EXPECT_EQ(scene.framesSinceRefresh, 0);
  // With timingOn false a tick changes nothing, lastFrameTime included.
  scene.timingOn = false;
  const double last = scene.lastFrameTime;
  scene.tickFrameTimer();
  EXPECT_EQ(scene.lastFrameTime, last);
}

TEST(SceneReport, OpenGLInformationLines) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
  testing::internal::CaptureStdout();
  scene.printGLInfo(false);
  const std::string text = testing::internal::GetCapturedStdout();
  // rfind starting at 0 matches only at the beginning, so the report must open with the vendor
  // line.
  EXPECT_EQ(text.rfind("  GL   Vendor        : ", 0), 0u) << text;
  EXPECT_NE(text.find("\n  GLSL Version       : "), std::string::npos);
  const std::string depth =
      "\n  Depth buffer       : " + std::to_string(scene.context->format().depthBufferSize()) + " bits\n";
  EXPECT_NE(text.find(depth), std::string::npos) << text;
  // The window is not scaled, so the ratio reads 1.0.
  EXPECT_NE(text.find("\n  Retina pixel ratio : 1.0 \n"), std::string::npos);
  testing::internal::CaptureStdout();
  scene.printGLInfo(true);
  // Passing true adds the extension list to the report.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GL_ARB_"), std::string::npos);
  // closed never opened a window, and printGLInfo prints nothing for it.
  LumSceneWindow closed;
  testing::internal::CaptureStdout();
  closed.printGLInfo(true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// a <-> b <-> c with boxes of their own.
struct BoxChain : testing::Test {
  LumSceneWindow a, b, c;
  void SetUp() override {
    // a and c are linked only through b.
    LumWindowGroup::link(&a, &b);
    LumWindowGroup::link(&b, &c);
  }
};

TEST_F(BoxChain, EqualBoxesMergeToFalse) {
  const double box[6] = {0, 1, 0, 2, 0, 3};
  for (LumSceneWindow *w : {&a, &b, &c}) w->setBoundingBox(box);
  // Equal boxes leave nothing to change, so the merge returns false and every box stays as set.
  EXPECT_FALSE(b.mergeLinkedBoundingBoxes());
  for (LumSceneWindow *w : {&a, &b, &c}) {
    for (int i = 0; i < 6; i++) EXPECT_EQ(w->boundingBox[i], box[i]);
    EXPECT_EQ(w->extent, 3);
  }
}

TEST_F(BoxChain, WiderBoxesSpreadToEveryWindow) {
  const double boxA[6] = {-1, 1, 0, 1, 0, 1}, boxB[6] = {0, 1, 0, 1, 0, 1}, boxC[6] = {0, 1, 0, 5, 0, 0.5};
  a.setBoundingBox(boxA);
  b.setBoundingBox(boxB);
  c.setBoundingBox(boxC);
  // The merge returns true because the boxes differ.
  EXPECT_TRUE(b.mergeLinkedBoundingBoxes());
  // Per axis the merged box takes the smallest minimum and the largest maximum: x from a, y from
  // c, and z's maximum from a and b.
  const double merged[6] = {-1, 1, 0, 5, 0, 1};
  // a gets c's y range though it is linked only through b, so the merge spans the whole chain.
  for (LumSceneWindow *w : {&a, &b, &c})
    for (int i = 0; i < 6; i++) EXPECT_EQ(w->boundingBox[i], merged[i]);
  EXPECT_EQ(a.extent, 5);
}

// The cut plane of one window reaches the linked ones through their hooks, only with propClip.
struct PlaneHooks : LumSceneWindow {
  int clippings = 0, cappings = 0;
  double equation[4] = {0, 0, 0, 0}, centre[3] = {0, 0, 0};
  // Both plane setters record into equation, so the test sees the equation whichever one the sync
  // calls.
  void updateCutPlaneObject(double a, double b, double c, double d) override { set(a, b, c, d); }
  void setCutPlaneEquation(double a, double b, double c, double d) override { set(a, b, c, d); }
  void setPlaneCenter(const double *p) override { std::copy(p, p + 3, centre); }
  // The counters show which update hook each window received.
  void updateClipping() override { clippings++; }
  void updateCapping() override { cappings++; }
  void set(double a, double b, double c, double d) {
    equation[0] = a;
    equation[1] = b;
    equation[2] = c;
    equation[3] = d;
  }
};

TEST(SceneLinkedPlanes, CutPlaneAndCentreFollowPropClip) {
  PlaneHooks a, b, c;
  LumWindowGroup::link(&a, &b);
  LumWindowGroup::link(&b, &c);
  // Only c caps, so c is expected to get updateCapping and a updateClipping.
  c.capping = true;
  b.trackball.setPlaneEquation(QVector4D(0, 1, 0, -2));
  b.trackball.setPlaneCenter(QVector3D(1, 2, 3));
  // With propClip still off the sync reaches neither neighbour.
  b.syncLinkedCutPlane();
  EXPECT_EQ(a.clippings + c.cappings, 0) << "propClip is off";
  b.propClip = 1;
  // With propClip set on b, its plane equation reaches a and c through their hooks and turns their
  // cut plane on.
  b.syncLinkedCutPlane();
  for (PlaneHooks *w : {&a, &c}) {
    EXPECT_TRUE(w->useCutPlane);
    EXPECT_EQ(w->equation[1], 1);
    EXPECT_EQ(w->equation[3], -2);
  }
  EXPECT_EQ(a.clippings, 1);
  EXPECT_EQ(c.cappings, 1);
  // The centre (1, 2, 3) set on b's trackball reaches both neighbours.
  b.syncLinkedPlaneCenter();
  EXPECT_EQ(a.centre[2], 3);
  EXPECT_EQ(c.centre[1], 2);
}
} // namespace
