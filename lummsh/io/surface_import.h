// Small operations beside the mesh reader: the numbering-quality report, the list of type names, the
// viewer's counter record, surface meshes loaded into single-precision arrays, and the surface mesher's
// parameter printout.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <cstdint>

// Prints, for the element kinds of the object's dimension, the share of node references found in a small
// cache of recent vertex numbers, and a hint to renumber below 50 %.
int lum_PrintNumberingQuality(LumObject *object, LumStatus *status);
// The type names the type-name parser accepts, in a new 2048-byte text the caller frees.
char *GetAvailableTypesList();

// Counters the viewer keeps with a mesh; ResetCounterRecord clears all but `kept`.
struct LumCounterRecord {
  int64_t counters[10];
  int64_t kept;
  int32_t flag;
};
void ResetCounterRecord(LumCounterRecord *record);

// Loads lines first..last (1-based, inclusive) of Vertices and Triangles, and of Normals when a range is
// given, from an open keyword file into crdVerFlt, refVer, crdNorFlt, nodTri and refTri, the triangles
// renumbered to the vertices loaded. The object is emptied first; a range or vertex number that does not fit
// the file is an error that leaves it empty.
int lum_LoadSurfaceMesh(LumObject *object, int64_t file, const int vertexRange[2], const int triangleRange[2],
                        const int *normalRange, LumStatus *status);
// Fills crdVerFlt, refVer, nodTri and refTri from caller arrays (the given reference for all) and takes over
// `normals` as crdNorFlt.
int lum_SetSurfaceArrays(LumObject *object, int reference, const double *coordinates, float *normals,
                         int nbrVer, const int *triangles, int nbrTri, LumStatus *status);

// The surface mesher's eleven parameters, in order.
struct LumSurfaceMesherParameters {
  double values[11];
};
void PrintSurfaceMesherParameters(const LumSurfaceMesherParameters *parameters);
