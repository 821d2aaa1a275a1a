// Helpers shared by the octree's construction and its queries.
#pragma once

#include "lummsh/editing/octree.h"

// The coordinates of vertex idx, read in place from the caller's array.
const double *LocVertexCoordinates(const LocItemSource *source, int idx);
// Wires the edge, triangle, quadrilateral and tetrahedron of an item scratch to its four points.
void LocWireItemGeometry(LocItemGeometry *geo);
void LocRestoreGeometry(LocItemScratch *scratch, const LocItemGeometry &saved);
// 1 when the item loaded in the scratch meets the box: a vertex in the closed box, any other kind through
// the box's cube (rewritten here) with the source's tolerance.
bool LocItemMeetsBox(const LocItemSource *source, LocItemScratch *scratch, LocCube *cube, int kind,
                     const double m[3], const double M[3]);

// The children (bit c for child c) whose closed boxes hold the point: the test of LocItemMeetsBox for a
// vertex, done once per axis instead of once per child.
inline int LocChildrenHolding(const double p[3], const double m[3], const double M[3]) {
  bool lower[3], upper[3];
  for (int a = 0; a < 3; a++) {
    double mid = m[a] * 0.5 + M[a] * 0.5;
    lower[a] = p[a] >= m[a] && p[a] <= mid;
    upper[a] = p[a] >= mid && p[a] <= M[a];
  }
  int mask = 0;
  for (int c = 0; c < 8; c++)
    if ((c & 1 ? upper[0] : lower[0]) && (c & 2 ? upper[1] : lower[1]) && (c & 4 ? upper[2] : lower[2]))
      mask |= 1 << c;
  return mask;
}

// LocBoxDistance2 from p to each child box: per axis the squared distances to the lower and upper halves,
// summed in axis order as LocBoxDistance2 does.
inline void LocChildDistances2(const double p[3], const double m[3], const double M[3], double out[8]) {
  double part[3][2];
  for (int a = 0; a < 3; a++) {
    double mid = m[a] * 0.5 + M[a] * 0.5;
    const double lo[2] = {m[a], mid}, hi[2] = {mid, M[a]};
    for (int h = 0; h < 2; h++) {
      double c = p[a] < lo[h] ? lo[h] : p[a] > hi[h] ? hi[h] : p[a];
      part[a][h] = (p[a] - c) * (p[a] - c);
    }
  }
  for (int c = 0; c < 8; c++) {
    double sum = 0;
    for (int a = 0; a < 3; a++) sum += part[a][(c >> a) & 1];
    out[c] = sum;
  }
}

// Calls visit(child, child box minimum, child box maximum) for the eight children of a subdivided cell.
template <typename Visit>
void LocForEachChild(const LocCell *cell, const double m[3], const double M[3], Visit visit) {
  for (int c = 0; c < 8; c++) {
    double cm[3], cM[3];
    LocGetChildBox(c, m, M, cm, cM);
    visit(static_cast<const LocCell *>(cell->ref) + c, cm, cM);
  }
}
