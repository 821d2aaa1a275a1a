// The interactive cut plane a x + b y + c z + d = 0, kept as four floats in the trackball, and the plane
// centre made from the plane's section of the scene box. Storing the plane neither cuts nor renders: the
// callers do.
#include "viewer/mesh_viewer.h"

#include <cmath>

namespace {
// Box corners as (x, y, z) picks of min (0) or max (1), and the twelve edges between them, in the order
// they are visited.
const int kCorners[8][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                            {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
const int kEdges[12][2] = {{0, 1}, {0, 2}, {0, 3}, {2, 5}, {2, 6}, {1, 4},
                           {3, 4}, {3, 6}, {1, 5}, {6, 7}, {5, 7}, {4, 7}};
} // namespace

void LumMeshViewer::planeBoxCenter(const double box[6], const double plane[4], double centre[3]) {
  double corner[8][3];
  for (int i = 0; i < 8; i++)
    for (int c = 0; c < 3; c++) corner[i][c] = box[2 * c + kCorners[i][c]];
  const double a = plane[0], b = plane[1], c = plane[2], d = plane[3];
  double sum[3] = {0, 0, 0};
  int counted = 0;
  for (const auto &edge : kEdges) {
    const double *pi = corner[edge[0]], *pj = corner[edge[1]];
    const float denominator =
        static_cast<float>(a * (pj[0] - pi[0]) + b * (pj[1] - pi[1]) + c * (pj[2] - pi[2]));
    // An edge parallel to the plane does not count.
    if (std::fabs(static_cast<double>(denominator)) <= 1e-12) continue;
    const float t = static_cast<float>((-d - (a * pi[0] + b * pi[1] + c * pi[2])) / denominator);
    if (t < 0 || t > 1) continue;
    for (int k = 0; k < 3; k++) sum[k] += pi[k] + static_cast<double>(t) * (pj[k] - pi[k]);
    counted++;
  }
  for (int k = 0; k < 3; k++) centre[k] = counted > 0 ? sum[k] / counted : 0.0;
}

void LumMeshViewer::setCutPlane(const double *p, const double *n) {
  const double d = -(p[0] * n[0] + p[1] * n[1] + p[2] * n[2]);
  setCutPlaneEquation(n[0], n[1], n[2], d);
}

void LumMeshViewer::setCutPlaneEquation(double a, double b, double c, double d) {
  trackball.setPlaneEquation(
      QVector4D(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d)));
}

void LumMeshViewer::updateCutPlaneObject(double a, double b, double c, double d) {
  const double plane[4] = {a, b, c, d};
  double centre[3];
  planeBoxCenter(boundingBox, plane, centre);
  setPlaneCenter(centre);
  trackball.setPlaneEquation(
      QVector4D(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d)));
}
