// Shared pieces of the planar edits: the orientation test along the mesh normal and the upkeep of element
// fields when entities are appended or removed.
#pragma once

#include "lummsh/object/mesh_object.h"

#include <vector>

struct PlanarFrame {
  double normal[3];
};

// The mesh normal of the planar edits (planar_edits.h).
PlanarFrame PlanarFrameOf(LumObject *obj);
// 1 positive, -1 negative, 0 degenerate, for the triangle of the three points.
int PlanarOrientation(const PlanarFrame &frame, const double *a, const double *b, const double *c);
const double *VertexAt(LumObject *obj, int v);
bool IsVertex(LumObject *obj, int v);
// Grows every record of the list by n entities, entity k + 1 a copy of entity sources[k]; false without
// memory (the list is left as it was).
bool AppendEntityCopies(LumSolution *list, int n, const int *sources);
// Removes from every record of the list the entities t with drop[t] set (entities past the mask stay).
void RemoveEntityValues(LumSolution *list, const std::vector<char> &drop);
