// The whole mesh side: every area's public header.
#pragma once

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/parallel/parallel.h"
#include "lummsh/rmf/rmf.h"
#include "lummsh/sections/sections.h"
#include "lummsh/topology/topology.h"
#include "lummsh/validity/validity.h"
