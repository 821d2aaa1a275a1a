// The viewer's construction, scene lifecycle (clear, rebuild, open, reload), parameter file and the forwards
// to the main window.
#include "viewer/mesh_viewer.h"

#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

#include <QCursor>
#include <QMetaMethod>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace {
// The minimum fields start at +inf and the maximum fields at -inf, so the first real value
// replaces both.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Converts the milliseconds elapsed since startMs into seconds, for the timing lines.
double secondsSince(const QElapsedTimer &clock, qint64 startMs) {
  return static_cast<double>(clock.elapsed() - startMs) / 1000.0;
}
} // namespace

LumMeshViewer::LumMeshViewer(const QSurfaceFormat &format, bool hidden) : LumSceneWindow(format) {
  // The empty extrema are set before any computation fills them.
  jacMin = solMin = qualMin = qualMean = kInf;
  jacMax = solMax = qualMax = -kInf;
  sizeText = 24;
  displayTime = false;
  scrollingOn = true;
  propKeys = propViews = propClip = propCent = propBb = propSol = 1;
  propPick = 0;
  playInterval = 0;
  vecTrianglesBuilt = volumeObjectsBuilt = false;
  container = nullptr;
  initPalettePosition();
  resize(800, 600);
  // Only a shown window waits for its OpenGL context and prints the setup time.
  if (!hidden) {
    show();
    waitOpenGLinitDone();
    lum_Printf("\n  Setting up the window scene %5.2f s \n", startTime.elapsed() / 1000.0);
  }
  solutionTime = 0;
  solutionIteration = 0;
  // The field indices start at 1, and so do the counts that allocateFieldNames sizes below.
  nbrVertexFields = vertexFieldIndex = nbrElementFields = elementFieldIndex = 1;
  jacobianKind = 0;
  vecComp = 0;
  ModeVecArrow = 2;
  ModeVerNorArrow = ModeAllNorArrow = 1;
  layerBound = 1;
  clipOn = false;
  layerMode = false;
  // Each table gets two zeroed slots, one name plus one spare, so the names exist before any mesh
  // is read.
  allocateFieldNames(1, 1);
  // These connections route the scene window's picking, centring and Jacobian signals to the
  // viewer's slots.
  connect(this, &LumSceneWindow::pickingDone, this, &LumMeshViewer::reportPicking);
  connect(this, &LumSceneWindow::eltpickingDone, this, &LumMeshViewer::setEltPicking);
  connect(this, &LumSceneWindow::clickNumPnt, this, &LumMeshViewer::checkNumPnt);
  connect(this, &LumSceneWindow::edgpickingDone, this, &LumMeshViewer::setEdgPicking);
  connect(this, &LumSceneWindow::doCenterScene, this,
          qOverload<LumDrawObject *>(&LumMeshViewer::centerScene));
  connect(this, &LumSceneWindow::showSceneCenter, this, &LumMeshViewer::performShowCenter);
  connect(this, &LumSceneWindow::computeMeshJacobian, this, &LumMeshViewer::performJacobianComputation);
  connect(this, &LumSceneWindow::computeMeshJacobianMinimal, this, &LumMeshViewer::performJacobianMinMax);
}

LumMeshViewer::~LumMeshViewer() {
  // The terminal pointer is dropped first, so nothing printed during the teardown reaches the
  // pane.
  terminal = nullptr;
  // The drawables leave the scene before they are deleted with the viewer's other arrays.
  clearScene();
  freeFieldNames();
  freeMesh();
}

void LumMeshViewer::allocateFieldNames(int nbrVertexNames, int nbrElementNames) {
  freeFieldNames();
  const size_t slot = LUM_SOLUTION_NAME_SIZE;
  // Negative counts are treated as 0, so each table always has at least one zeroed slot.
  vertexFieldNames = static_cast<char *>(calloc((std::max(nbrVertexNames, 0) + 1) * slot, 1));
  elementFieldNames = static_cast<char *>(calloc((std::max(nbrElementNames, 0) + 1) * slot, 1));
}

void LumMeshViewer::freeFieldNames() {
  free(vertexFieldNames);
  free(elementFieldNames);
  // Nulling the pointers lets a second call, as from clearScene and then the destructor, free
  // nothing twice.
  vertexFieldNames = elementFieldNames = nullptr;
}

void LumMeshViewer::announce(Change what) {
  switch (what) {
  case Change::State:
    emit stateChanged();
    break;
  case Change::View:
    emit viewChanged();
    break;
  case Change::Clip:
    emit clipChanged();
    break;
  }
}

void LumMeshViewer::printTerminal(const char *text) {
  if (terminal && text) terminal->appendText(text);
}

