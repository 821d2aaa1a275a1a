// The files the menus write from the shown mesh.
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "viewer/typed_refusal.h"

int LumMeshViewer::writeMesh(const char *fileName, LumStatus *status) {
  return lum_WriteMesh(mesh, fileName, status);
}

// The degree -1 writes the solutions of every degree the object holds.
int LumMeshViewer::writeSolutions(const char *fileName, LumStatus *status) {
  return lum_WriteSolution(mesh, fileName, -1, status);
}

int LumMeshViewer::writeCappingMesh(const char *fileName) {
  if (!mesh) {
    lum_Printf("  ## ERROR: no mesh to cap: %s not written\n", fileName);
    return LUM_FAILURE;
  }
  double plane[4];
  getCutPlaneEquation(plane);
  // The files take their names here, so that what the locks of their folder did (a wait for another
  // process, a lock held past the wait) is said in the terminal pane as on standard output, a wait as it
  // begins.
  LumPaneWait wait(terminal);
  LumOutputGroup outputs;
  outputs.shareLockWait(wait.lockWait());
  if (lum_CappingByPlaneAndWrite(mesh, fileName, plane, 0, &outputs) != LUM_SUCCESS) return LUM_FAILURE;
  const bool written = outputs.commit();
  lumShowInPane(terminal, wait.unsaid(outputs.report()));
  return written ? LUM_SUCCESS : LUM_FAILURE;
}
