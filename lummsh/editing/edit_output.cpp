#include "lummsh/editing/edit_output.h"

#include "lummsh/io/mesh_io.h"

int WriteEditedMesh(LumObject *object, const char *outName) {
  LumStatus status{};
  int rc = lum_WriteMeshLibRmfio(object, outName, &status);
  if (rc != LUM_SUCCESS)
    lum_Printf(" lum_WriteMeshLibRmfio failed error %3d : %s\n", rc, status.message);
  else
    lum_Printf("  %%%% Mesh written in %s\n", status.detail);
  return rc;
}

bool IsValidElement(const int *nodes, int nodesPerEnt, int nbrVer) {
  for (int m = 0; m < nodesPerEnt; m++) {
    if (nodes[m] < 1 || nodes[m] > nbrVer) return false;
    for (int l = m + 1; l < nodesPerEnt; l++)
      if (nodes[l] == nodes[m]) return false;
  }
  return true;
}
