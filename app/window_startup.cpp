// The start-ups of lumoq4 that need a window.
#include "app/window_startup.h"

#include "app/banner.h"
#include "app/batch_modes.h"
#include "app/demo_scenes.h"
#include "app/help_texts.h"
#include "app/window_viewer.h"
#include "gui/lum_application.h"
#include "gui/mesh_viewer_widget.h"
#include "lummsh/core/core.h"
#include "render/opengl_window.h"
#include "scene/scene_window.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void reportNoDisplay() {
  lum_Printf("  ERROR: no display: the windows and the batch rendering modes need one (set DISPLAY, or start "
             "Xvfb)\n");
}

// Without a display the application object cannot be made; say so instead of aborting.
bool displayAvailable() {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM")) return true;
  reportNoDisplay();
  return false;
}

// While the application object is made: a display that is named but cannot be reached makes Qt end the
// process with a fatal message; the run ends with the no-display message and code 1 instead.
void fatalWithoutDisplay(QtMsgType type, const QMessageLogContext &, const QString &message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  if (type != QtFatalMsg) return;
  reportNoDisplay();
  std::fflush(stdout);
  std::_Exit(1);
}

// A platform without OpenGL (the offscreen one without a display) can make the application but no context.
bool openGLAvailable(const QSurfaceFormat &format) {
  QOpenGLContext probe;
  probe.setFormat(format);
  if (probe.create()) return true;
  reportNoDisplay();
  return false;
}

const char *const kOpenHint = "Please use File > Open to open a mesh / solution";

bool fileReadable(const std::string &name) {
  return LumTextFile(lum_OpenTextFile(name.c_str())) != nullptr;
}

// A main window with its viewer; both live until the process ends, as every window of a run.
struct Window {
  LumMeshViewerWidget *widget;
  std::unique_ptr<LumWindowViewer> viewer;
};

// Runs a batch mode from the window's menu on that window, drawing only the pictures.
// The menu shows its message box when the result is 1: the list could not be opened.
template <typename Mode> int runFromMenu(LumMeshViewerWidget *widget, Mode mode) {
  LumWindowViewer viewer(widget);
  viewer.updateContext();
  viewer.holdFrames(true);
  const int rc = mode(viewer);
  viewer.holdFrames(false);
  return rc == LUM_BATCH_NO_LIST ? 1 : 0;
}

// The exit code of a batch mode: 1 unless it did all it was asked.
int batchExitCode(int rc) {
  return rc == LUM_BATCH_DONE ? 0 : 1;
}

Window newWindow(const QSurfaceFormat &format, int index, int count) {
  auto *widget = new LumMeshViewerWidget(format, index, count);
  // A window that cannot have OpenGL 4 ends the run with status 1.
  widget->viewer->openGLRejected = [] { QCoreApplication::exit(1); };
  widget->movieLauncher = [widget](LumMeshViewer *, const std::string &stateName) {
    return runFromMenu(widget, [&](LumBatchViewer &v) { return launchMovieMode(v, stateName); });
  };
  widget->sequenceLauncher = [widget](LumMeshViewer *, const std::string &listName) {
    return runFromMenu(widget, [&](LumBatchViewer &v) { return launchSequenceMode(v, listName); });
  };
  return {widget, std::make_unique<LumWindowViewer>(widget)};
}

