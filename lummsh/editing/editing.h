// Mesh editing and spatial search.
#pragma once

#include "lummsh/editing/edits.h"
#include "lummsh/editing/search.h"
