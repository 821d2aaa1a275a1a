// Two one-step actions of the main window that act on what the scene shows: one bounding box for all the
// linked windows, and the mini mesh, the elements around the last pick grown layer by layer.
#include "gui/mesh_viewer_widget.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "render/draw_types.h"
#include "scene/scene_window.h"

#include <QAction>

namespace {

constexpr int VertexDrawType = 0;

// The entity whose vertices start the mini mesh, as (EntTyp, 1-based number): the picked vertex itself, the
// volume element behind a picked face of volume elements, or else the last picked entity of the drawable's
// mesh kind. False, after the message, when a face does not name its volume element.
bool seedEntity(LumDrawObject *picked, int pickedEntity, int *typ, int *index) {
  if (picked->drawType == VertexDrawType) {
    *typ = LUM_TYP_VER;
    *index = picked->pickedElement + 1;
    return true;
  }
  if (LumDrawTypFromVolume(picked->drawType))
    return lumVolumeElementOf(picked, picked->pickedElement, typ, index);
  *typ = LumDraw2MshType(picked->drawType);
  *index = pickedEntity;
  return true;
}

} // namespace

void LumMeshViewerWidget::setBB() {
  viewer->mergeLinkedBoundingBoxes();
}

void LumMeshViewerWidget::miniMesh() {
  bigMeshAct->setEnabled(true);
  viewer->layerMode = true;
  // The pick is read before clearScene deletes the picked drawable (clearing prints nothing, so the
  // messages keep their order).
  LumDrawObject *picked = viewer->pickedObjects.isEmpty() ? nullptr : viewer->pickedObjects.last();
  const bool isVertex = picked && picked->drawType == VertexDrawType;
  int typ = 0, index = 0;
  const bool found = picked && seedEntity(picked, viewer->pickedEntity, &typ, &index);
  viewer->clearScene();
  viewer->createCenterMarkers();
  viewer->resetLayers();
  if (!found || !viewer->mesh) return;

  // Level 1 is the picked entity's vertices; displayLayers renders it.
  LumStatus status{};
  const int seeded = lum_SeedMiniMeshLevel(viewer->mesh, typ, index, &status);
  if (seeded != LUM_SUCCESS) {
    lum_Printf(" lum_SeedMiniMeshLevel failed error %3d : %s", seeded, status.message);
    return;
  }
  viewer->displayLayers();
  // A vertex alone holds no element: its ball is the first layer that shows something.
  if (isVertex) viewer->increaseLayer();
}
