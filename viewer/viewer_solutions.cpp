// Solution fields and sequences: opening a solution into the displayed mesh, switching the displayed field
// and refreshing every coloured object, reading a list of solution files and stepping through it, and the
// hooks that keep the main window's widgets in step with the viewer.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "scene/scene_bounds.h"
#include "viewer/text_append.h"
#include "viewer/typed_refusal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Longest file name kept from a line.
constexpr size_t kListName = 255;

// The first white-space separated token of a line; empty when none.
std::string firstToken(const std::string &line) {
  const char *blanks = " \t\r\n\v\f";
  const size_t start = line.find_first_not_of(blanks);
  if (start == std::string::npos) return {};
  const size_t end = std::min(line.find_first_of(blanks, start), line.size());
  return line.substr(start, end - start);
}

// A name the solution reader can open a regular file under (the name, or it with ".solb" or ".sol").
bool readableFile(const std::string &name) {
  const std::vector<std::string> candidates = lum_SolutionFileCandidates(name.c_str());
  return std::any_of(candidates.begin(), candidates.end(), [](const std::string &candidate) {
    struct stat info;
    return stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(candidate.c_str(), R_OK) == 0;
  });
}

// The first tokens of the lines of `file`, cut to kListName characters. Returns why the list is refused, or
// an empty text: memory stays bounded whatever the file is (a line longer than the list bound, more names
// than a list may hold), and a line that is no file name (a NUL byte, a first word longer than a path) ends
// the reading. A list none of whose names is a readable file is refused too; the names after the first
// readable one are not looked up.
std::string listTokens(FILE *file, const char *name, std::vector<std::string> &names) {
  std::string line, refusal;
  for (size_t number = 1;; number++) {
    const LumLineRead read = lum_ReadTextLine(file, line);
    if (read == LumLineRead::End) break;
    if (read == LumLineRead::TooLong) {
      lumAppendf(refusal, "  ## ERROR: line %zu of %s is longer than %zu characters: the list is refused\n",
                 number, name, LUM_MAX_LIST_LINE);
      return refusal;
    }
    std::string token = firstToken(line);
    if (line.find('\0') != std::string::npos || token.size() > PATH_MAX) {
      lumAppendf(refusal, "  ## ERROR: line %zu of %s is no file name: the list is refused\n", number, name);
      return refusal;
    }
    if (token.empty()) continue;
    if (names.size() >= LUM_MAX_LIST_LINES) {
      lumAppendf(refusal, "  ## ERROR: %s names more than %zu files: the list is refused\n", name,
                 LUM_MAX_LIST_LINES);
      return refusal;
    }
    token.resize(std::min(token.size(), kListName));
    names.push_back(std::move(token));
  }
  if (std::none_of(names.begin(), names.end(), readableFile))
    lumAppendf(refusal, "  ## ERROR: no entry of %s names a readable file: the list is refused\n", name);
  return refusal;
}
} // namespace

void LumMeshViewer::loadSolution(const char *fileName) {
  if (!mesh) return;
  LumStatus status{};
  lum_FreeAllSolutions(mesh);
  const qint64 start = startTime.elapsed();
  const int opened = lum_OpenSolution(mesh, fileName, &status);
  if (opened == LUM_SUCCESS) {
    lum_Printf("  Open solution in     %5.2f s \n", (startTime.elapsed() - start) / 1000.0);
    reportSolutionOpened("Solution File", fileName, status);
    solFileName = fileName ? fileName : "";
  } else {
    lum_Printf("  lum_OpenSolution failed error %3d : %s\n", opened, status.message);
  }
  lum_PrintSolutionInfo(mesh, &status);
  setSolutionDegree(lum_GetMaxSolutionDegree(mesh));
  const int nbrVer = lum_GetNumberOfVertexSolutions(mesh);
  const int nbrElt = lum_GetMaxNumberOfElementSolutions(mesh);
  nbrVertexFields = nbrVer;
  nbrElementFields = nbrElt;
  allocateFieldNames(nbrVer, nbrElt);
  if (nbrVer > 0)
    curSol = 1;
  else if (nbrElt > 0)
    curSol = 2;
  lum_GetVertexSolutionNames(mesh, vertexFieldNames);
  lum_GetElementSolutionNames(mesh, elementFieldNames);
  // The field numbers stay within the new counts.
  if (vertexFieldIndex > nbrVer || vertexFieldIndex < 1) vertexFieldIndex = 1;
  if (elementFieldIndex > nbrElt || elementFieldIndex < 1) elementFieldIndex = 1;
  if (nbrVer == 0 && nbrElt == 0) {
    // Without any field left, every drawable loses the colouring of the fields just freed, and the palette
    // its levels; the isosurfaces and vector arrows of those fields go: the mesh is drawn as it is opened
    // without a solution, with no colour bar.
    detachSolution();
    dropIsosurfaces();
    if (solutionPalette) solutionPalette->reset();
  }
  updateSolution(0);
  emit meshObjectChanged(mesh);
  if (warpApplied) emit warpRedoRequested();
  emit solutionChanged();
}

