// The line sets built from a box: its twelve edges, and the outline of a plane cutting it.
#include "render/geometry_pack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// Corners as (x, y, z) picks of min (0) or max (1).
const int kCorners[8][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                            {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
// Each pair joins two corners of kCorners that differ in one coordinate; the edge's position here
// is its index in cutNumber.
const int kEdges[12][2] = {{0, 1}, {0, 2}, {0, 3}, {2, 5}, {2, 6}, {1, 4},
                           {3, 4}, {3, 6}, {1, 5}, {6, 7}, {5, 7}, {4, 7}};
// The edges of the faces z = zmax, x = xmax, y = ymax, x = xmin, z = zmin, y = ymin.
const int kFaceEdges[6][4] = {{1, 2, 4, 7},  {0, 1, 3, 8},   {0, 5, 6, 2},
                              {6, 7, 9, 11}, {5, 8, 10, 11}, {3, 4, 9, 10}};

// Each axis takes its minimum or maximum from the pick table; corner 5, picks (1, 0, 0), is (xmax,
// ymin, zmin).
void corner(const double box[6], int k, double p[3]) {
  for (int c = 0; c < 3; c++) p[c] = box[2 * c + kCorners[k][c]];
}

// Shifts by the frame's first three values, scales by its fourth, then narrows to float.
void toFrame(const double frame[4], const double p[3], float *out) {
  for (int c = 0; c < 3; c++) out[c] = static_cast<float>((p[c] - frame[c]) * frame[3]);
}

// At least one slot of each array is allocated, so a count of zero still gives a record with the
// counts set; a partial failure frees what was made.
LumPackedElements *newLines(int nbrVertices, int nbrSegments) {
  auto *packed = static_cast<LumPackedElements *>(calloc(1, sizeof(LumPackedElements)));
  if (!packed) return nullptr;
  packed->xyz = static_cast<float *>(malloc(sizeof(float) * 3 * (nbrVertices > 0 ? nbrVertices : 1)));
  packed->elementNodes = static_cast<int *>(malloc(sizeof(int) * 2 * (nbrSegments > 0 ? nbrSegments : 1)));
  if (!packed->xyz || !packed->elementNodes) {
    LumFreePackedElements(packed);
    return nullptr;
  }
  packed->nbrVertices = nbrVertices;
  packed->nbrElements = nbrSegments;
  return packed;
}
} // namespace

LumPackedElements *LumBuildBoxLines(const double frame[4], const double box[6]) {
  LumPackedElements *packed = newLines(8, 12);
  if (!packed) return nullptr;
  for (int k = 0; k < 8; k++) {
    double p[3];
    corner(box, k, p);
    toFrame(frame, p, packed->xyz + 3 * k);
  }
  for (int e = 0; e < 12; e++) {
    packed->elementNodes[2 * e] = kEdges[e][0];
    packed->elementNodes[2 * e + 1] = kEdges[e][1];
  }
  return packed;
}

LumPackedElements *LumBuildCutPlaneLines(const double frame[4], const double box[6], const float plane[4]) {
  int cutNumber[12];
  std::vector<double> points;
  for (int e = 0; e < 12; e++) {
    cutNumber[e] = -1;
    double p[3], q[3];
    corner(box, kEdges[e][0], p);
    corner(box, kEdges[e][1], q);
    // Edge direction against the plane normal; within 1e-6 of zero the edge is taken as parallel
    // and gets no cut.
    const float den = static_cast<float>((q[0] - p[0]) * plane[0]) +
                      static_cast<float>((q[1] - p[1]) * plane[1]) +
                      static_cast<float>((q[2] - p[2]) * plane[2]);
    if (std::fabs(den) <= 1e-6) continue;
    // Parameter along p to q where n·x + plane[3] = 0; only 0..1 lies on the edge, so a plane
    // through a corner cuts every non-parallel edge meeting there.
    const double t = (-plane[3] - (plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2])) / den;
    if (t < 0.0 || t > 1.0) continue;
    cutNumber[e] = static_cast<int>(points.size() / 3);
    for (int c = 0; c < 3; c++) points.push_back(p[c] + t * (q[c] - p[c]));
  }
  // Each face lists its cut edges in turn, and consecutive ends pair into one segment of the
  // outline across that face.
  std::vector<int> ends;
  for (const auto &face : kFaceEdges)
    for (int e : face)
      if (cutNumber[e] >= 0) ends.push_back(cutNumber[e]);

  // Every box edge bounds two faces, so the k cut edges give 2k segment ends.
  const int k = static_cast<int>(points.size() / 3);
  // A plane z = c strictly inside the box cuts the four vertical edges, and the four side faces
  // each give one segment: four points, four segments.
  LumPackedElements *packed = newLines(k, k);
  if (!packed) return nullptr;
  for (int i = 0; i < k; i++) toFrame(frame, &points[3 * i], packed->xyz + 3 * i);
  std::copy(ends.begin(), ends.end(), packed->elementNodes);
  return packed;
}
