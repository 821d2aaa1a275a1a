// Scene construction: the whole scene of a mesh object (box, palettes, markers, fields, planes, every
// element kind, the vertex cloud), and the small fixtures it uses.
#include "viewer/mesh_viewer.h"

#include "viewer/viewer_faces.h"

#include "lummsh/topology/topology.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The entity count of `kind`, starting at 0 so that a failing query reads as none of that kind;
// the status is not looked at.
int countOf(LumObject *mesh, int kind) {
  LumStatus status{};
  int n = 0;
  lum_GetNumberOfEntities(mesh, kind, &n, &status);
  return n;
}
} // namespace

// The initial box and the current box are both set from the same six values.
void LumMeshViewer::applySceneBox(const double box[6]) {
  initBoundingBox(box);
  setBoundingBox(box);
}

// Builds the whole scene of `object` in a fixed order: context, box, dimension, markers, palettes,
// fields, surface check, cut and capping planes, isosurfaces, faces, edges, polygons, vertex
// cloud, corners, ridges, then the change signal. It returns the mesh even when it has no
// vertices.
LumObject *LumMeshViewer::lum_displayObject(LumObject *object, bool verbose) {
  // A different object frees the current mesh first. Passing the current mesh again rebuilds its
  // scene without freeing it.
  if (object != mesh) {
    freeMesh();
    mesh = object;
  }
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = mesh ? lum_GetCoordinatesArray(mesh, &nbrVer, &status) : nullptr;
  // Without vertices or coordinates it returns before the context or any scene object is touched.
  // The numbering quality is still printed when that is on.
  if (!mesh || nbrVer < 1 || !xyz) {
    lum_Printf(" lum_displayObject : Mesh with no vertices\n");
    if (mesh && numberingQualityOn) lum_PrintNumberingQuality(mesh, &status);
    return mesh;
  }
  updateContext();

  // The scene box: the parameter file's when it gave one, else that of the surface and edge elements.
  double box[6];
  std::copy(boundingBox, boundingBox + 6, box);
  // Only a successful call prints the box, and only when verbose. The box is applied below whether
  // or not the call succeeded.
  if (lum_GetSurfaceBoundingBox(mesh, box, fixedBoundingBox ? 1 : 0, &status) == LUM_SUCCESS && verbose)
    lum_Printf("  x:[%lg %lg] y:[%lg %lg] z:[%lg %lg]\n", box[0], box[1], box[2], box[3], box[4], box[5]);
  // `dim` stays 3 if the dimension query leaves it unset.
  int dim = 3;
  lum_GetDimension(mesh, &dim, &status);
  setDimension(dim);
  applySceneBox(box);

  // The markers and the box and plane objects are made before any element object.
  createCenterMarkers();
  addBoxAndPlaneObjects();

  // The palettes are made only once; a later display reuses the own palettes already built.
  if (!ownSolutionPalette) newPalettes(false, nullptr, false, nullptr);
  setSolutionPalette(ownSolutionPalette.get());
  setJacobianPalette(ownJacobianPalette.get());
  setValuePalette(ownValuePalette.get());
  // The four palette corners become x y z triples: 4 × 3 = 12 floats for attachData.
  float corners[12];
  for (int i = 0; i < 4; i++)
    for (int c = 0; c < 3; c++) corners[3 * i + c] = paletteCorners[i][c];
  attachData(ownSolutionPalette.get(), 4, corners, 1, paletteCornerOrder, nullptr, nullptr);

  // Fields: a displayed field beyond the count falls back to the first.
  const int nbrVerFields = lum_GetNumberOfVertexSolutions(mesh);
  const int nbrEltFields = lum_GetMaxNumberOfElementSolutions(mesh);
  struct FieldCount {
    int count;
    int *index;
    const char *where;
  };
  for (const FieldCount &f : {FieldCount{nbrVerFields, &vertexFieldIndex, "  Solution at vertices: \n"},
                              FieldCount{nbrEltFields, &elementFieldIndex, "  Solution at elements: \n"}}) {
    // Only an index above the count is reset, so with no fields the index is kept. Example:
    // displayfield 5 with 3 vertex fields becomes 1.
    if (f.count > 0 && *f.index > f.count) {
      *f.index = 1;
      lum_Printf("%s", f.where);
      lum_Printf("  Warning: wrong displayfield given (larger than the number of fields) \n");
      lum_Printf("  Display Solution Field %d instead\n", *f.index);
      lum_Printf("  Note that the first field is displayed with displayfield equal to 1\n");
    }
  }
  // The counts are stored before the name arrays are sized from them and filled.
  nbrVertexFields = nbrVerFields;
  nbrElementFields = nbrEltFields;
  allocateFieldNames(nbrVerFields, nbrEltFields);
  lum_GetVertexSolutionNames(mesh, vertexFieldNames);
  lum_GetElementSolutionNames(mesh, elementFieldNames);
  // Vertex fields win (1) over element fields (2). With neither, curSol keeps its previous value.
  if (nbrVerFields > 0)
    curSol = 1;
  else if (nbrEltFields > 0)
    curSol = 2;

  // volumes[d] sums the volume kinds of entry d. `surfaces` counts every surface kind plus the
  // boundary-polygon headers.
  int volumes[4] = {0, 0, 0, 0}, surfaces = 0;
  bool anyVolume = false;
  for (int d = 0; d < 4; d++) {
    for (int kind : lumcut::kVolKinds[d]) volumes[d] += countOf(mesh, kind);
    for (int kind : lumcut::kFaceKinds[d]) surfaces += countOf(mesh, kind);
    anyVolume = anyVolume || volumes[d] > 0;
  }
  // Boundary polygons count as surface elements, so a polyhedral mesh that has them is not
  // rebuilt.
  if (mesh->polygons) surfaces += mesh->polygons->NmbBndHdr;
  // Volume elements alone would show nothing: their skin is rebuilt and shown, unless the parameter file
  // turned the surface check off.
  if (anyVolume && surfaces == 0 && !checkSurface && !surfaceCheckOff) {
    lum_Printf("  %%%% No surface elements in the mesh: its surface is rebuilt from the volume elements\n");
    printTerminal("No surface elements in the mesh: its surface is rebuilt from the volume elements");
    // Setting checkSurface here makes the reconstruction just below run.
    checkSurface = 1;
  }
  int total = 0;
  if (checkSurface) {
    // The rebuilt faces join `total`, so they count as drawn faces for the notices below.
    total += reconstructSurface();
    srfNoticeGiven = true;
  }

  // The warning is given at most once, since srfNoticeGiven is set after this step whatever
  // happened.
  if (!checkSurface && !srfNoticeGiven && anyVolume) {
    lum_Printf("  %%%% WARNING: the surface reconstruction is not active.\n");
    printTerminal("WARNING: the surface reconstruction is not active.\nMake sure that no surface entity is "
                  "missing in the mesh/solution files\nIf it is the case, you may launch the surface "
                  "reconstruction mode from utilities");
  }
  srfNoticeGiven = true;

  // Cut plane i takes index i + 2, with one object for each entry that has volume elements.
  // Capping planes follow from nbrUsrCutPlanes() + 2, only for volumes[0]. Example: 2 cut planes
  // use 2 and 3, and capping planes start at 4.
  for (int i = 0; i < nbrUsrCutPlanes(); i++)
    for (int d = 1; d <= 4; d++)
      if (volumes[d - 1] > 0) total += addUserCutPlane(i + 2, d);
  if (volumes[0] > 0)
    for (int j = 0; j < nbrUsrCapPlanes(); j++) total += addCappingPlane(nbrUsrCutPlanes() + j + 2, 1);
  // The field number is printed even when there are no volumes[0] elements and so no isosurface is
  // added.
  if (nbrIsosurfaces() > 0) {
    lum_Printf("Field used to create isosurfaces: %d \n", isosurfaceField);
    if (volumes[0] > 0)
      for (int k = 0; k < nbrIsosurfaces(); k++)
        total += addIsosurface(isosurfaceField, isosurfaceValues[k], isosurfacePlane(k));
  }
  if (userPlaneOn)
    for (int d = 1; d <= 4; d++)
      if (volumes[d - 1] > 0) total += addUserPlaneObjects(nbrUsrCutPlanes() + 10, d);

  // Only the adding of triangles, surfaces, edges and polygons is timed.
  const qint64 start = startTime.elapsed();
  // Kind 5 goes through its own call. The loop then takes shape 0 from entry 1 and shape 1 from
  // entry 0, so the shape 0 kind of entry 0 is not added here.
  total += addTriangleObjects(nbrVer, xyz, box, countOf(mesh, 5), srf2VolTri, verbose, &status);
  for (int shape = 0; shape < 2; shape++)
    for (int d = shape == 0 ? 2 : 1; d <= 4; d++) {
      const int kind = lumcut::kFaceKinds[d - 1][shape];
      total += addSurfaceObjects(nbrVer, xyz, box, kind, countOf(mesh, kind),
                                 this->*lumcut::kSrf2VolLinks[d - 1][shape], verbose, &status);
    }
  // With no face drawn or rebuilt, edges are switched on in the render options.
  if (total == 0) renderOptions.EdgeOn = true;
  // Edges alone are no surface: the notice below is given on the faces counted so far.
  const int faces = total;
  for (int kind : lumcut::kEdgeKinds)
    total += addEdgeObjects(nbrVer, xyz, box, kind, countOf(mesh, kind), verbose, &status);
  total += addPolygonObjects(nbrVer, xyz, box);
  if (verbose) lum_Printf("\n  Add Objects done in  %5.2f s \n", (startTime.elapsed() - start) / 1000.0);

  // The vertex cloud.
  if (LumDrawObject *cloud = newSceneObject(LUM_DRAW_VERTEX, 0))
    attachData(cloud, nbrVer, xyz + 3, 0, nullptr, nullptr, box);

  // `faces` leaves out edges, polygons and the cloud, so a mesh of edges alone still gets this
  // notice.
  if (faces == 0) {
    lum_Printf("  %% No surface entities found !\n");
    printTerminal("No surface entities found !\n");
  }
  // Corners and ridges come after the notice and are not counted in `total`.
  addCornerObjects(nbrVer, xyz, box, countOf(mesh, LUM_TYP_COR), verbose, &status);
  addRidgeObjects(nbrVer, xyz, box, countOf(mesh, LUM_TYP_RID), verbose, &status);

  emit meshObjectChanged(mesh);
  // A warp field asks for a box check unless the warp is already applied or refuseUndrawableWarp()
  // returns true.
  if (warpField >= 1 && !warpApplied && !refuseUndrawableWarp()) emit warpBoxCheckRequested();
  if (numberingQualityOn) lum_PrintNumberingQuality(mesh, &status);
  return mesh;
}