void LumMeshViewer::resizeWindow(int width, int height) {
  // A main window fits itself around the viewer; a viewer of its own is resized here.
  if (isSignalConnected(QMetaMethod::fromSignal(&LumMeshViewer::resizeRequested))) {
    emit resizeRequested(width, height);
    return;
  }
  if (container) container->resize(width, height);
  resize(width, height);
}

void LumMeshViewer::showContextMenu() {
  emit contextMenuRequested(QCursor::pos());
}

void LumMeshViewer::closeContextMenu() {
  emit contextMenuCloseRequested();
}

void LumMeshViewer::performShowCenter() {
  // Without a centre marker, the toggle does nothing and nothing is announced.
  if (!sceneCenterObj) return;
  sceneCenterObj->visible = !sceneCenterObj->visible;
  announceChange();
}

LumDrawObject *LumMeshViewer::newSceneObject(int drawType, int ref) {
  LumDrawObject *obj = LumCreateDrawObject(drawType, ref);
  // A draw type the factory cannot make is neither owned nor added to the scene.
  if (!obj) return nullptr;
  // Ownership is taken before addObject, so the object is deleted at the next clearScene.
  ownedObjects.emplace_back(obj);
  addObject(obj);
  return obj;
}

int *LumMeshViewer::keepNodes(std::vector<int> &&nodes) {
  // The returned pointer stays valid until clearScene: growing nodeArrays moves the inner vectors,
  // and each keeps its buffer.
  nodeArrays.push_back(std::move(nodes));
  return nodeArrays.back().data();
}

LumDrawObject **LumMeshViewer::keepList(std::vector<LumDrawObject *> &&list) {
  objectLists.push_back(std::move(list));
  return objectLists.back().data();
}

void LumMeshViewer::clearScene() {
  // Removal goes draw type by draw type, copying each list first because removeObject changes the
  // index while it runs.
  resetDimension();
  // Removing an object releases its buffer's OpenGL objects and forgets it in every index, map and list.
  for (const LumDrawTypeInfo &row : lumDrawTypes()) {
    auto it = objects.constFind(row.code);
    if (it == objects.constEnd()) continue;
    const QList<LumDrawObject *> filed = it.value().values();
    for (LumDrawObject *obj : filed) removeObject(obj);
  }
  // Buffers of objects filed under no draw type of the index.
  for (LumDrawObject *obj : buffers.keys()) removeObject(obj);
  // Every index, list and map is emptied after the removals, before the owned drawables are
  // destroyed.
  objects.clear();
  drawList.clear();
  buffers.clear();
  detachFields();
  pickedObjects.clear();
  hiddenObjects.clear();
  highlightedObjects.clear();
  pickTable.clear();
  for (QMap<int, LumDrawObject *> *map :
       {&edgeObjects, &cutTriangleObjects, &cutQuadObjects, &planeTriangleObjects, &planeQuadObjects,
        &srfTriangleObjects, &srfQuadObjects, &surfaceObjects, &customTriangleObjects, &customQuadObjects,
        &customEdgeObjects, &polygonObjects})
    map->clear();
  // Nothing refers to the viewer's drawables any more: they go, with the arrays they pointed into.
  ownedObjects.clear();
  cutLists.clear();
  polygonCornerVertices.clear();
  flatFaces.clear();
  nodeArrays.clear();
  objectLists.clear();
  // These markers were among the deleted drawables, so their pointers are nulled.
  sceneCenterObj = cutPlaneMarkerObj = planeCenterObj = nullptr;

  // Pick and centring state goes back to "none", because it named entities of the old scene.
  pickedEntity = 0;
  pickedEntityType = -1;
  centeredEntity = centeredEntityType = -1;
  pickedEdgeVer1 = pickedEdgeVer2 = -1;
  checkSurface = 0;

  clipOn = false;
  DisPntOn = false;
  renderOptions.MetOn = false;
  metricGlyphsBuilt = false;
  pickMode = 1;

  // Each surface-to-volume array is reached through its member pointer, freed and nulled.
  for (const auto &byShape : lumcut::kSrf2VolLinks)
    for (int *LumMeshViewer::*array : byShape) {
      free(this->*array);
      this->*array = nullptr;
    }
  freeFieldNames();
  // Each reference grouping is released and its count zeroed, so referenceGroups reports nothing
  // until the next build.
  for (const RefSlot &slot : refSlots()) {
    lum_FreeRefEntitiesArray(this->*slot.list);
    this->*slot.list = nullptr;
    this->*slot.count = 0;
  }
  releaseRefTextures();
  resetDisplayedVertices();
}

