// Face sets of the cut operations (clipping, capping, capping planes, user planes, isosurfaces): what
// face-set publishing needs, and the field helpers the operations share.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "viewer/mesh_viewer.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace lumcut {

// Kind grids read from the core kind table (volume, face and edge kinds with their solution kinds) and from
// the draw-type table (cut draw types, user-cut kinds); filled before main runs.
// The volume kinds of degree d = 1..4 (tetrahedron, pyramid, prism, hexahedron) and their solution kinds.
extern const int (&kVolKinds)[4][4];
extern const int (&kVolSolKinds)[4][4];
// Face kinds and face solution kinds by degree: [d - 1][0] triangles, [d - 1][1] quadrilaterals.
extern const int (&kFaceKinds)[4][2];
extern const int (&kFaceSolKinds)[4][2];
// Cut draw types by degree: [d - 1][0] triangles, [d - 1][1] quadrilaterals.
extern const int (&kCutDrawTypes)[4][2];
// User-cut kinds (EntTyp) by degree: [d - 1][0] triangles, [d - 1][1] quadrilaterals.
extern const int (&kUsrCutKinds)[4][2];
// Edge kinds of degree d = 1..4.
extern const int (&kEdgeKinds)[4];
// The viewer's surface-to-volume link arrays by degree: [d - 1][0] triangles, [d - 1][1] quadrilaterals.
extern int *LumMeshViewer::*const kSrf2VolLinks[4][2];

struct FreeDeleter {
  void operator()(void *p) const { free(p); }
};
template <class T> using Owned = std::unique_ptr<T, FreeDeleter>;

// The name of a volume kind in messages: its draw type's name, or "Unknown ".
const char *volumeKindName(int kind);

// One scalar per node of a field read from the mesh: nbrEnt entities of nbrNod nodes, 1-based (entity 0's
// block first). A vector becomes the chosen component or its length, a metric or matrix its determinant.
Owned<double> scalarCopy(LumObject *mesh, const double *values, int fieldTyp, int vecComp, int nbrEnt,
                         int nbrNod);

// The displayed field of the viewer ready for evaluation inside elements: the scalars, their degree and their
// values per element (1 for a vertex field). Empty when no field applies (after "error\n" on a size
// mismatch).
struct SectionField {
  Owned<double> scalars;
  int degree = 1, perElement = 1;
};
SectionField sectionField(LumObject *mesh, int curSol, int vertexField, int elementField, int vecComp,
                          int volKind, int solKind, LumStatus *status);

// The Jacobians computed for the elements of `kind`, with their degree and nodes per element. Null when none
// were computed, or after "error\n" when their count differs from the mesh's elements of that kind.
const double *elementJacobians(LumObject *mesh, int kind, int *degree, int *nbrNod, LumStatus *status);

// The displayed field of the viewer on faces of volume elements of kind index k and degree d (node lists
// packed, links three ints per face, both in face order): face 0's block first, perFace values per face.
// Null without a field, or after "error\n" for a field of the wrong size.
Owned<double> faceField(LumMeshViewer &v, int k, int d, bool quads, int nbrFaces, const int *nodes,
                        int nodesPerFace, const int *links, int *perFace, LumStatus *status);

} // namespace lumcut

// A set of faces grouped by reference, valid faces first in group order, ready for publishing.
struct LumMeshViewer::FaceSet {
  struct Group {
    int ref = 0, valid = 0, invalid = 0;
  };
  QMap<int, LumDrawObject *> *map = nullptr;
  int drawType = 0, k = 0, d = 1;
  int p = -1;            // plane index, or -1 for the keys of the cut maps
  int firstGroupKey = 0; // group i is filed under the slot firstGroupKey + i (cut-map keys)
  bool volSurf = true;   // faces of volume elements
  int volKind = 0;
  const char *groupMsg = nullptr, *totalMsg = nullptr;
  std::vector<Group> groups;
  int nbrGiven = 0;
  // Geometry: the flat-face form (5 doubles per corner: the faces of the linked volume elements, or the
  // points of a section), or the node-list form.
  bool flat = false;
  FlatSource flatSource = FlatSource::VolumeFaces;
  std::vector<double> corners;
  int nbrVer = 0;
  const double *xyz = nullptr; // vertex 1 first
  const int *nodes = nullptr;  // valid faces in group order, nodes 1-based
  const int *links = nullptr;  // three ints per valid face in group order
  const double *box = nullptr;
  // Field: perFace values per valid face in group order, face 0 first.
  const double *values = nullptr;
  int perFace = 0;
  bool saveLevels = false;
  // Jacobian of the elements the faces lie in: perFaceJacobian values per valid face in group order, face 0
  // first; attached with the Jacobian palette.
  const double *jacobian = nullptr;
  int perFaceJacobian = 0;
  // Keep an existing all-references object's geometry and sub-objects, and only attach the field again.
  bool keepGeometry = false;

  void setGroups(const RefEntityList *records, int nbrRef) {
    groups.clear();
    for (int i = 0; records && i < nbrRef; i++)
      groups.push_back({records[i].ref, records[i].nbrEnt, records[i].nbrBad});
  }
  int validCount() const {
    int n = 0;
    for (const Group &g : groups) n += g.valid;
    return n;
  }
};

// Faces of volume elements as the mesh side hands them out, and how to publish them.
struct LumMeshViewer::FaceInput {
  int k = 0, d = 1, p = -1;
  int quads = 0;
  int nbrFaces = 0, nodesPerFace = 0;
  int **nodes = nullptr, **links = nullptr; // reordered in place by the grouping
  QMap<int, LumDrawObject *> *map = nullptr;
  int drawType = 0;
  const char *groupMsg = nullptr, *totalMsg = nullptr;
  bool flatWhenLinear = false; // degree-1 triangles in the flat-face form
  bool saveLevels = false;
  const double *box = nullptr;
};
