// Cuts of volume meshes: cut lists, plane sections, isosurfaces, radial cuts, capping, curved sections.
#pragma once

#include "lummsh/sections/capping.h"
#include "lummsh/sections/curve_plane_crossing.h"
#include "lummsh/sections/curved_sections.h"
#include "lummsh/sections/cut_face_grouping.h"
#include "lummsh/sections/cut_faces.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/element_sections.h"
#include "lummsh/sections/element_splits.h"
#include "lummsh/sections/iso_fields.h"
#include "lummsh/sections/isosurfaces.h"
#include "lummsh/sections/plane_sections.h"
#include "lummsh/sections/radial_cuts.h"
#include "lummsh/sections/tetrahedron_section.h"

// C++ callers own the malloc'd cut lists and link arrays handed out here through LumArrayPtr<int> and
// LumArrayPtr<CutFaceLink> (core), the objects made by sections and cappings through LumObjectPtr (object).
