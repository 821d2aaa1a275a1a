// Small meshes and helpers of the mesh-editing tests.
#pragma once

#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace edits {

// Runs `body` and returns what it printed on standard output.
template <typename Body> std::string printed(Body body) {
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}

// A mesh of dimension `dim` with vertices (x, y, z triples, references 0).
struct Mesh : fixtures::Mesh {
  explicit Mesh(int dim = 2) { object->dim = dim; }
  void points(const std::vector<double> &xyz) { vertices(xyz, std::vector<int>(xyz.size() / 3, 0)); }
  std::vector<int> nodes(const LumEntityArrays &a, int k) const {
    return a.nod ? std::vector<int>(a.nod + k, a.nod + k * (a.nbr + 1)) : std::vector<int>{};
  }
  std::vector<int> refs(const LumEntityArrays &a) const {
    return a.ref ? std::vector<int>(a.ref + 1, a.ref + a.nbr + 1) : std::vector<int>{};
  }
};

// The unit square (0,0) (1,0) (1,1) (0,1) and its centre (0.5,0.5), vertices 1 to 5.
inline std::vector<double> squareWithCentre() {
  return {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 0};
}

} // namespace edits
