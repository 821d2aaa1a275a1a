/*
 * Removes elements that name a vertex outside the mesh or name one vertex twice. It works kind by
 * kind and compacts the surviving elements in place, together with their references and the values
 * of each field of the kind. It then sets the new element count and resizes each field record to
 * match. lum_RemoveInvalidElements runs every kind of REMOVAL_ORDER in turn and sums what each
 * removed. All element arrays are indexed from 1, so block 0 of each array is never read or moved.
 */
#include "lummsh/editing/edit_output.h"

#include "lummsh/editing/output_group.h"
#include "lummsh/io/mesh_io.h"

int WriteEditedMesh(LumObject *object, const char *outName, LumOutputGroup *outputs) {
  LumStatus status{};
  // Without a group the name goes straight to the writer, and a null name stays null.
  std::string file = outName ? outName : "";
  if (outputs && outName) {
    file = outputs->stage(outName);
    if (file.empty()) return LUM_FAILURE;
  }
  // When staged, the writer receives the staged file name rather than outName.
  const int rc = lum_WriteMeshLibRmfio(object, outName ? file.c_str() : nullptr, &status);
  if (rc != LUM_SUCCESS)
    lum_Printf(" lum_WriteMeshLibRmfio failed error %3d : %s\n", rc,
               outputs ? outputs->withTargetNames(status.message).c_str() : status.message);
  else if (outputs)
    outputs->sayOnceWritten(std::string("  %% Mesh written in ") + outName + "\n");
  else
    lum_Printf("  %%%% Mesh written in %s\n", status.detail);
  return rc;
}

// Compares each pair of nodes, so the cost grows with the square of nodesPerEnt. Nodes are
// numbered 1..nbrVer.
bool IsValidElement(const int *nodes, int nodesPerEnt, int nbrVer) {
  for (int m = 0; m < nodesPerEnt; m++) {
    if (nodes[m] < 1 || nodes[m] > nbrVer) return false;
    for (int l = m + 1; l < nodesPerEnt; l++)
      if (nodes[l] == nodes[m]) return false;
  }
  return true;
}
