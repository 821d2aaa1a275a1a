// The viewer's side of state files: the view gathered into a `LumStateFile` record for writing, a file read
// into that record and applied (the final steps), and the rebuild of the scene that keeps the view.
//
// A rebuild keeps the view in memory, never in a file: nothing is written into the working directory, an
// unwritable directory loses nothing and a rebuild is never skipped. Solution scaling and subtraction are
// applied only for the "scalesol" and "subsol" keywords of the file being read, so that no later refresh
// changes the field values again.
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/object/mesh_object.h"

#include "render/buffer_object.h"
#include "scene/scene_bounds.h"
#include "viewer/text_append.h"

#include <QOpenGLContext>
#include <QQuaternion>
#include <algorithm>
#include <array>

namespace {
// The display options a state file holds, as pairs of the record's field and the option's, one table per
// type; `toState` copies the options into the record, otherwise the record into the options.
template <typename T> struct OptionPair {
  T LumStateFile::*state;
  T LumRenderOption::*option;
};
const OptionPair<bool> kFlags[] = {
    {&LumStateFile::showCut, &LumRenderOption::ShowCut},
    {&LumStateFile::lineOn, &LumRenderOption::LineOn},
    {&LumStateFile::tessOn, &LumRenderOption::TessOn},
    {&LumStateFile::edgeOn, &LumRenderOption::EdgeOn},
    {&LumStateFile::palOn, &LumRenderOption::PalOn},
    {&LumStateFile::textOn, &LumRenderOption::TextOn},
    {&LumStateFile::lineSurfOn, &LumRenderOption::LineSurfOn},
    {&LumStateFile::hideSurfOn, &LumRenderOption::HideSurfOn},
    {&LumStateFile::hideSolSurfOn, &LumRenderOption::HideSolSurfOn},
    {&LumStateFile::hideSolVolOn, &LumRenderOption::HideSolVolOn},
    {&LumStateFile::cutoffBelowOn, &LumRenderOption::CutoffBelowOn},
    {&LumStateFile::cutoffAboveOn, &LumRenderOption::CutoffAboveOn},
    {&LumStateFile::cutoffDiscardOn, &LumRenderOption::CutoffDiscardOn},
    {&LumStateFile::transOn, &LumRenderOption::TransOn},
};
const OptionPair<int> kInts[] = {
    {&LumStateFile::renMod, &LumRenderOption::RenMod},
    {&LumStateFile::renEdgMod, &LumRenderOption::RenEdgMod},
    {&LumStateFile::solOn, &LumRenderOption::SolOn},
    {&LumStateFile::isoOn, &LumRenderOption::IsoOn},
};
const OptionPair<int8_t> kBytes[] = {{&LumStateFile::tessLevel, &LumRenderOption::TessLevel},
                                     {&LumStateFile::shaMod, &LumRenderOption::ShaMod}};
const OptionPair<float> kFloats[] = {{&LumStateFile::wireSiz, &LumRenderOption::WireSiz},
                                     {&LumStateFile::isoSiz, &LumRenderOption::IsoSiz}};
const OptionPair<double> kDoubles[] = {{&LumStateFile::cutoffBelowVal, &LumRenderOption::CutoffBelowVal},
                                       {&LumStateFile::cutoffAboveVal, &LumRenderOption::CutoffAboveVal}};

template <typename T, size_t N>
void copyPairs(const OptionPair<T> (&pairs)[N], LumStateFile &s, LumRenderOption &o, bool toState) {
  for (const OptionPair<T> &p : pairs) {
    if (toState)
      s.*p.state = o.*p.option;
    else
      o.*p.option = s.*p.state;
  }
}

void copyOptions(LumStateFile &s, LumRenderOption &o, bool toState) {
  copyPairs(kFlags, s, o, toState);
  copyPairs(kInts, s, o, toState);
  copyPairs(kBytes, s, o, toState);
  copyPairs(kFloats, s, o, toState);
  copyPairs(kDoubles, s, o, toState);
}

// Whether the mesh holds any field.
bool hasFields(LumObject *mesh) {
  return mesh && (lum_GetNumberOfVertexSolutions(mesh) > 0 || lum_GetMaxNumberOfElementSolutions(mesh) > 0);
}
} // namespace

