// Mesh editing and spatial search.
#pragma once

#include "lummsh/editing/search.h"
#include "lummsh/editing/edits.h"
