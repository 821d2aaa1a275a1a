// The hexagon fan of the planar edit tests.
#pragma once

#include "edits_fixtures.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace edits {

// A hexagon fan: outer vertices 1..6 counter-clockwise at angles 0, 60, ..., centre 7 at (cx, cy);
// triangles i = (7, i, i + 1), references 1 1 1 2 2 2; corners 1 and 4; feature edges 1-7 and 7-4
// (reference 5) between the two patches.
struct Fan : Mesh {
  explicit Fan(double cx = 0, double cy = 0) {
    std::vector<double> xyz;
    for (int i = 0; i < 6; i++) xyz.insert(xyz.end(), {std::cos(i * M_PI / 3), std::sin(i * M_PI / 3), 0});
    xyz.insert(xyz.end(), {cx, cy, 0});
    points(xyz);
    elements(LUM_TYP_TRI, {7, 1, 2, 7, 2, 3, 7, 3, 4, 7, 4, 5, 7, 5, 6, 7, 6, 1}, {1, 1, 1, 2, 2, 2});
    elements(LUM_TYP_COR, {1, 4}, {0, 0});
    elements(LUM_TYP_EDG, {1, 7, 7, 4}, {5, 5});
  }
  std::vector<int> triangles() const { return nodes(object->Tri, 3); }
  std::vector<double> coordinates() const {
    return std::vector<double>(object->crdVer + 3, object->crdVer + 3 * (object->Ver.nbr + 1));
  }
  // Everything an edit may change.
  std::tuple<std::vector<int>, std::vector<int>, std::vector<int>, std::vector<int>, std::vector<double>>
  state() const {
    return {triangles(), refs(object->Tri), nodes(object->Edg, 2), refs(object->Edg), coordinates()};
  }
};

} // namespace edits