// Makes three hidden scene-centre objects. A null from newSceneObject leaves its pointer null, and
// setSceneAndPlaneCenter tests planeCenterObj before using it.
void LumMeshViewer::createCenterMarkers() {
  LumDrawObject **markers[3] = {&sceneCenterObj, &cutPlaneMarkerObj, &planeCenterObj};
  for (LumDrawObject **marker : markers) {
    *marker = newSceneObject(LUM_DRAW_SCENE_CENTER, 1);
    if (*marker) (*marker)->visible = false;
  }
}

// The scene centre and the marker are both placed against the current boundingBox, so the box must
// be set first.
void LumMeshViewer::setSceneAndPlaneCenter(const double point[3]) {
  std::copy(point, point + 3, planeCenter);
  setSceneCenter(point, boundingBox);
  moveCutPlaneMarker(point, boundingBox);
  if (planeCenterObj) attachData(planeCenterObj, point, boundingBox);
}

// The returned objects are not kept here.
void LumMeshViewer::addBoxAndPlaneObjects() {
  newSceneObject(LUM_DRAW_BOUNDING_BOX, 0);
  newSceneObject(LUM_DRAW_CUT_PLANE, 0);
}

// Collects each vertex of a visible surface element, visible boundary-polygon triangle or edge
// exactly once, in first-seen order. The list is published through mesh->lstVerDisplay, which
// points into displayedVertices.
void LumMeshViewer::computeDisplayedVertices() {
  displayedVertices.clear();
  if (!mesh) return;
  LumStatus status{};
  int nbrVer = 0;
  lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  // Vertices are numbered 1..nbrVer, hence nbrVer + 1 slots; any number outside that range is
  // skipped.
  std::vector<char> seen(static_cast<size_t>(nbrVer) + 1, 0);
  auto add = [&](const int *n, int k) {
    for (int j = 0; j < k; j++)
      if (n[j] >= 1 && n[j] <= nbrVer && !seen[n[j]]) {
        seen[n[j]] = 1;
        displayedVertices.push_back(n[j]);
      }
  };
  auto addKind = [&](int kind) {
    int nbrEnt = 0, k = 0;
    // Element e's k indices start at nodes[e * k], so slot 0 is never read. Example: k = 3 and e =
    // 2 read nodes[6..8].
    const int *nodes = lum_GetIndicesArray(mesh, kind, &nbrEnt, &k, &status);
    if (!nodes) return;
    forEachVisibleElement(kind, [&](int, int e) {
      if (e >= 1 && e <= nbrEnt) add(nodes + static_cast<size_t>(e) * k, k);
    });
  };
  // Surfaces degree by degree, triangles before quadrilaterals; then boundary polygons; then edges.
  for (int d = 0; d < 4; d++)
    for (int kind : lumcut::kFaceKinds[d]) addKind(kind);
  if (mesh->polygons) forEachVisiblePolygonTriangle([&](const int *corners) { add(corners, 3); });
  // Edge kinds come from refSlots() and are kept only when their kind's shape is LUM_EDGE.
  for (const RefSlot &slot : refSlots())
    if (const LumKind *k = lum_KindOfTyp(slot.kind); k && k->shape == LUM_EDGE) addKind(slot.kind);
  // An empty list leaves lstVerDisplay null, which fitBoundingBoxToVisible takes as nothing
  // displayed.
  mesh->nbrVerDisplay = static_cast<int>(displayedVertices.size());
  mesh->lstVerDisplay = displayedVertices.empty() ? nullptr : displayedVertices.data();
}

