// Construction, the OpenGL version check, the banner, the dimension and the per-object loops.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_4_0_Core>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// Null by default, in which case no banner is printed.
void (*LumSceneWindow::startupBanner)() = nullptr;

LumSceneWindow::LumSceneWindow() : OpenGLWindow(nullptr) {
  // Each constructor delegates its whole set-up to init.
  init(nullptr, false);
}

LumSceneWindow::LumSceneWindow(bool exitIfNoOpenGL4) : OpenGLWindow(nullptr) {
  init(nullptr, exitIfNoOpenGL4);
}

LumSceneWindow::LumSceneWindow(const char *name, bool exitIfNoOpenGL4) : OpenGLWindow(nullptr) {
  init(name, exitIfNoOpenGL4);
}

LumSceneWindow::LumSceneWindow(const QSurfaceFormat &format) : OpenGLWindow(nullptr) {
  init(nullptr, false);
  // The format is set after init.
  setFormat(format);
}

LumSceneWindow::~LumSceneWindow() {
  // The window leaves its group before its strdup'd name is freed.
  LumWindowGroup::leave(this);
  free(name);
}

void LumSceneWindow::init(const char *windowName, bool exitIfNoGL4) {
  startTime.start();
  // The window leaves any group first, so init always starts from a window outside every group.
  LumWindowGroup::leave(this);
  appleRenderer = false;
  solutionTime = 0;
  solutionIteration = 0;
  curSol = 0;
  nbrVertexFields = vertexFieldIndex = nbrElementFields = elementFieldIndex = 1;
  vecArrowSize = verNorArrowSize = allNorArrowSize = 50;
  layerBound = 1;
  autoRotateOn = playAllOn = false;
  uAxis = 0.9f;
  vAxis = -0.85f;
  lengthAxis = 0.1f;
  glyphSizeFactor = 1.0f;
  warpField = 0;
  warpScale = 1.0;
  pickMode = 1;
  swapEdgeOn = splitEdgeOn = collapseEdgeOn = false;
  vertexFieldNames = elementFieldNames = nullptr;
  container = nullptr;
  solutionPalette = jacobianPalette = valuePalette = nullptr;
  // The name is a strdup copy, freed in the destructor.
  name = windowName ? strdup(windowName) : nullptr;
  dimension = navigationDimension = 3;
  dimensionRecorded = false;
  DisPntOn = SrfNumPntOn = AllNumPntOn = false;
  solutionShown = solutionAttached = jacobianAttached = valueAttached = false;
  capping = false;
  solutionDegree = 0;
  jacobianDegree = 2;
  fovy = 30.0;
  picking = false;
  pickCounter = 0;
  for (int i = 0; i < 3; i++) rotationCenter[i] = planeCenter[i] = boxCenter[i] = 0;
  mouseX = mouseY = 0;
  useBoundingBox = false;
  // Minimum +inf and maximum -inf form an empty box: setBoundingBox leaves the derived values
  // alone for it, and the first counted object in computeBoundingBox replaces it.
  for (int i = 0; i < 6; i += 2) {
    boundingBox[i] = std::numeric_limits<double>::infinity();
    boundingBox[i + 1] = -std::numeric_limits<double>::infinity();
  }
  extent = 1.0;
  scale = 1.0;
  zNear = 1.0;
  zFar = 5.0;
  gl = nullptr;
  exitIfNoOpenGL4 = exitIfNoGL4;
  showStartupInfo = true;
  useCutPlane = false;
  BboxOn = displayVectorArrows = colorVectorArrows = false;
  screenshotRequested = false;
  screenshotName.clear();
}

void LumSceneWindow::render(QPainter *) {
  // The painter is ignored.
  render();
}

// A line of `count` copies of `c` between `left` and `right`.
static std::string boxLine(const char *left, char c, int count, const char *right) {
  // For example boxLine(" ", '-', 71, " \n") gives a space, 71 dashes, a space and a newline.
  return std::string(left) + std::string(count, c) + right;
}

