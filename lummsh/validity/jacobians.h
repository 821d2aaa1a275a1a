// Jacobians of curved elements: term tables, coefficient assembly, Bézier evaluation, drivers.
#pragma once

#include "lummsh/object/mesh_object.h"
