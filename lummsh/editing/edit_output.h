// Writing an edited mesh, with the lines every edit prints about it.
#pragma once

#include "lummsh/object/mesh_object.h"

// Writes the mesh and prints " lum_WriteMeshLibRmfio failed error %3d : %s\n" or "  %%%% Mesh written in
// %s\n" (the file name from the status detail); returns the writer's code.
int WriteEditedMesh(LumObject *object, const char *outName);
// An element of a kind is valid when its nodes are vertex numbers of the mesh and no two are equal.
bool IsValidElement(const int *nodes, int nodesPerEnt, int nbrVer);
