// Boundary edges and corners, references and components, transformations, edge chaining, neighbourhood
// levels, capping drivers, planar edits of triangle meshes, analytic test solutions, and the group that makes
// the files of one run appear together.
#pragma once

#include "lummsh/object/mesh_object.h"

#include "lummsh/editing/analytic_solutions.h"
#include "lummsh/editing/boundary_edges.h"
#include "lummsh/editing/capping_drivers.h"
#include "lummsh/editing/edge_chaining.h"
#include "lummsh/editing/line_extraction.h"
#include "lummsh/editing/neighbourhood_levels.h"
#include "lummsh/editing/output_group.h"
#include "lummsh/editing/planar_edits.h"
#include "lummsh/editing/references.h"
#include "lummsh/editing/transformations.h"