LumStateFile LumMeshViewer::currentState() {
  LumStateFile s;
  copyOptions(s, renderOptions, true);
  const QRect g = geometry();
  s.windowWidth = g.width();
  s.windowHeight = g.height();
  for (int c = 0; c < 3; c++) s.rotationCenter[c] = rotationCenter[c];
  const QQuaternion q = trackball.rotation();
  s.rotation[0] = q.scalar();
  s.rotation[1] = q.x();
  s.rotation[2] = q.y();
  s.rotation[3] = q.z();
  const QVector3D t = trackball.translation();
  for (int c = 0; c < 3; c++) s.translation[c] = t[c];
  s.fovy = fovy;
  getCutPlaneEquation(s.cutPlane);
  s.useCutPlane = useCutPlane;
  s.capping = capping;
  s.hasPalette = solutionPalette != nullptr;
  s.usePalette = solutionPalette && solutionPalette->userFixed;
  if (solutionPalette)
    for (int i = 0; i < 5; i++) s.palette[i] = solutionPalette->levels[i];
  s.curSol = curSol;
  s.nbrVertexFields = nbrVertexFields;
  s.vertexFieldIndex = vertexFieldIndex;
  s.nbrElementFields = nbrElementFields;
  s.elementFieldIndex = elementFieldIndex;
  s.hasSolution = hasFields(mesh);
  s.colormap = colormap;
  s.vecComp = vecComp;
  s.useBoundingBox = useBoundingBox;
  for (int i = 0; i < 6; i++) s.boundingBox[i] = boundingBox[i];
  for (LumDrawObject *obj : hiddenObjects) s.hiddenObjects.push_back({obj->drawType, obj->ref});
  s.scaleSolRequested = scaleSolRequested;
  s.subSolRequested = subSolRequested;
  s.solScale = solScale;
  s.solShift = solShift;
  return s;
}

int LumMeshViewer::saveState(const char *name, bool verbose) {
  if (!name || !mesh) return LUM_FAILURE;
  LumStatus status{};
  int nbrVer = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  if (nbrVer < 1) return LUM_FAILURE;
  return writeStateFile(name, verbose);
}

int LumMeshViewer::writeStateFile(const char *name, bool verbose) {
  requestFrame();
  return lum_WriteStateFile(name, currentState(), verbose);
}

bool LumMeshViewer::readStateFile(const char *name, bool verbose) {
  if (!mesh || mesh->dim < 2) return true;
  updateContext();
  showHiddenObjects();
  const LumStateFile before = currentState();
  LumStateFile s = before;
  s.hiddenObjects.clear();
  s.reloadSolution = false;
  if (lum_ReadStateFile(name, &s, verbose) != LUM_SUCCESS) return false;
  // The window size is checked here, against what the device can draw.
  if (s.seen[LumStateWindowSize] && !windowSizeAllowed("WindowSize", s.windowWidth, s.windowHeight)) {
    s.seen[LumStateWindowSize] = false;
    s.refusals++;
    s.viewRefusals++;
  }
  refuseUndrawableView(s, before);
  if (s.reloadSolution && !solFileName.empty()) {
    // A second request works on the values as the file gave them.
    const std::string file = solFileName;
    const int field = s.curSol == 1 ? s.vertexFieldIndex : s.elementFieldIndex;
    loadSolution(file.c_str());
    if (s.curSol == 1) s.vertexFieldIndex = field;
  }
  applyState(s, true);
  return s.viewRefusals == 0;
}

namespace {
// A value of the view refused: its message, counted.
void refuseViewValue(LumStateFile &s, const char *keyword, const double *values, int count, const char *why) {
  std::string text = std::string("## ERROR: Lumoq: ") + keyword + ":";
  for (int i = 0; i < count; i++) lumAppendf(text, " %g", values[i]);
  lum_Printf("%s refused: %s\n", text.c_str(), why);
  s.refusals++;
  s.viewRefusals++;
}
} // namespace