// The group stored under -11 holds all boundary-polygon triangles, with three corners per triangle
// in its corner list. Each visible child names the range firstElement to firstElement +
// nbrElements - 1, clipped to 0..nbrTri - 1.
void LumMeshViewer::forEachVisiblePolygonTriangle(const std::function<void(const int *corners)> &visit) {
  LumDrawObject *all = polygonObjects.value(-11, nullptr);
  auto vertices = polygonCornerVertices.find(all);
  if (!all || vertices == polygonCornerVertices.end()) return;
  const std::vector<int> &corners = vertices->second;
  const int nbrTri = static_cast<int>(corners.size() / 3);
  LumDrawObject **list = all->getObjectsList();
  for (int g = 0; list && g < all->getNbrObjects(); g++) {
    if (!list[g] || !list[g]->visible) continue;
    for (int t = list[g]->firstElement; t < list[g]->firstElement + list[g]->nbrElements && t < nbrTri; t++)
      if (t >= 0) visit(&corners[3 * static_cast<size_t>(t)]);
  }
}

// For each vertex number, gives the length of the last surface edge found through it, shown or
// not. Entry 0, and any vertex on no surface edge, stays 0.
std::vector<double> LumMeshViewer::computeVertexEdgeLengths() {
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = mesh ? lum_GetCoordinatesArray(mesh, &nbrVer, &status) : nullptr;
  std::vector<double> lengths(static_cast<size_t>(std::max(nbrVer, 0)) + 1, 0.0);
  if (!xyz) return lengths;
  // Every surface element, shown or not; a later edge through a vertex overwrites an earlier one.
  for (int d = 0; d < 4; d++)
    for (int kind : lumcut::kFaceKinds[d]) {
      int nbrEnt = 0;
      lum_GetNumberOfEntities(mesh, kind, &nbrEnt, &status);
      for (int e = 1; e <= nbrEnt; e++) {
        // Each edge takes LUM_EDGE_SLOT ints, its two ends first; the loop stops before reading
        // past the 60 ints.
        int nbrEdg = 0, edges[60];
        // A nonzero return skips the element.
        if (lum_GetEntityEdges(mesh, e, kind, &nbrEdg, edges, &status) != 0) continue;
        for (int i = 0; i < nbrEdg && (i + 1) * LUM_EDGE_SLOT <= 60; i++) {
          const int a = edges[LUM_EDGE_SLOT * i], b = edges[LUM_EDGE_SLOT * i + 1];
          if (a < 1 || a > nbrVer || b < 1 || b > nbrVer) continue;
          double l2 = 0;
          for (int c = 0; c < 3; c++) {
            const double t = xyz[3 * static_cast<size_t>(a) + c] - xyz[3 * static_cast<size_t>(b) + c];
            l2 += t * t;
          }
          // Both ends take this length. A vertex on an edge of 1.0 and then one of 2.0 keeps 2.0.
          lengths[a] = lengths[b] = std::sqrt(l2);
        }
      }
    }
  return lengths;
}

