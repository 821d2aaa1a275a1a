// The scene centre (about which the camera turns), the cut-plane centre, their point markers, and centring
// the view or the plane on the entity picked last.
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "render/draw_types.h"
#include "viewer/polygon_entries.h"

#include <unordered_set>
#include <vector>

namespace {
// The vertices of boundary polygon `i` (polyhedron false), or the distinct vertices of polyhedron `i` in
// order of first appearance.
std::vector<int> polygonVertices(RmfPolygonTables *tables, int i, bool polyhedron) {
  std::vector<int> entries = lumPolygonEntries(tables, i, polyhedron);
  if (!polyhedron) return entries;
  std::vector<int> vertices;
  std::unordered_set<int> seen;
  for (int v : entries)
    if (seen.insert(v).second) vertices.push_back(v);
  return vertices;
}
} // namespace

bool LumMeshViewer::pickedEntityCenter(LumDrawObject *object, double centre[3]) {
  if (!object || !entityCenter(object->drawType, pickedEntityType, pickedEntity, centre)) return false;
  for (int c = 0; c < 3; c++) object->pickedPoint[c] = centre[c];
  object->hasPickedPoint = true;
  return true;
}

bool LumMeshViewer::entityCenter(int objectType, int entityType, int number, double centre[3]) {
  if (!mesh || number < 1) return false;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (!xyz) return false;
  std::vector<int> list;
  const int *n = nullptr;
  int k = 0;
  if (objectType == LUM_DRAW_POLYGON || objectType == LUM_DRAW_CUSTOM_POLYGON ||
      objectType == LUM_DRAW_POLYHEDRON) {
    // Each vertex once; a polygon without vertices has no centre.
    list = polygonVertices(mesh->polygons, number, objectType != LUM_DRAW_POLYGON);
    n = list.data();
    k = static_cast<int>(list.size());
  } else {
    const int kind = LumDraw2MshType(entityType);
    if (kind <= 0) return false;
    int nbrEnt = 0;
    const int *nodes = lum_GetIndicesArray(mesh, kind, &nbrEnt, &k, &status);
    if (!nodes || k < 1 || number > nbrEnt) return false;
    // Every node of the element, high-order nodes included.
    n = nodes + static_cast<size_t>(number) * k;
  }
  double sum[3] = {0, 0, 0};
  int used = 0;
  for (int j = 0; j < k; j++) {
    if (n[j] < 1 || n[j] > nbrVer) continue;
    for (int c = 0; c < 3; c++) sum[c] += xyz[3 * static_cast<size_t>(n[j]) + c];
    used++;
  }
  if (used == 0) return false;
  for (int c = 0; c < 3; c++) centre[c] = sum[c] / used;
  return true;
}

void LumMeshViewer::centerScene(LumDrawObject *object, double *box) {
  if (!mesh || !object || pickedEntity < 1) return;
  if (pickedEntity == centeredEntity && pickedEntityType == centeredEntityType) return;
  if (object->hasPickedPoint) {
    setSceneCenter(object->pickedPoint, box);
    trackball.setTranslation(QVector3D());
    announceChange();
    return;
  }
  double centre[3];
  if (!pickedEntityCenter(object, centre)) return;
  updateContext();
  if (sceneCenterObj) attachData(sceneCenterObj, centre, box);
  setRotationCenter(centre);
  trackball.setTranslation(QVector3D());
  announceChange();
  centeredEntity = pickedEntity;
  centeredEntityType = pickedEntityType;
}

void LumMeshViewer::setSceneCenter(const double *point, const double *box) {
  if (!sceneCenterObj) return;
  updateContext();
  attachData(sceneCenterObj, point, box);
  setRotationCenter(point);
  trackball.setTranslation(QVector3D());
}

void LumMeshViewer::moveCutPlaneMarker(const double *point, const double *box) {
  updateContext();
  if (cutPlaneMarkerObj) attachData(cutPlaneMarkerObj, point, box);
}

void LumMeshViewer::movePlaneCenterMarker(const double *point, const double *box) {
  updateContext();
  if (planeCenterObj) attachData(planeCenterObj, point, box);
}

void LumMeshViewer::performShowPlaneCenter() {
  const QVector3D c = trackball.planeCenter();
  const double current[3] = {c.x(), c.y(), c.z()};
  moveCutPlaneMarker(current, nullptr);
  if (cutPlaneMarkerObj) {
    cutPlaneMarkerObj->visible = !cutPlaneMarkerObj->visible;
    announceChange();
  }
  const double stored[3] = {planeCenter[0], planeCenter[1], planeCenter[2]};
  movePlaneCenterMarker(stored, nullptr);
  if (planeCenterObj) {
    planeCenterObj->visible = !planeCenterObj->visible;
    announceChange();
  }
}

void LumMeshViewer::centerPlaneOnPicking(LumDrawObject *object, double out[3]) {
  double centre[3];
  if (!pickedEntityCenter(object, centre)) return;
  for (int c = 0; c < 3; c++) out[c] = centre[c];
  setPlaneCenter(centre);
}

void LumMeshViewer::setPlaneCenter(const double *point) {
  storePlaneCenter(point);
  trackball.setPlaneCenter(
      QVector3D(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])));
  trackball.setPlaneTranslation(QVector3D());
}