void LumMeshViewer::rebuildScene(LumObject *object, bool verbose) {
  if (verbose) {
    lum_Printf("\n  Clearing scene \n");
    clearScene();
    lum_Printf("\n");
  } else {
    clearScene();
  }
  // lum_displayObject rebuilds from an already cleared scene, and the shader programs are
  // invalidated afterwards.
  lum_displayObject(object, verbose);
  invalidatePrograms();
  announceChange();
}

void LumMeshViewer::newPalettes(bool paletteSet, const float paletteLevels[5], bool jacPaletteSet,
                                const float jacPaletteLevels[5]) {
  // Palette levels from the file that decrease are refused with a warning: the colour-map palette stays.
  if (paletteSet && !lum_CheckPaletteLevels("palette", paletteLevels)) paletteSet = false;
  if (jacPaletteSet && !lum_CheckPaletteLevels("jacobianpalette", jacPaletteLevels)) jacPaletteSet = false;
  // With no user iso values, the palette comes either from the file's five levels or from the
  // colour map with nbrSub subdivisions. With user values, those values are used, combined with
  // the levels when set.
  auto make = [this](bool set, const float *levels, int nbrSub, const std::vector<float> &user) {
    const int nbrUser = static_cast<int>(user.size());
    const float *values = user.empty() ? nullptr : user.data();
    if (nbrUser == 0)
      return set ? std::make_unique<LumDrawPalette>(levels, colormap, nbrSub, true)
                 : std::make_unique<LumDrawPalette>(colormap, nbrSub);
    return set ? std::make_unique<LumDrawPalette>(levels, nbrUser, values, colormap, values != nullptr)
               : std::make_unique<LumDrawPalette>(colormap, nbrUser, values);
  };
  // The scene forgets the old palettes before they go.
  for (LumDrawPalette *old : {ownSolutionPalette.get(), ownJacobianPalette.get(), ownValuePalette.get()})
    if (old && buffers.contains(old)) removeObject(old);
  ownSolutionPalette = make(paletteSet, paletteLevels, nbrSubIso, usrIso);
  ownJacobianPalette = make(jacPaletteSet, jacPaletteLevels, nbrJacSubIso, jacUsrIso);
  ownValuePalette = std::make_unique<LumDrawPalette>(colormap, 0);
  // The raw pointers are what the scene reads; the viewer keeps ownership.
  solutionPalette = ownSolutionPalette.get();
  jacobianPalette = ownJacobianPalette.get();
  valuePalette = ownValuePalette.get();
}

