// Tetrahedron quality, metric eigen-decomposition, simultaneous reduction, skyline Cholesky, GMRES.
#pragma once

#include "lummsh/object/mesh_object.h"
