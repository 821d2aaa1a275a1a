// The records of sections and isosurfaces: CutFaceLink and CutFaceArrays.
//
// A section is handed out as separate faces (triangles of 3 vertices, quadrilaterals of 4; curved sections
// use 6 and 9 nodes), each with its own vertex slots: nothing is shared between faces. Arrays are 1-based by
// face: vertex c of face t sits in slot t * nv + c, its link in slot t, and the slots of face 0 exist but
// hold nothing. Every array is malloc'd and owned by the caller, who frees it (lum_FreeCutFaceArrays frees
// all).
//
// Positions are 3 doubles per vertex. Local coordinates are 4 doubles per vertex: the vertex's place inside
// the element it cuts (barycentric weights in a tetrahedron; see element_splits.h for the other kinds).
#pragma once

#include "lummsh/core/core.h"

struct CutFaceLink {
  int typ; // EntTyp of the cut element
  int idx; // its 1-based index in its type's arrays
  int ref; // its reference (1000 in the links made by the grouping for its callers)
};

struct CutFaceArrays {
  int nbrCutTriFac;
  double *crdCutTriFac;
  double *locCutTriFac;
  CutFaceLink *lnkCutTriFac;
  int nbrCutQuaFac;
  double *crdCutQuaFac;
  double *locCutQuaFac;
  CutFaceLink *lnkCutQuaFac;
};

// Frees the six arrays and clears the record.
void lum_FreeCutFaceArrays(CutFaceArrays *faces);