int runWindows(QApplication &app, const QSurfaceFormat &format, const LumWindowArgs &args, int argc,
               char **argv) {
  std::vector<Window> windows;
  windows.push_back(newWindow(format, 1, args.nbrWindows));
  Window &first = windows.front();
  first.widget->setTitle(argv[args.in]);
  // Each window draws once, with its state applied: a frame of a big curved mesh takes seconds.
  first.viewer->holdFrames(true);
  first.viewer->displayMesh(argv[args.in], argv[args.sol]);
  // One test of the state file decides for every window.
  const bool applyState = fileReadable(args.stateName);
  if (applyState) first.viewer->readStateFile(args.stateName);
  first.viewer->holdFrames(false);
  first.viewer->drawFrame();
  lum_Printf("  Total time to initialize all and render %5.2f s \n", first.viewer->elapsedSeconds());
  if (args.sols) first.viewer->readSolutionList(argv[args.sols]);

  for (int k = 2; k <= args.nbrWindows; k++) {
    const int mesh = args.in + k - 1, solution = args.sol + k - 1;
    if (mesh >= argc || solution >= argc) continue;
    windows.push_back(newWindow(format, k, args.nbrWindows));
    Window &w = windows.back();
    w.widget->setTitle(argv[mesh]);
    w.viewer->updateContext();
    w.viewer->holdFrames(true);
    w.viewer->displayMesh(argv[mesh], argv[solution]);
    if (applyState) w.viewer->readStateFile(args.stateName);
    w.viewer->holdFrames(false);
    w.viewer->drawFrame();
  }
  for (size_t i = 1; i < windows.size(); i++) linkViewerWidgets(windows[i - 1].widget, windows[i].widget);

  LumWindowViewer &last = *windows.back().viewer;
  // The windows whose mesh was read go on. When none was, "-0" has nothing to set up and fails; the windows
  // stay open otherwise, so that File > Open can bring a mesh.
  bool anyShown = false;
  for (const Window &w : windows) anyShown = anyShown || w.viewer->showsMesh();
  if (!anyShown) {
    if (args.zero) {
      lum_Printf("  ERROR: no mesh to show \n");
      last.window()->viewer->close();
      return 1;
    }
    lum_Printf("  No mesh to show: please use File > Open to open a mesh / solution \n");
    for (Window &w : windows) w.viewer->printTerminal(kOpenHint);
    app.exec();
    return 0;
  }
  double box[6];
  if (args.nbrWindows > 1 && last.propagatesBoundingBox() && last.mergeLinkedBoundingBoxes(box)) {
    lum_Printf(" \n");
    lum_Printf("  Set new bounding box:\n");
    lum_Printf("  x:[%lg %lg] y:[%lg %lg] z:[%lg %lg]\n", box[0], box[1], box[2], box[3], box[4], box[5]);
    const double center[3] = {(box[0] + box[1]) * 0.5, (box[2] + box[3]) * 0.5, (box[4] + box[5]) * 0.5};
    for (Window &w : windows) w.viewer->resetViewAt(center);
  }
  if (args.zero) {
    if (args.sols) last.playAllSolutions();
    lum_Printf("\n  Thank you for using Lumoq 4\n");
    last.window()->viewer->close();
    return 0;
  }
  app.exec();
  return 0;
}

} // namespace

int lumRunWindowStart(const LumStartRequest &request, int argc, char **argv) {
  if (!displayAvailable()) return 1;
  const QtMessageHandler previous = qInstallMessageHandler(fatalWithoutDisplay);
  LumApplication app(argc, argv);
  qInstallMessageHandler(previous);
  LumSceneWindow::startupBanner = lumPrintBanner;
  // Qt sets the numeric locale from the environment: numbers are read and written with a point.
  std::setlocale(LC_ALL, "C");
  const QSurfaceFormat format = lumWindowFormat();
  if (!openGLAvailable(format)) return 1;
  switch (request.kind) {
  case LumStartKind::EmptyWindow: {
    Window w = newWindow(format, 1, 1);
    w.viewer->printTerminal(kOpenHint);
    app.exec();
    return 0;
  }
  case LumStartKind::Windows:
    return runWindows(app, format, request.window, argc, argv);
  case LumStartKind::Movie: {
    usageMovie();
    Window w = newWindow(format, 1, 1);
    w.viewer->holdFrames(true);
    const int rc = launchMovieMode(*w.viewer, request.stateName, "lumoq.movie", request.stateGiven);
    lum_Printf("  Thank you for using the movie mode of Lumoq 4\n");
    return batchExitCode(rc);
  }
  case LumStartKind::Sequence: {
    Window w = newWindow(format, 1, 1);
    w.widget->setTitle(argv[request.window.in]);
    w.viewer->holdFrames(true);
    const std::string mesh = argv[request.window.in], solution = argv[request.window.sol];
    const LumMeshLoad load = w.viewer->displayMesh(mesh, solution);
    if (load != LumMeshLoad::Shown) {
      lum_Printf("  ERROR: %s: no picture written \n",
                 lumMeshLoadFailure(load, mesh, solution, w.viewer->parameterFile()).c_str());
      return 1;
    }
    const int rc = launchSequenceMode(*w.viewer, request.listName, {mesh, solution});
    lum_Printf("  Thank you for using the state sequences mode of Lumoq 4\n");
    return batchExitCode(rc);
  }
  case LumStartKind::Images: {
    Window w = newWindow(format, 1, 1);
    w.widget->setTitle(request.listName.c_str());
    w.viewer->holdFrames(true);
    const int rc = launchImagesGenerator(*w.viewer, request.listName);
    lum_Printf("  Thank you for using the images generator mode of Lumoq 4\n");
    return batchExitCode(rc);
  }
  case LumStartKind::Demo:
  case LumStartKind::DemoFull:
  case LumStartKind::PolygonsDemo: {
    std::unique_ptr<LumDemoScene> scene = request.kind == LumStartKind::PolygonsDemo
                                              ? launchPolygonsDemo(format)
                                              : launchDemo(format, request.kind == LumStartKind::DemoFull);
    if (!scene) return 1;
    return app.exec();
  }
  case LumStartKind::Exit:
    break;
  }
  return request.exitCode;
}