// The file is read into a new object first: a failed open reports itself and leaves the viewer as it was
// (mesh, scene, display options), so that nothing of the failure reaches the next mesh.
LumObject *LumMeshViewer::displayMesh(const char *meshFile, const char *solFile, bool resetView) {
  updateContext();
  LumStatus status{};
  LumObject *incoming = nullptr;
  const int code = lum_NewInterface(&incoming);
  if (code != LUM_SUCCESS) lum_Printf(" lum_NewInterface  status %d \n", code);
  // When no interface could be made, the call returns null with the viewer unchanged.
  if (!incoming) return nullptr;

  const qint64 start = startTime.elapsed();
  const int opened = lum_OpenMesh(incoming, meshFile, &status);
  lum_Printf("  Open mesh done in    %5.2f s \n", secondsSince(startTime, start));
  // On failure, only the incoming object is freed, and the current file name is still announced.
  if (opened != LUM_SUCCESS) {
    // Nothing was read: no summary of an empty mesh follows the failure line.
    lum_Printf(" lum_OpenMesh failed error %3d : %s\n", opened, status.message);
    lum_FreeInterface(&incoming);
    emit currentFileChanged(meshFile ? meshFile : "");
    lum_Printf("  Total time to render %5.2f s \n", secondsSince(startTime, start));
    return nullptr;
  }
  // A file read without a vertex is no failure of the reader, but there is nothing to show: it says so
  // instead of announcing the file as opened.
  const std::string readName = status.detail[0] ? status.detail : status.message;
  const std::string paneName = std::string("Mesh File ") + (meshFile ? meshFile : "");
  int nbrVer = 0;
  lum_GetNumberOfEntities(incoming, LUM_TYP_VER, &nbrVer, &status);
  if (nbrVer >= 1) {
    lum_Printf("  %%%% %s OPENED\n", readName.c_str());
    printTerminal((paneName + " OPENED").c_str());
  }
  // The file name is stored even when the mesh holds no vertex.
  meshFileName = meshFile ? meshFile : "";

  // The old scene and mesh go only now, after the read has succeeded.
  clearScene();
  freeMesh();
  mesh = incoming;
  warpApplied = false;
  lum_PrintMeshInfo(mesh, &status);
  // The tessellation level is raised to 125 only for a single window and a mesh with at most 99
  // high-order entities.
  if (windowCount == 1 && lum_GetNumberOfHOEntities(mesh, &status) <= 99) renderOptions.TessLevel = 125;

  emit currentFileChanged(meshFile ? meshFile : "");

  if (nbrVer >= 1) {
    const qint64 solStart = startTime.elapsed();
    const int solOpened = lum_OpenSolution(mesh, solFile, &status);
    // A failed solution read leaves the solution file name, time and iteration as they were, and
    // the mesh is still displayed.
    if (solOpened != LUM_SUCCESS) {
      lum_Printf("  lum_OpenSolution failed error %3d : %s", solOpened, status.message);
    } else {
      lum_Printf("  Open solution in     %5.2f s \n", secondsSince(startTime, solStart));
      reportSolutionOpened("Sol. File", solFile, status);
      solFileName = solFile ? solFile : "";
      solutionTime = mesh->time;
      solutionIteration = mesh->iteration;
    }
    lum_PrintVertexSolutionRanges(mesh, vecComp, &status);
    lum_PrintSolutionInfo(mesh, &status);
    setSolutionDegree(lum_GetMaxSolutionDegree(mesh));

    int paletteSet = 0, jacPaletteSet = 0;
    float paletteLevels[5] = {0, 0, 0, 0, 0}, jacPaletteLevels[5] = {0, 0, 0, 0, 0};
    // The name is copied into a local string because ReadParameterFile takes a non-const char
    // pointer.
    std::string name = meshFile ? meshFile : "";
    ReadParameterFile(name.data(), &paletteSet, paletteLevels, &jacPaletteSet, jacPaletteLevels,
                      renderOptions, true);
    newPalettes(paletteSet == 1, paletteLevels, jacPaletteSet == 1, jacPaletteLevels);

    lum_displayObject(mesh, true);
    if (resetView) {
      resetCamera();
      resetCutPlane();
      useCutPlane = false;
      // The centre is the middle of each axis range; for example, a box (0, 2, 0, 4, 0, 6) gives
      // (1, 2, 3).
      const double centre[3] = {0.5 * (boundingBox[0] + boundingBox[1]),
                                0.5 * (boundingBox[2] + boundingBox[3]),
                                0.5 * (boundingBox[4] + boundingBox[5])};
      setSceneAndPlaneCenter(centre);
    }
    announceChange();
  } else {
    lum_Printf(" displayMesh : %s holds no vertex\n", readName.c_str());
    printTerminal((paneName + " holds no vertex").c_str());
  }
  lum_Printf("  Total time to render %5.2f s \n", secondsSince(startTime, start));
  // A mesh without vertices is still adopted and returned, but no scene is built for it.
  return mesh;
}

void LumMeshViewer::reportSolutionOpened(const char *label, const char *asked, const LumStatus &status) {
  lum_Printf("  %%%% %s OPENED\n", status.detail[0] ? status.detail : status.message);
  // The terminal names the reader's detail, else the requested name, else nothing.
  const char *read = status.detail[0] ? status.detail : asked ? asked : "";
  printTerminal((std::string(label) + " " + read + " OPENED").c_str());
}

// Runs capping or clipping again when the cut plane is in use.
void LumMeshViewer::rerunCut() {
  if (!getUseCutPlane()) return;
  if (capping)
    updateCapping();
  else
    updateClipping();
}

void LumMeshViewer::reloadMesh() {
  // The names are copied first, because displayMesh reassigns meshFileName while it reads from the
  // string given to it.
  const std::string meshCopy = meshFileName, solCopy = solFileName;
  double plane[4];
  // The cut plane is saved before the scene is cleared and is restored after the reload, so the
  // cut survives.
  getCutPlaneEquation(plane);
  lum_Printf("\n  Clearing scene \n");
  clearScene();
  lum_Printf("\n  Re-Loading mesh file: %s\n", meshCopy.c_str());
  if (mesh) lum_FreeObjectArrays(mesh);
  // With resetView false, the camera and the cut-plane setup are kept.
  displayMesh(meshCopy.c_str(), solCopy.c_str(), false);
  setCutPlaneEquation(plane[0], plane[1], plane[2], plane[3]);
  rerunCut();
}

void LumMeshViewer::rebuildKeepingCutPlane() {
  double plane[4];
  getCutPlaneEquation(plane);
  clearScene();
  lum_displayObject(mesh, false);
  setCutPlaneEquation(plane[0], plane[1], plane[2], plane[3]);
  rerunCut();
}

