// Writing an edited mesh, with the lines every edit prints about it.
#pragma once

#include "lummsh/object/mesh_object.h"

class LumOutputGroup;

// Writes the mesh and prints " lum_WriteMeshLibRmfio failed error %3d : %s\n" or "  %%%% Mesh written in
// %s\n" (the file name given); returns the writer's code. With `outputs` the file is staged there, to appear
// when the group is committed, and the line that says it written is the group's to print once it is.
int WriteEditedMesh(LumObject *object, const char *outName, LumOutputGroup *outputs = nullptr);
// An element of a kind is valid when its nodes are vertex numbers of the mesh and no two are equal.
bool IsValidElement(const int *nodes, int nodesPerEnt, int nbrVer);
