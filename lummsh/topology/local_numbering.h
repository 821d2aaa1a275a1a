// Local sub-entity numbering: the faces of a volume element type as local node numbers, without a mesh.
//
// Covers the tetrahedra, pyramids, prisms and hexahedra of degrees 1 to 10 (codes 8..75); the lists are
// those of element_faces.h, so degrees 1 to 4 give exactly what lum_GetIthEntityFace maps to global nodes.
#pragma once

#include "lummsh/core/core.h"

// Face `face` of a volume type: its node count in nbrLoc and its local nodes in loc (room for (d+1)^2).
int lum_GetIthEntityTypLocalId(EntTyp typ, int face, int *nbrLoc, int loc[], LumStatus *status);
