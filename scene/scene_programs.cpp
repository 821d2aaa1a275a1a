// The program catalogue of the scene window: OpenGL set-up, defines, build on first use, invalidation.
#include "scene/scene_programs.h"

#include "scene/scene_window.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_4_0_Core>
#include <cstring>

void LumSceneWindow::setupOpenGL() {
  // gl is cleared first so any early return leaves no function table, which later code such as
  // createPickingFramebuffer and printGLInfo checks before drawing.
  gl = nullptr;
  if (!context) return;
  updateContext();
  auto *functions = context->versionFunctions<QOpenGLFunctions_4_0_Core>();
  // gl stays null when the 4.0 core functions are not available or fail to resolve.
  if (!functions || !functions->initializeOpenGLFunctions()) return;
  gl = functions;
  // A new context has no program objects: the old names are forgotten, not released.
  for (int k = 0; k < kLumProgramSlots; k++) {
    programBuilt[k] = false;
    programs[k].setGLfunc(gl);
  }
  // The cached glyph and arrow geometry belonged to the old context, so it is marked for
  // rebuilding.
  vectorArrowsBuilt = metricGlyphsBuilt = normalArrowsBuilt = vertexNormalArrowsBuilt = false;
  textSamplerReady = false;
  setDefaultGLState();
  const char *vendor = reinterpret_cast<const char *>(gl->glGetString(GL_VENDOR));
  // appleRenderer is only ever set here, never cleared; program() passes it to lumProgramStages,
  // which then drops the geometry stages.
  if (vendor && strstr(vendor, "Apple")) appleRenderer = true;
}

void LumSceneWindow::setDefaultGLState() {
  gl->glEnable(GL_MULTISAMPLE);
  gl->glEnable(GL_DEPTH_TEST);
  gl->glDepthMask(GL_TRUE);
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl->glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
  gl->glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
  gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl->glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  gl->glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  // An alignment of 1 lets rows of any byte width be uploaded without padding.
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl->glEnable(GL_PROGRAM_POINT_SIZE);
}

void LumSceneWindow::setProgramDefines(GlslProgram &p) {
  p.defines.sol = solutionShown ? 1 : 0;
  p.defines.jac = jacobianAttached ? 1 : 0;
  p.defines.val = valueAttached ? 1 : 0;
  p.defines.solDeg = solutionDegree;
  p.defines.jacDeg = jacobianDegree;
  p.defines.stl = 0;
  p.defines.appleRenderer = appleRenderer;
  p.defines.pntSphere = false;
}

GlslProgram &LumSceneWindow::program(int slot) {
  const LumSceneProgramInfo *info = lumSceneProgramInfo(slot);
  // An unknown slot returns programs[0] as it is, unbuilt; the check on info stops programBuilt
  // from being indexed with a bad slot.
  GlslProgram &p = programs[info ? slot - 1 : 0];
  // A program is built once and reused until invalidatePrograms or invalidateTextProgram clears
  // its flag.
  if (!info || programBuilt[slot - 1]) return p;
  updateContext();
  createSlotResources(slot);
  setProgramDefines(p);
  // These two override the common defines for this slot only; for example, slot 34 (PolygonSha)
  // builds with stl 1.
  p.defines.stl = info->stl;
  p.defines.pntSphere = info->pntSphere;
  const LumProgramStages s = lumProgramStages(*info, appleRenderer);
  p.buildFromResources(info->name, s.vs, s.fs, s.gs, s.tcs, s.tes);
  programBuilt[slot - 1] = true;
  const bool faces = info->kind == LumProgramKind::Triangle || info->kind == LumProgramKind::Quadrilateral ||
                     slot == LUM_PROG_POLYGON || slot == LUM_PROG_POLYHEDRA;
  if (faces) p.ownerFlag = solutionAttached;
  return p;
}

void LumSceneWindow::setSolutionDegree(int degree) {
  if (degree == solutionDegree) return;
  solutionDegree = degree;
  // The degree goes into every program's defines, so every built program is released and rebuilt
  // on next use; an unchanged degree returns early to avoid this.
  invalidatePrograms();
}

void LumSceneWindow::invalidatePrograms() {
  updateContext();
  for (int k = 0; k < kLumProgramSlots; k++)
    if (programBuilt[k]) {
      programBuilt[k] = false;
      programs[k].release();
    }
}

void LumSceneWindow::detachFields() {
  // Only the jacobian and value flags enter the defines, so clearing solutionAttached alone does
  // not rebuild programs.
  if (jacobianAttached || valueAttached) invalidatePrograms();
  solutionAttached = jacobianAttached = valueAttached = false;
}

void LumSceneWindow::invalidateTextProgram() {
  updateContext();
  // Only the text slot is released; the other built programs stay.
  if (programBuilt[LUM_PROG_TEXT - 1]) {
    programBuilt[LUM_PROG_TEXT - 1] = false;
    programs[LUM_PROG_TEXT - 1].release();
  }
}