void LumMeshViewer::updateSolution(int step) {
  if (!mesh || miniMeshOn) return;
  updateSolutionObjects(step);
}

bool LumMeshViewer::updateSolutionObjects(int step) {
  updateContext();
  if (curSol == 1) {
    const int n = vertexFieldIndex + step;
    if (n < 1 || n > nbrVertexFields) return false;
    vertexFieldIndex = n;
    emit fieldBoxesChanged(n, 0);
  } else if (curSol == 2) {
    const int n = elementFieldIndex + step;
    if (n < 1 || n > nbrElementFields) return false;
    elementFieldIndex = n;
    emit fieldBoxesChanged(0, n);
  } else {
    return false;
  }
  LumStatus status{};
  int nbrVer = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  if (nbrVer < 1) return false;
  solutionTime = mesh->time;
  solutionIteration = mesh->iteration;
  if (solutionPalette) solutionPalette->reset();
  // The vector arrows and the metric glyphs (or matrix crosses) are built again from the field in force at
  // the next frame, and so are those of the picked entity.
  resetVectorArrows();
  resetMetricGlyphs();
  forgetPickedGlyphs();

  // Faces made from volume elements carry the new field when they are rebuilt or refreshed.
  int counts[4][4] = {}, volumes[4] = {0, 0, 0, 0};
  for (int d = 0; d < 4; d++)
    for (int k = 0; k < 4; k++) {
      lum_GetNumberOfEntities(mesh, lumcut::kVolKinds[d][k], &counts[d][k], &status);
      volumes[d] += counts[d][k];
    }
  if (checkSurface)
    for (int d = 1; d <= 4; d++)
      if (volumes[d - 1] > 0)
        updateReconstructedSurfaceSolution(d, counts[d - 1], lumcut::kVolKinds[d - 1],
                                           lumcut::kVolSolKinds[d - 1], &status);
  for (int i = 0; i < nbrUsrCutPlanes(); i++)
    for (int d = 1; d <= 4; d++)
      if (volumes[d - 1] > 0) addUserCutPlane(i + 2, d);
  if (volumes[0] > 0)
    for (int j = 0; j < nbrUsrCapPlanes(); j++) addCappingPlane(nbrUsrCutPlanes() + j + 2, 1);
  if (nbrIsosurfaces() > 0) {
    lum_Printf("Field used to create isosurfaces: %d \n", isosurfaceField);
    // Levels the field in force does not reach leave no isosurface of the field before.
    dropIsosurfaces();
    if (volumes[0] > 0)
      for (int k = 0; k < nbrIsosurfaces(); k++)
        addIsosurface(isosurfaceField, isosurfaceValues[k], isosurfacePlane(k));
  }
  if (userPlaneOn)
    for (int d = 1; d <= 4; d++)
      if (volumes[d - 1] > 0) addUserPlaneObjects(nbrUsrCutPlanes() + 10, d);

  // Surface elements: triangles P1..P4, then quadrilaterals Q1..Q4.
  for (int shape = 0; shape < 2; shape++)
    for (int d = 0; d < 4; d++) {
      const int kind = lumcut::kFaceKinds[d][shape];
      int nbrEnt = 0;
      lum_GetNumberOfEntities(mesh, kind, &nbrEnt, &status);
      updateSurfaceSolution(nbrVer, kind, nbrEnt, this->*lumcut::kSrf2VolLinks[d][shape], &status);
    }
  // The boundary polygons (all-references object of kind 1).
  attachPolygonField(polygonObjects.value(-11, nullptr));

  if (!useCutPlane) {
    // The cut put aside with the plane is built again, with this field, when the plane comes back (key F1
    // or the state panel's switch).
    clipStale = cutRefreshPending = true;
    return true;
  }
  if (capping)
    updateCapping();
  else
    updateClipping();
  cutRefreshPending = false;
  return true;
}