void LumMeshViewer::refuseUndrawableView(LumStateFile &s, const LumStateFile &before) {
  // The scene box the view will have; a box that cannot be drawn leaves nothing to judge against.
  const double *box = s.boundingBoxApplies ? s.boundingBox : boundingBox;
  if (!lumBoxDrawable(box)) return;
  if (s.seen[LumStateCutPlaneEquation] && !lumPlaneDrawable(s.cutPlane, box)) {
    refuseViewValue(s, "cutplaneequation", s.cutPlane, 4, "the plane would not be finite on the scene box");
    s.seen[LumStateCutPlaneEquation] = false;
  }
  const LumStateFile &size = s.seen[LumStateWindowSize] ? s : before;
  const double aspect = static_cast<double>(size.windowWidth) / std::max(size.windowHeight, 1);
  // The camera as one array: the field of view, the rotation centre, the pan, the rotation.
  enum { kFovy = 0, kCentre = 1, kPan = 4, kRotation = 7, kCameraSize = 11 };
  using Camera = std::array<double, kCameraSize>;
  auto cameraOf = [](const LumStateFile &state) {
    Camera c;
    c[kFovy] = state.fovy;
    std::copy(state.rotationCenter, state.rotationCenter + 3, &c[kCentre]);
    std::copy(state.translation, state.translation + 3, &c[kPan]);
    std::copy(state.rotation, state.rotation + 4, &c[kRotation]);
    return c;
  };
  auto drawable = [&](const Camera &c) {
    return viewDrawable(c[kFovy], aspect, &c[kCentre], &c[kPan], &c[kRotation], box);
  };
  // The camera as it stands, then each value of the file in turn: one whose view cannot be drawn is refused.
  // A camera that cannot be drawn before the file leaves nothing to judge against.
  Camera accepted = cameraOf(before);
  if (!drawable(accepted)) return;
  const Camera read = cameraOf(s);
  // A rotation that is none is left to the view, which keeps its rotation with a warning.
  const bool rotationJudged =
      isDrawableRotation(QQuaternion(static_cast<float>(s.rotation[0]), static_cast<float>(s.rotation[1]),
                                     static_cast<float>(s.rotation[2]), static_cast<float>(s.rotation[3])));
  const struct {
    LumStateKey key;
    const char *keyword;
    int at, count;
    double *value;      // in the record read
    const double *kept; // before the file
  } values[] = {
      {LumStateRotation, "rotation", kRotation, 4, s.rotation, before.rotation},
      {LumStateFovy, "fovy", kFovy, 1, &s.fovy, &before.fovy},
      {LumStateCenter, "center", kCentre, 3, s.rotationCenter, before.rotationCenter},
      {LumStateTranslation, "translation", kPan, 3, s.translation, before.translation},
  };
  for (const auto &v : values) {
    if (!s.seen[v.key] || (v.key == LumStateRotation && !rotationJudged)) continue;
    Camera candidate = accepted;
    std::copy(&read[v.at], &read[v.at] + v.count, &candidate[v.at]);
    if (drawable(candidate)) {
      accepted = candidate;
      continue;
    }
    refuseViewValue(s, v.keyword, &read[v.at], v.count, "the view would not be finite");
    std::copy(v.kept, v.kept + v.count, v.value);
    s.seen[v.key] = false;
  }
}

int LumMeshViewer::maxWindowSide() {
  int side = kMaxWindowSide;
  // The device is asked only with a context current (its answer is kept for the whole program).
  if (gl && QOpenGLContext::currentContext()) {
    const int device = LumDeviceGlLimits(gl).maxRenderbufferSize;
    if (device > 0) side = std::min(side, device);
  }
  return side;
}

std::string LumMeshViewer::windowSizeRefusal(const char *what, long long width, long long height) {
  const int side = maxWindowSide();
  if (width >= 1 && height >= 1 && width <= side && height <= side) return {};
  std::string text;
  lumAppendf(text, "  ## ERROR: %s %lld %lld refused: each side must be 1 to %d\n", what, width, height,
             side);
  return text;
}

bool LumMeshViewer::windowSizeAllowed(const char *what, long long width, long long height) {
  const std::string refusal = windowSizeRefusal(what, width, height);
  if (refusal.empty()) return true;
  lum_Printf("%s", refusal.c_str());
  return false;
}

