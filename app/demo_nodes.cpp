/*
 * Samples cos(pi r) at the Lagrange nodes of a triangle or quadrilateral. demoNodes counts the
 * nodes and asks demoNodePosition for each node's point, which it derives from the default
 * ordering's integer lattice. It then measures r in the x-y plane from the first corner.
 */
#include "app/demo_nodes.h"

#include "lummsh/core/core.h"

#include <cmath>

namespace {
int nodeCount(int nbrCorners, int d) {
  // A triangle has (d+1)(d+2)/2 nodes and a quadrilateral (d+1)^2: 10 and 16 for d = 3.
  return nbrCorners == 3 ? (d + 1) * (d + 2) / 2 : (d + 1) * (d + 1);
}
} // namespace

void demoNodePosition(const double *corners, int nbrCorners, int degree, int node, double point[3]) {
  const int shape = nbrCorners == 3 ? LUM_TRI : LUM_QUA;
  // Row `node` of the default ordering's integer lattice, with lum_LatticeDim entries per node.
  const int *lattice = DefaultNodeOrdering(shape, degree) + node * lum_LatticeDim(shape);
  double weight[4];
  if (nbrCorners == 3) {
    // The triangle's three lattice entries, divided by the degree, weight the three corners.
    for (int c = 0; c < 3; c++) weight[c] = static_cast<double>(lattice[c]) / degree;
  } else {
    const double u = static_cast<double>(lattice[0]) / degree, v = static_cast<double>(lattice[1]) / degree;
    weight[0] = (1 - u) * (1 - v);
    weight[1] = u * (1 - v);
    weight[2] = u * v;
    weight[3] = (1 - u) * v;
  }
  for (int k = 0; k < 3; k++) {
    point[k] = 0;
    for (int c = 0; c < nbrCorners; c++) point[k] += weight[c] * corners[3 * c + k];
  }
}

std::vector<double> demoNodes(const double *corners, int nbrCorners, int degree) {
  if ((nbrCorners != 3 && nbrCorners != 4) || degree < 1 || degree > 10 || !corners) return {};
  const int n = nodeCount(nbrCorners, degree);
  std::vector<double> values(n);
  for (int i = 0; i < n; i++) {
    double p[3];
    demoNodePosition(corners, nbrCorners, degree, i, p);
    const double r =
        std::sqrt((p[0] - corners[0]) * (p[0] - corners[0]) + (p[1] - corners[1]) * (p[1] - corners[1]));
    // At the first corner r = 0 and the value is 1; one unit away it is -1.
    values[i] = std::cos(3.141592653589793 * r);
  }
  return values;
}
