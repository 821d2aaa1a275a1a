// The in-memory mesh: LumObject and its element-kind table.
//
// A LumObject holds vertex coordinates, the elements of every kind and degree 1 to 4 with their references,
// the solution and Jacobian lists of each kind, per-element values, polygon tables and reference lists.
// Every entity array is 1-based (slot 0 holds no entity) and node arrays hold 1-based vertex numbers, element
// i occupying ints k*i .. k*i+k-1. The object owns every array it points to except `lstVerDisplay` and
// `levelVer`, which stay with the code that installed them. `kwdReadFlags` are made by the first mesh read
// when the object has none, survive later reads and go with the object.
//
// Each kind's arrays sit in one LumEntityArrays group, and one table (lumElementKinds) describes every kind:
// its code, shape, degree, nodes per element, solution kind, group and message labels. Getters, release,
// copy and readers index that table instead of repeating per-kind code.
#pragma once

#include "lummsh/core/core.h"
#include "lummsh/object/solution_records.h"

#include <memory>

struct RmfPolygonTables;

// The arrays of one entity kind. Vertices use `ref` and `sol` (coordinates are crdVer); corners and ridges
// use `nod` (one vertex or edge number each), `ref`, and corners `sol`; edges have no `jac` or `val`.
struct LumEntityArrays {
  int max;          // capacity the arrays were last allocated for (set by producers, read by none)
  int nbr;          // number of valid entities, 1..nbr
  int *nod;         // (nbr + 1) * k vertex numbers
  int *ref;         // one reference per entity
  LumSolution *sol; // solution list of the kind
  LumSolution *jac; // Jacobian list of the kind
  double *val;      // one value per element (quality and the like)
};

struct LumObject {
  int dim; // 2 or 3; 0 for an object without a mesh
  int iteration;
  double time;

  LumEntityArrays Ver, Cor, Rid;
  LumEntityArrays Edg, Tri, Qua, Tet, Pyr, Pri, Hex;
  LumEntityArrays EdgP2, EdgP3, EdgP4;
  LumEntityArrays TriP2, TriP3, TriP4;
  LumEntityArrays QuaQ2, QuaQ3, QuaQ4;
  LumEntityArrays TetP2, TetP3, TetP4;
  LumEntityArrays HexQ2, HexQ3, HexQ4;
  LumEntityArrays PyrP2, PyrP3, PyrP4;
  LumEntityArrays PriP2, PriP3, PriP4;

  int maxNor, nbrNor, nbrNorAtVer;
  float *crdVerFlt; // single-precision alternative to crdVer, 3 per vertex
  float *crdNorFlt; // single-precision alternative to crdNor
  double *crdVer;   // (nbrVer + 1) * 3 coordinates; z is 0 in 2-D
  double *crdNor;   // 3 per normal
  int *norAtVer;    // vertex, normal pairs

  HashTable *refLists;        // per-reference entity lists, made on first use
  RmfPolygonTables *polygons; // boundary polygons, inner polygons, polyhedra
  LumSolution *solBoundaryPolygons;
  LumSolution *solPolyhedra;

  int nbrVerDisplay; // the viewer's displayed vertices (the viewer owns the list)
  int *lstVerDisplay;
  int miniMeshLevel; // interactive mini-mesh edits (their code owns levelVer)
  int *levelVer;
  double *crdVerSaved; // coordinates saved before a warp, to undo it: (nbrVerSaved + 1) * 3
  int nbrVerSaved;     // the vertex count crdVerSaved was made for
  int *kwdReadFlags;   // one flag per file keyword (made by the first read; freed with the object)
};

// The arrays of each kind of the kind table, indexed by LumKind::slot.
extern LumEntityArrays LumObject::*const lumKindArrays[LUM_NBR_KINDS];

inline LumEntityArrays &lum_Arrays(LumObject *object, const LumKind &kind) {
  return object->*lumKindArrays[kind.slot];
}
inline const LumEntityArrays &lum_Arrays(const LumObject *object, const LumKind &kind) {
  return object->*lumKindArrays[kind.slot];
}

// The checks that open every file entry point, in order: the object, the file name (nullNameLine names the
// parameter, "NULL (MshFile)   parameter on input\n" and the like), the status.
int lum_CheckFileArguments(const LumObject *object, const char *name, const char *nullNameLine,
                           LumStatus *status);

// Creation and release.
int lum_NewInterface(LumObject **object);
int lum_FreeInterface(LumObject **object);
int lum_FreeObjectArrays(LumObject *object);
int lum_FreeAllSolutions(LumObject *object);

// Owners for C++ callers: an object (lum_FreeInterface) and a solution list (lum_FreeSolutionList).
struct LumObjectDeleter {
  void operator()(LumObject *object) const { lum_FreeInterface(&object); }
};
using LumObjectPtr = std::unique_ptr<LumObject, LumObjectDeleter>;
struct LumSolutionListDeleter {
  void operator()(LumSolution *list) const { lum_FreeSolutionList(list); }
};
using LumSolutionListPtr = std::unique_ptr<LumSolution, LumSolutionListDeleter>;

// The rest of the area.
#include "lummsh/object/entity_access.h"
#include "lummsh/object/mesh_summary.h"
#include "lummsh/object/object_copy.h"
#include "lummsh/object/reference_lists.h"
#include "lummsh/object/solution_access.h"
#include "lummsh/object/solution_inventory.h"
#include "lummsh/object/solution_records.h"
