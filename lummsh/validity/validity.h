// Element validity: Jacobians of curved elements, tetrahedron quality, eigen routines and small dense
// solvers.
#pragma once

#include "lummsh/validity/algebra.h"
#include "lummsh/validity/jacobians.h"