void LumMeshViewer::runSurfaceReconstructionMode() {
  updateContext();
  double plane[4];
  getCutPlaneEquation(plane);
  lum_Printf("  Launching Surface Reconstruction Mode. This may take a while\n \n");
  // clock measures processor time, not wall time as startTime does elsewhere.
  const clock_t start = clock();
  checksurfMesh(mesh, nullptr, nullptr, 0, 1);
  lum_Printf("  Total time to reconstruct the surface and add it %5.2f s \n",
             static_cast<double>(clock() - start) / CLOCKS_PER_SEC);
  lum_Printf("\n  Clearing scene [%d]\n", windowNumber);
  clearScene();
  lum_Printf("\n");
  lum_displayObject(mesh, true);
  setCutPlaneEquation(plane[0], plane[1], plane[2], plane[3]);
  rerunCut();
  invalidatePrograms();
  announceChange();
}

// Copies `a` into `b`, or `b` into `a`.
template <class T> static void exchange(T &a, T &b, bool aToB) {
  if (aToB)
    b = a;
  else
    a = b;
}

void LumMeshViewer::exchangeParameters(LumParameterFile &p, bool toRecord) {
  exchange(usrCutPlanes, p.usrCutPlanes, toRecord);
  exchange(usrCapPlanes, p.usrCapPlanes, toRecord);
  exchange(nbrSubIso, p.nbrSubIso, toRecord);
  exchange(nbrJacSubIso, p.nbrJacSubIso, toRecord);
  exchange(usrIso, p.usrIso, toRecord);
  exchange(jacUsrIso, p.jacUsrIso, toRecord);
  // The palette corners are always recorded, but are written back only when the file changed the
  // layout. Corner i, axis c maps to flat slot 2i + c.
  if (toRecord || p.paletteLayoutChanged)
    for (int i = 0; i < 4; i++)
      for (int c = 0; c < 2; c++) exchange(paletteCorners[i][c], p.paletteCorners[2 * i + c], toRecord);
  exchange(vertexFieldIndex, p.vertexFieldIndex, toRecord);
  exchange(elementFieldIndex, p.elementFieldIndex, toRecord);
  exchange(checkSurface, p.checkSurface, toRecord);
  exchange(surfaceCheckOff, p.surfaceCheckOff, toRecord);
  exchange(scrollingOn, p.scrollingOn, toRecord);
  exchange(warpField, p.warpField, toRecord);
  exchange(warpScale, p.warpScale, toRecord);
  exchange(colormap, p.colormap, toRecord);
  exchange(refColorStore, p.refColors, toRecord);
  exchange(isosurfaceValues, p.isosurfaceValues, toRecord);
  exchange(isosurfaceField, p.isosurfaceField, toRecord);
}

void LumMeshViewer::ReadParameterFile(char *meshFileName, int *paletteSet, float *paletteLevels,
                                      int *jacPaletteSet, float *jacPaletteLevels, LumRenderOption &options,
                                      bool verbose) {
  // The record starts from the current state, so that a keyword that does not occur changes nothing.
  LumParameterFile p;
  // Filling the record from the current state means every value the file does not mention comes
  // back unchanged.
  exchangeParameters(p, true);
  parameterValueRefused = false;
  parameterFileName.clear();
  // When no file is read, the call returns with parameterFileName empty and the caller's palette
  // flags and levels untouched.
  if (lum_ReadParameterFile(meshFileName ? meshFileName : "", &p, verbose) != LUM_SUCCESS) return;
  parameterFileName = p.fileName;
  parameterValueRefused = p.viewRefusals > 0;
  exchangeParameters(p, false);
  if (paletteSet) *paletteSet = p.paletteSet;
  if (jacPaletteSet) *jacPaletteSet = p.jacPaletteSet;
  if (paletteLevels) std::copy(p.paletteLevels, p.paletteLevels + 5, paletteLevels);
  if (jacPaletteLevels) std::copy(p.jacPaletteLevels, p.jacPaletteLevels + 5, jacPaletteLevels);
  // The file's box replaces the scene box and marks it fixed.
  if (p.fixedBoundingBox) {
    std::copy(p.boundingBox, p.boundingBox + 6, boundingBox);
    fixedBoundingBox = true;
  }
  // The colour count is the stored integers divided by three; for example, 12 integers make 4
  // colours.
  options.refColors = LumRefColorTable{static_cast<int>(refColorStore.size() / 3), refColorStore};
  // A requested warp field makes the warp-vector choices refresh.
  if (warpField > 0) emit warpFieldsChanged();
}

const char *LumMeshViewer::colormapName() const {
  return lum_ColormapName(colormap);
}
