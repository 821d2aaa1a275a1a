// The octree and its queries, vertex renumbering and merging, removal of invalid elements.
#pragma once

#include "lummsh/object/mesh_object.h"