void LumMeshViewer::applyState(LumStateFile &s, bool fromFile) {
  LumRenderOption &o = renderOptions;
  copyOptions(s, o, false);
  const int previousColormap = colormap;
  if ((!fromFile || s.seen[LumStateWindowSize]) &&
      windowSizeAllowed("WindowSize", s.windowWidth, s.windowHeight)) {
    if (fromFile && container)
      resizeWindow(s.windowWidth, s.windowHeight);
    else if (fromFile)
      resize(s.windowWidth, s.windowHeight);
  }
  setRotationCenter(s.rotationCenter);
  const double *q = s.rotation;
  setSceneRotation(QQuaternion(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                               static_cast<float>(q[3])));
  trackball.setTranslation(QVector3D(static_cast<float>(s.translation[0]),
                                     static_cast<float>(s.translation[1]),
                                     static_cast<float>(s.translation[2])));
  fovy = s.fovy;
  useCutPlane = s.useCutPlane;
  capping = s.capping;
  if (fromFile && s.seen[LumStateCutPlaneEquation])
    updateCutPlaneObject(s.cutPlane[0], s.cutPlane[1], s.cutPlane[2], s.cutPlane[3]);
  else if (!fromFile)
    setCutPlaneEquation(s.cutPlane[0], s.cutPlane[1], s.cutPlane[2], s.cutPlane[3]);
  if (solutionPalette) solutionPalette->userFixed = s.usePalette;
  curSol = s.curSol;
  vertexFieldIndex = s.vertexFieldIndex;
  elementFieldIndex = s.elementFieldIndex;
  vecComp = s.vecComp;
  colormap = s.colormap;
  useBoundingBox = s.useBoundingBox;

  // Final steps. 1: scaling and subtraction, for the keywords of this file only.
  scaleSolRequested = s.scaleSolRequested;
  subSolRequested = s.subSolRequested;
  solScale = s.solScale;
  solShift = s.solShift;
  const bool scale = fromFile && s.seen[LumStateScaleSol], shift = fromFile && s.seen[LumStateSubSol];
  if (curSol == 1 && (scale || shift)) {
    const int i = vertexFieldIndex;
    LumStatus status{};
    if (i < 0 || i > nbrVertexFields)
      lum_Printf(scale && shift ? "  Warning invalid field to subtract and scale, %d / %d fields \n"
                 : scale        ? "  Warning invalid field to scale, %d / %d fields \n"
                                : "  Warning invalid field to subtract, %d / %d fields \n",
                 i, nbrVertexFields);
    else if (scale && shift)
      lum_SubtractAndScaleVertexSolution(mesh, i, solShift, solScale, &status);
    else if (scale)
      lum_ScaleVertexSolution(mesh, i, solScale, &status);
    else
      lum_SubtractVertexSolution(mesh, i, solShift, &status);
  }
  // 3: the field boxes follow.
  const bool loaded = hasFields(mesh);
  if ((o.SolOn || o.IsoOn) && (nbrVertexFields > 0 || nbrElementFields > 0)) syncSolutionWidgets();
  // 4, 5: palette levels and box, only when the file gave them.
  if (solutionPalette && s.paletteApplies) {
    float levels[5];
    for (int i = 0; i < 5; i++) levels[i] = static_cast<float>(s.palette[i]);
    solutionPalette->setUserLevels(levels);
  }
  if (s.boundingBoxApplies) setBoundingBox(s.boundingBox);
  // 6: the cut objects or every coloured object again.
  if (!loaded) {
    if (getUseCutPlane()) {
      if (capping)
        updateCapping();
      else
        updateClipping();
    }
  } else {
    updateSolution(0);
  }
  // 7: the main window applies a new colour map.
  if (colormap != previousColormap && loaded) emit colormapRequested(colormap + 1);
  // 8: hidden objects, complete entries with a known draw type only.
  for (const LumHiddenObject &h : s.hiddenObjects) {
    if (h.drawType == -1) break;
    LumDrawObject *obj = findObject(h.drawType, h.ref);
    if (!obj) continue;
    hiddenObjects.append(obj);
    obj->visible = false;
  }
  refreshRefTextures();
  resetDisplayedVertices();
  updateEdgeVisibility();
  announceChange();
}

void LumMeshViewer::refreshThroughStateFile() {
  if (!mesh) return;
  LumStateFile s = currentState();
  const double centre[3] = {planeCenter[0], planeCenter[1], planeCenter[2]};
  clearScene();
  lum_displayObject(mesh, false);
  applyState(s, false);
  setPlaneCenter(centre);
  announceChange();
}
