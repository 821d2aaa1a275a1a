// Neighbourhood levels: layers of vertices grown around an entity through the surface and volume elements.
//
// Level 1 holds the seed's vertices, level L + 1 the vertices of every element touching level L that had no
// level yet; 0 means outside. The levels live in the object (levelVer, one int per vertex, and
// miniMeshLevel, the highest level given). The array belongs to these functions, not to the object: entry 0
// holds the vertex count it was made for, so that a mesh that gained vertices since gets a longer array
// (new vertices at level 0) instead of an overrun; lum_FreeMiniMeshLevels releases it.
#pragma once

#include "lummsh/object/mesh_object.h"

// Every level 0, current level 0; 2 for a null object or when memory runs out.
int lum_ResetMiniMeshLevels(LumObject *obj);
// One layer more; 2 for a null object.
int lum_GrowMiniMeshLevel(LumObject *obj);
// The last layer off (nothing below level 2); 2 for a null object.
int lum_ShrinkMiniMeshLevel(LumObject *obj);
// Releases the level array.
void lum_FreeMiniMeshLevels(LumObject *obj);
// Gives level 1 to vertex `index` (typ LUM_TYP_VER) or to every node of element `index` of kind typ, and
// makes 1 the current level; other marks stay as they are. 2 for a null object, an entity outside 1..count or
// a kind without nodes (nothing marked then), or when memory runs out.
int lum_SeedMiniMeshLevel(LumObject *obj, int typ, int index, LumStatus *status);
// Keeps the surface and volume elements whose vertices all lie within `levels` layers around entity `index`
// of kind typ; the others get all their nodes set to 0 (they are invalid elements afterwards). Vertices,
// edges and corners stay. 2 for a null object or an index outside 1..count.
int lum_ExtractMiniMesh(LumObject *obj, int typ, int index, int levels, LumStatus *status);