void LumSceneWindow::initialize() {
  // Without a context nothing is checked, set up or drawn.
  if (!context) return;
  int major = context->format().majorVersion();
  int minor = context->format().minorVersion();
  // The forced version replaces the context's only when both parts are at least 0.
  if (forcedMajorVersion >= 0 && forcedMinorVersion >= 0) {
    major = forcedMajorVersion;
    minor = forcedMinorVersion;
  }
  // Any 4.x or later version passes, since a minor version is never negative.
  const bool acceptable = major > 4 || (major == 4 && minor >= 0);
  if (!acceptable) {
    const std::string blank = boxLine("|", ' ', 71, "|\n");
    lum_Printf(" \n \n \n");
    lum_Printf("%s", boxLine(" ", '-', 71, " \n").c_str());
    lum_Printf("%s", blank.c_str());
    // \033[31m turns the terminal text red and \033[0m resets it.
    lum_Printf("|  \033[31mYou cannot use lumoq 4 on your host as openGL 4 is required, sorry !\033[0m |\n");
    lum_Printf("|  \033[31mThe openGL context is %d.%d\033[0m                                            |\n",
               major, minor);
    lum_Printf("%s", blank.c_str());
    lum_Printf("%s", boxLine(" ", '-', 71, "  \n").c_str());
    lum_Printf(" \n \n \n");
    lum_Printf("  Please see the lumoq 4 web site for the supported graphics set-ups\n");
    lum_Printf("  for more information. \n");
    lum_Printf(" \n\n");
    // On this path neither setupOpenGL nor drawNow runs.
    if (exitIfNoOpenGL4) {
      // The application decides how to end (status 1); nothing is drawn meanwhile.
      showStartupInfo = false;
      if (openGLRejected) openGLRejected();
      return;
    }
    lum_Printf("  The window won't display anything !\n\n");
    // Otherwise the set-up still runs on the old context, only without the startup information.
    showStartupInfo = false;
  }
  setupOpenGL();
  drawNow();
}

int LumSceneWindow::clearEdgeOperations() {
  swapEdgeOn = splitEdgeOn = collapseEdgeOn = false;
  // Always returns 0.
  return 0;
}

void LumSceneWindow::setDimension(int dim) {
  // The first call sets both dimensions; later calls can only raise the scene dimension. For
  // example, 2 then 3 leaves dimension 3 and navigation dimension 2.
  if (!dimensionRecorded) {
    dimension = navigationDimension = dim;
    dimensionRecorded = true;
  } else if (dim > dimension) {
    dimension = dim;
  }
}

int LumSceneWindow::getDimension() const {
  // Gives -1 until a dimension is recorded.
  return dimensionRecorded ? dimension : -1;
}

void LumSceneWindow::resetDimension() {
  // The next setDimension records afresh and sets the navigation dimension again.
  dimensionRecorded = false;
}

void LumSceneWindow::updateSolution(int) {
  lum_Printf("virtual function updateSolution is called !!! \n");
}

void LumSceneWindow::resizeWindow(int, int) {
  lum_Printf("virtual function resizeWindow is called !!! \n");
}

void LumSceneWindow::applyDepthTestRule() {
  const LumRenderOption &o = renderOptions;
  // RenMod & 14 tests the same mode bits as setSurfaceUniforms and is non-zero for every mode but
  // 0. For example, RenMod 2 with TransOn and no TransDepthOn disables the depth test.
  if (o.TransOn && !o.TransDepthOn && (o.RenMod & 14))
    gl->glDisable(GL_DEPTH_TEST);
  else
    gl->glEnable(GL_DEPTH_TEST);
}

void LumSceneWindow::releaseRefTextures() {
  // The context is made current first; when there are no GL functions, nothing is touched.
  updateContext();
  if (!gl) return;
  // Depth writes are turned on before the buffers are walked.
  gl->glDepthMask(GL_TRUE);
  for (auto it = buffers.begin(); it != buffers.end(); ++it)
    if (it.value()) it.value()->releaseRefTexture(gl);
  applyDepthTestRule();
}

void LumSceneWindow::refreshRefTextures() {
  updateContext();
  if (!gl) return;
  gl->glDepthMask(GL_TRUE);
  for (auto it = buffers.begin(); it != buffers.end(); ++it)
    if (it.value()) it.value()->texrefInit = false;
  applyDepthTestRule();
}

void LumSceneWindow::announceChange(Change what) {
  announce(what);
  // The change is announced before the frame is requested.
  requestFrame();
}

void LumSceneWindow::updateColmaps() {
  updateContext();
  if (!gl) return;
  // Buffers registered without one are skipped.
  for (auto it = buffers.begin(); it != buffers.end(); ++it)
    if (it.value()) it.value()->updateColmap(gl);
}
