// Tetrahedron quality, metric eigen-decomposition, simultaneous reduction, skyline Cholesky, GMRES.
#pragma once

#include "lummsh/object/mesh_object.h"

#include "lummsh/validity/eigen_metric.h"
#include "lummsh/validity/eigen_packed.h"
#include "lummsh/validity/eigen_reduction.h"
#include "lummsh/validity/gmres_solver.h"
#include "lummsh/validity/quality_tetrahedra.h"
#include "lummsh/validity/skyline_cholesky.h"
