// Faces and edges of elements, skins, surface reconstruction, links and surface solutions.
#pragma once

#include "lummsh/topology/element_faces.h"
#include "lummsh/topology/face_sets.h"
#include "lummsh/topology/local_numbering.h"
#include "lummsh/topology/reference_surface_meshes.h"
#include "lummsh/topology/surface_check.h"
#include "lummsh/topology/surface_links.h"
#include "lummsh/topology/surface_reconstruction.h"
#include "lummsh/topology/surface_solutions.h"
#include "lummsh/topology/volume_face_reports.h"
