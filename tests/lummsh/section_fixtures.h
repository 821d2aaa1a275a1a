// Meshes built in memory for the cut, section and capping tests.
#pragma once

#include "lummsh.h"

#include <string>
#include <vector>

namespace lumtest {

// A 3-D LumObject filled through its arrays (malloc'd, 1-based, owned by the object).
struct TestMesh {
  LumObject *object = nullptr;
  TestMesh();
  ~TestMesh();
  TestMesh(const TestMesh &) = delete;
  TestMesh &operator=(const TestMesh &) = delete;

  // Vertices 1..n from packed x, y, z triples (references 0).
  void setVertices(const std::vector<double> &xyz);
  // Elements 1..n of a type from packed node lists; references default to 1, 2, 3, ...
  void setElements(EntTyp typ, const std::vector<int> &nodes, const std::vector<int> &refs = {});
  // Appends a vertex field: nbrVer entities of `components` reals each, packed from vertex 1.
  void addVertexField(FieldTyp fieldTyp, const std::vector<double> &values, int nbrEnt = -1);
};

// The unit cube's corners in hexahedron order.
std::vector<double> unitCube();
// Signed volume of the tetrahedron (a, b, c, d): ((b - a) x (c - a)) . (d - a) / 6.
double tetVolume(const double *a, const double *b, const double *c, const double *d);

} // namespace lumtest