// Picked glyphs are forgotten even without a mesh. With a mesh, the displayed list is emptied and
// the four glyph flags are marked unbuilt.
void LumMeshViewer::resetDisplayedVertices() {
  forgetPickedGlyphs();
  if (!mesh) return;
  displayedVertices.clear();
  mesh->nbrVerDisplay = 0;
  mesh->lstVerDisplay = nullptr;
  vectorArrowsBuilt = metricGlyphsBuilt = normalArrowsBuilt = vertexNormalArrowsBuilt = false;
}

void LumMeshViewer::fitBoundingBoxToVisible() {
  if (!mesh) return;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  // The list is recomputed only when it is empty or null.
  if (mesh->nbrVerDisplay <= 0 || !mesh->lstVerDisplay) computeDisplayedVertices();
  if (!xyz || mesh->nbrVerDisplay <= 0 || !mesh->lstVerDisplay) {
    lum_Printf("\n  No visible surface or edge element found, can't update bouding box \n");
    return;
  }
  // Starting at +inf and -inf lets the first vertex in range set both bounds.
  double box[6];
  for (int c = 0; c < 3; c++) {
    box[2 * c] = std::numeric_limits<double>::infinity();
    box[2 * c + 1] = -std::numeric_limits<double>::infinity();
  }
  for (int i = 0; i < mesh->nbrVerDisplay; i++) {
    const int v = mesh->lstVerDisplay[i];
    if (v < 1 || v > nbrVer) continue;
    for (int c = 0; c < 3; c++) {
      // Vertex v's coordinates sit at xyz[3 * v], matching the 1-based numbering checked above.
      box[2 * c] = std::min(box[2 * c], xyz[3 * v + c]);
      box[2 * c + 1] = std::max(box[2 * c + 1], xyz[3 * v + c]);
    }
  }
  lum_Printf("  New bounding box:\n");
  lum_Printf("  x:[%lg %lg] y:[%lg %lg] z:[%lg %lg]\n", box[0], box[1], box[2], box[3], box[4], box[5]);
  applySceneBox(box);
  resetCamera();
  // The centre is read after the new box and the camera reset, then copied before the scene and
  // plane centres are moved.
  const double centre[3] = {boxCenter[0], boxCenter[1], boxCenter[2]};
  setSceneAndPlaneCenter(centre);
  announceChange();
}

