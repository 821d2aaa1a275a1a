// The files the menus write from the shown mesh.
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"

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
  return lum_CappingByPlaneAndWrite(mesh, fileName, plane, 0) == LUM_SUCCESS ? LUM_SUCCESS : LUM_FAILURE;
}