void LumMeshViewer::readSolutionList(const char *listFileName) {
  const char *name = listFileName ? listFileName : "";
  LumTextFile file(listFileName ? lum_OpenTextFile(listFileName) : nullptr);
  if (!file) {
    lum_Printf("  no file %s found \n", name);
    return;
  }
  std::vector<std::string> names;
  const std::string refusal = listTokens(file.get(), name, names);
  if (!refusal.empty()) {
    lumRefuseGesture(terminal, "%s", refusal.c_str());
    return;
  }
  lum_Printf("  Successfully open %s and %d files will be used \n", name, static_cast<int>(names.size()));
  solFileList = std::move(names);
  curSolFile = 0;
  emit solutionChanged();
  if (!renderOptions.IsoOn && !renderOptions.SolOn) renderOptions.SolOn = 1;
}

void LumMeshViewer::playAllSolutions() {
  const int n = nbrSolFiles();
  if (n <= 0) return;
  if (curSolFile < 0 || curSolFile >= n - 1) curSolFile = 0;
  // Every file of the list is shown in turn: each one is drawn at once.
  for (int i = curSolFile; i < n; i++) {
    loadSolution(solFileList[i].c_str());
    curSolFile = i;
    drawNow();
  }
}

bool LumMeshViewer::solutionsToPlay() {
  if (nbrSolFiles() > 0) return true;
  lumRefuseGesture(terminal,
                   "  No solution list loaded: load one with Load Files (Non Stationary Solutions Menu)\n");
  return false;
}

void LumMeshViewer::animateSolPlayAll() {
  const int n = nbrSolFiles();
  curSolFile = curSolFile >= 0 && curSolFile < n - 1 ? curSolFile + 1 : 0;
  if (n > 0) loadSolution(solFileList[curSolFile].c_str());
  requestFrame();
}

void LumMeshViewer::previousSolution() {
  const int n = nbrSolFiles();
  if (curSolFile <= 0 || curSolFile > n) return;
  curSolFile--;
  if (n > 0) loadSolution(solFileList[curSolFile].c_str());
  announceChange();
}

void LumMeshViewer::nextSolution() {
  const int n = nbrSolFiles();
  if (curSolFile >= n - 1) return;
  curSolFile = curSolFile < 0 ? 0 : curSolFile + 1;
  loadSolution(solFileList[curSolFile].c_str());
  announceChange();
}

void LumMeshViewer::syncSolutionWidgets() {
  if (renderOptions.IsoOn || renderOptions.SolOn)
    emit fieldBoxesChanged(curSol == 1 ? vertexFieldIndex : 0, curSol == 2 ? elementFieldIndex : 0);
  else
    emit fieldBoxesChanged(0, 0);
}

// The warp of the coordinates by field `warpField` times `warpScale` keeps a scene that can be drawn. A field
// that is no vector field of the vertices is left to the warp itself, which says so and moves nothing.
static bool warpDrawable(LumObject *mesh, int field, double factor) {
  LumStatus status{};
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  const double *values = lum_GetSolutionArray(mesh, LUM_SOL_VER, field, &nbrEnt, &fieldTyp, &iteration, &time,
                                              &degree, &nbrNod, &status);
  const int dim = mesh->dim == 2 ? 2 : 3, n = mesh->Ver.nbr;
  if (!values || lum_GetSolutionSize(dim, fieldTyp, nbrNod) != dim || nbrEnt < n || !mesh->crdVer)
    return true;
  double box[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= n; i++)
    for (int j = 0; j < dim; j++) {
      const double x =
          mesh->crdVer[3 * static_cast<size_t>(i) + j] + factor * values[static_cast<size_t>(i) * dim + j];
      if (!std::isfinite(x)) return false;
      box[2 * j] = i == 1 ? x : std::min(box[2 * j], x);
      box[2 * j + 1] = i == 1 ? x : std::max(box[2 * j + 1], x);
    }
  return lumBoxDrawable(box);
}

bool LumMeshViewer::refuseUndrawableWarp() {
  if (!warpRequested() || warpApplied || !mesh || warpDrawable(mesh, warpField, warpScale)) return false;
  lum_Printf(
      "## ERROR: Lumoq: warpvec: field %d with scaling %g refused: the warped mesh would not fit a scene "
      "box that can be drawn (bounds at most %g in magnitude, sides at most %g)\n",
      warpField, warpScale, static_cast<double>(FLT_MAX), kLumMaxSceneSide);
  warpField = 0;
  parameterValueRefused = true;
  return true;
}

bool LumMeshViewer::applyRequestedWarp() {
  if (!warpRequested() || warpApplied || !mesh) return true;
  if (refuseUndrawableWarp()) return false;
  emit warpApplyRequested();
  return true;
}
