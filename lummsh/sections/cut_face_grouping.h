// Grouping of section faces by the reference of the elements they cut.
//
// The viewer draws sections per reference. The grouping orders the faces by ascending reference (within a
// reference, in their order) and moves the caller's links and local coordinates into that order in place;
// positions stay where they are and are reached through verIdx.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_faces.h"

// Faces 1..nbrFac of nv vertices each (the triangle half of a CutFaceArrays, nv = 3), cut from elements of
// type `typ`, whose reference array gives each face's reference (by the element of its link). Outputs, all
// new heap arrays owned by the caller: refLists, one RefEntityList per distinct reference in ascending order
// (free with lum_FreeRefEntitiesArray), refs the references, nbrRef their number; verIdx, nbrFac x nv 0-based
// vertex indices in grouped order (vertex k of the grouping sits at vertex slot verIdx[k] + nv of the
// positions); grpLnk, nbrFac 0-based links {type, element, 1000}. lnk and loc are rewritten in grouped order.
// Always returns 0.
int lum_GroupCutFacesByReference(LumObject *object, EntTyp typ, EntTyp faceTyp, RefEntityList **refLists,
                                 int **refs, int nbrFac, int **verIdx, CutFaceLink **grpLnk, CutFaceLink *lnk,
                                 double *loc, int nv, int *nbrRef, LumStatus *status);
