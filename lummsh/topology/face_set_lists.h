// Growing face sets, internal to the face-set, reconstruction and link code.
//
// Faces are gathered in std::vector and handed to the caller once, as malloc'd arrays. A face goes to the
// triangles or the quadrilaterals by its node count (3, 6, 10, 15 or 4, 9, 16, 25).
#pragma once

#include "lummsh/topology/face_sets.h"

#include <vector>

namespace lum_faces {

// 0 for a triangle's node count, 1 for a quadrilateral's, -1 for any other.
inline int faceKindOfSize(int n) {
  switch (n) {
  case 3:
  case 6:
  case 10:
  case 15:
    return 0;
  case 4:
  case 9:
  case 16:
  case 25:
    return 1;
  default:
    return -1;
  }
}

// The faces of one kind: their node lists and FacesLink triples.
struct FaceList {
  int count = 0;
  std::vector<int> nodes, links;

  void add(const int *faceNodes, int n, int typ, int idx, int fac) {
    nodes.insert(nodes.end(), faceNodes, faceNodes + n);
    links.insert(links.end(), {typ, idx, fac});
    count++;
  }
  int nodesPerFace() const { return count ? static_cast<int>(nodes.size() / count) : 0; }
};

struct FaceSet {
  FaceList tri, qua;

  // Adds a face to the list of its kind; a face of another node count is dropped.
  void add(const int *faceNodes, int n, int typ, int idx, int fac) {
    int kind = faceKindOfSize(n);
    if (kind == 0) tri.add(faceNodes, n, typ, idx, fac);
    if (kind == 1) qua.add(faceNodes, n, typ, idx, fac);
  }
};

// Prints the line of a link array whose length is not three times its face count.
void checkLinks(const FaceList &list, bool triangles);

// Hands a face set out as lum_GetFacesOfEntities does: counts, new arrays (null when empty) and node
// counts (0 when empty); prints the link check. False, nothing handed out, when memory runs out.
bool handOut(const FaceSet &set, int *nbrTri, int **triNodes, int **triLinks, int *nodesPerTri, int *nbrQua,
             int **quaNodes, int **quaLinks, int *nodesPerQua);

} // namespace lum_faces