// Builds one text holding the dimension and, in table order, each kind with a positive count, then
// prints it to the terminal in one call.
void LumMeshViewer::printMeshTermInfo(LumObject *object, LumStatus *status) {
  if (!object) {
    lum_Printf("printMeshTermInfo: no object found!");
    return;
  }
  struct Line {
    int kind;
    const char *label;
  };
  static const Line kLines[] = {{1, "Vertices"},
                                {2, "Corners"},
                                {130, "Normals"},
                                {3, "Edges"},
                                {4, "Ridges"},
                                {12, "P2-Edges"},
                                {19, "P3-Edges"},
                                {26, "P4-Edges"},
                                {5, "Triangles"},
                                {13, "P2-Triangles"},
                                {20, "P3-Triangles"},
                                {27, "P4-Triangles"},
                                {7, "Quadrilaterals"},
                                {14, "Q2-Quadrilaterals"},
                                {21, "Q3-Quadrilaterals"},
                                {28, "Q4-Quadrilaterals"},
                                {8, "Tetrahedra"},
                                {15, "P2-Tetrahedra"},
                                {22, "P3-Tetrahedra"},
                                {29, "P4-Tetrahedra"},
                                {10, "Prisms"},
                                {18, "P2-Prisms"},
                                {25, "P3-Prisms"},
                                {32, "P4-Prisms"},
                                {11, "Hexahedra"},
                                {16, "Q2-Hexahedra"},
                                {23, "Q3-Hexahedra"},
                                {30, "Q4-Hexahedra"},
                                {9, "Pyramids"},
                                {17, "P2-Pyramids"},
                                {24, "P3-Pyramids"},
                                {31, "P4-Pyramids"}};
  int dim = 0;
  lum_GetDimension(object, &dim, status);
  char line[128];
  // Each piece is bounded by the 128-char buffer, and snprintf cuts anything longer.
  snprintf(line, sizeof line, "  Dimension %d  \n", dim);
  std::string text = line;
  for (const Line &l : kLines) {
    int n = 0;
    // Entry 130 is counted through lum_GetNormalsArray instead of an entity count.
    if (l.kind == 130) {
      lum_GetNormalsArray(object, &n, status);
    } else {
      lum_GetNumberOfEntities(object, l.kind, &n, status);
    }
    if (n <= 0) continue;
    // "Number Of " and the label padded to one column, as "  Number Of Vertices           %12d \n".
    snprintf(line, sizeof line, "  Number Of %-19s%12d \n", l.label, n);
    text += line;
  }
  printTerminal(text.c_str());
}
