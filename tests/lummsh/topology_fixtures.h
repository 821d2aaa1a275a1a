// Small meshes and owned outputs for the face-set, surface and link tests.
#pragma once

#include "mesh_fixtures.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace topology {

// Vertices 1..5 at the unit tetrahedron's corners and (1, 1, 1); tetrahedra (1 2 3 4) and (2 3 4 5), both
// positively oriented, sharing the face of vertices 2, 3, 4 (face 0 of the first, face 3 of the second).
inline void twoTetrahedra(fixtures::Mesh &mesh, const std::vector<int> &refs) {
  mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0});
  mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 2, 3, 4, 5}, refs);
}

// One element of a kind whose node j is vertex j (vertices at arbitrary distinct places).
inline void singleElement(fixtures::Mesh &mesh, EntTyp typ, int ref) {
  int n = lum_KindOfTyp(typ)->nodes;
  std::vector<double> xyz;
  std::vector<int> nodes;
  for (int j = 1; j <= n; j++) {
    xyz.insert(xyz.end(), {double(j), double(j * j % 7), double(j % 3)});
    nodes.push_back(j);
  }
  mesh.vertices(xyz, std::vector<int>(n, 0));
  mesh.elements(typ, nodes, {ref});
}

// The outputs of one face-set call, freed with the record.
struct FaceSetOut {
  int nbrTri = -1, nbrQua = -1, nodesPerTri = -1, nodesPerQua = -1;
  int *triNodes = nullptr, *triLinks = nullptr, *quaNodes = nullptr, *quaLinks = nullptr;
  FaceSetOut() = default;
  FaceSetOut(const FaceSetOut &) = delete;
  ~FaceSetOut() {
    for (int *a : {triNodes, triLinks, quaNodes, quaLinks}) free(a);
  }
  int faces(fixtures::Mesh &mesh, EntTyp typ, int n, const int *list, LumStatus *status) {
    return lum_GetFacesOfEntities(mesh.object, typ, n, list, &nbrTri, &triNodes, &triLinks, &nodesPerTri,
                                  &nbrQua, &quaNodes, &quaLinks, &nodesPerQua, status);
  }
  int skin(fixtures::Mesh &mesh, EntTyp typ, int n, const int *list, LumStatus *status) {
    return lum_GetSkinFacesOfEntities(mesh.object, typ, n, list, &nbrTri, &triNodes, &triLinks, &nodesPerTri,
                                      &nbrQua, &quaNodes, &quaLinks, &nodesPerQua, status);
  }
  std::string links(bool triangles) const {
    return triangles ? fixtures::join(triLinks, 3 * nbrTri) : fixtures::join(quaLinks, 3 * nbrQua);
  }
};

} // namespace topology
