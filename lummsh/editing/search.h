// The octree and its queries, vertex renumbering and merging, removal of invalid elements.
#pragma once

#include "lummsh/object/mesh_object.h"

#include "lummsh/editing/invalid_elements.h"
#include "lummsh/editing/octree.h"
#include "lummsh/editing/renumber.h"
#include "lummsh/editing/vertex_merge.h"
