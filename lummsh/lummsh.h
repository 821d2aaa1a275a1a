// The mesh side's whole API.
#pragma once

#include "entity_access.h"
#include "hash_table.h"
#include "lists.h"
#include "mesh_object.h"
#include "node_orderings.h"
#include "parallel_loops.h"
#include "solution_records.h"
#include "status.h"
#include "type_codes.h"
