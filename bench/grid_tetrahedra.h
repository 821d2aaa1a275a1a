// Tetrahedra of a grid of cubes for the benchmarks: six per cube around its diagonal from corner 0 to
// corner 6 (corners numbered as a hexahedron: 0 1 2 3 below, 4 5 6 7 above), cube by cube with x fastest,
// then y, then z.
#pragma once

// Calls visit(nodes) with the four vertex numbers of each of the first `count` tetrahedra of an n^3 grid of
// cubes, vertex(i, j, k) numbering the grid point (i, j, k).
template <typename Vertex, typename Visit>
void forEachGridTetrahedron(int n, int count, Vertex vertex, Visit visit) {
  static const int cubeSplit[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                      {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  int t = 0;
  for (int k = 0; k < n && t < count; k++)
    for (int j = 0; j < n && t < count; j++)
      for (int i = 0; i < n && t < count; i++) {
        const int corner[8] = {vertex(i, j, k),
                               vertex(i + 1, j, k),
                               vertex(i + 1, j + 1, k),
                               vertex(i, j + 1, k),
                               vertex(i, j, k + 1),
                               vertex(i + 1, j, k + 1),
                               vertex(i + 1, j + 1, k + 1),
                               vertex(i, j + 1, k + 1)};
        for (int s = 0; s < 6 && t < count; s++, t++) {
          const int nodes[4] = {corner[cubeSplit[s][0]], corner[cubeSplit[s][1]], corner[cubeSplit[s][2]],
                                corner[cubeSplit[s][3]]};
          visit(nodes);
        }
      }
}
