// The specific panel's "Save visible elements mesh" buttons: the elements of the visible references go to a
// mesh file chosen in the mesh save dialog, reported as the mesh writer's saves are.
#include "gui/file_dialogs.h"
#include "gui/mesh_viewer_widget.h"

#include "lummsh/core/core.h"

void LumMeshViewerWidget::saveVisibleElements() {
  writeVisibleElementsFile(lumdialogs::askFileName(this, lumdialogs::SaveMeshDialog), false);
}

void LumMeshViewerWidget::saveVisibleElementsClean() {
  writeVisibleElementsFile(lumdialogs::askFileName(this, lumdialogs::SaveMeshDialog), true);
}

int LumMeshViewerWidget::writeVisibleElementsFile(const QString &name, bool cleanVertices) {
  if (name.isEmpty()) return LUM_FAILURE;
  return lumdialogs::writeReported(viewer->terminal, completeFileName(name, MeshFileName), "lum_WriteMesh",
                                   "Mesh", [&](const char *bytes, LumStatus *status) {
                                     return cleanVertices ? viewer->copyVisibleSurfaceCompact(bytes, status)
                                                          : viewer->copyVisibleSurface(bytes, status);
                                   });
}
