// The mesh side's whole API.
#pragma once

#include "entity_access.h"
#include "hash_table.h"
#include "lists.h"
#include "mesh_object.h"
#include "node_orderings.h"
#include "parallel_loops.h"
#include "rmf_byref.h"
#include "rmf_file.h"
#include "rmf_keywords.h"
#include "rmf_polygons.h"
#include "rmf_transfer.h"
#include "solution_records.h"
#include "status.h"
#include "type_codes.h"
