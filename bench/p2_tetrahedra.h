// Meshes of P2 tetrahedra for the benchmarks, mostly straight (curved in the top tenth) or curved everywhere.
#pragma once

#include "grid_tetrahedra.h"
#include "lummsh/core/core.h"

#include <cmath>
#include <vector>

// P2 tetrahedra of an n^3 grid of cubes: the nodes are the points of the doubled lattice (2n+1)^3, so that an
// edge's node is the lattice point between its ends. Edge nodes move off the straight position in the cubes
// of the top tenth of the grid (`everywhere`: in all cubes), which curves the elements that hold them.
struct P2Mesh {
  std::vector<double> crd;
  std::vector<int> nodes;
  int count = 0;
};

inline P2Mesh p2Tetrahedra(int count, bool everywhere) {
  const int n = static_cast<int>(std::ceil(std::cbrt(count / 6.0))), m = 2 * n + 1;
  P2Mesh mesh;
  mesh.count = count;
  auto index = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
  mesh.crd.assign(3 * (static_cast<size_t>(m) * m * m + 1), 0.0);
  for (int k = 0; k < m; k++)
    for (int j = 0; j < m; j++)
      for (int i = 0; i < m; i++) {
        double *p = &mesh.crd[3 * static_cast<size_t>(index(i, j, k))];
        p[0] = 0.5 * i / n;
        p[1] = 0.5 * j / n;
        p[2] = 0.5 * k / n;
        const bool edgeNode = i % 2 || j % 2 || k % 2;
        if (edgeNode && (everywhere || p[2] > 0.9)) {
          p[0] += 0.05 / n * std::sin(7 * p[1] + 3 * p[2]);
          p[1] += 0.05 / n * std::cos(5 * p[0] + 2 * p[2]);
          p[2] += 0.05 / n * std::sin(4 * p[0] + 6 * p[1]);
        }
      }
  const int *order = DefaultNodeOrdering(LUM_TET, 2);
  const int P = lum_ShapeNodeCount(LUM_TET, 2);
  mesh.nodes.assign(static_cast<size_t>(P), 0);
  forEachGridTetrahedron(
      n, count, [m](int i, int j, int k) { return 2 * i + m * (2 * j + m * 2 * k); },
      [&](const int *vertices) {
        // Lattice offsets of the four vertices; a node is the lattice mean of its corners.
        int at[4][3];
        for (int c = 0; c < 4; c++) {
          const int v = vertices[c];
          at[c][0] = v % m;
          at[c][1] = v / m % m;
          at[c][2] = v / m / m;
        }
        for (int k = 0; k < P; k++) {
          int q[3] = {0, 0, 0};
          for (int c = 0; c < 4; c++)
            for (int a = 0; a < 3; a++) q[a] += order[4 * k + c] * at[c][a];
          mesh.nodes.push_back(index(q[0] / 2, q[1] / 2, q[2] / 2));
        }
      });
  return mesh;
}
