/*
 * Finds where a Bézier curve crosses a plane by halving its control polygon again and again.
 * IntersectBezierEdgePlane splits the current net with halve, counts the sign changes of each
 * half's plane values with signChanges, and keeps the half that alone changes sign. It estimates
 * the crossing on the last sign-changing leg of that half and narrows the parameter record towards
 * it. lum_EvaluateInterEdge reorders an edge's nodes from the system's edge order into lattice
 * order, runs that search over the whole interval, and turns the record into a point and a curve
 * parameter.
 */
#include "lummsh/sections/curve_plane_crossing.h"

#include "lummsh/core/core.h"
#include "lummsh/sections/cut_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Halving stops once the polygon's crossing lies within this fraction of the first net's
// bounding-box diagonal from the middle point of the current piece.
constexpr double relativeTolerance = 1e-6; // of the first control polygon's size
constexpr int maxSteps = 64;

struct Point {
  double x[3];
};

// The diagonal of the bounding box of the points; not finite when a coordinate is not.
double sizeOf(const std::vector<Point> &points) {
  // x - x is NaN for an infinite or NaN x, so the returned size is then not finite.
  for (const Point &p : points)
    for (double x : p.x)
      if (!std::isfinite(x)) return x - x;
  double lo[3], hi[3];
  for (int i = 0; i < 3; i++) lo[i] = hi[i] = points[0].x[i];
  for (const Point &p : points)
    for (int i = 0; i < 3; i++) {
      lo[i] = std::min(lo[i], p.x[i]);
      hi[i] = std::max(hi[i], p.x[i]);
    }
  return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                   (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// de Casteljau at the middle: left = P0 .. C(1/2), right = C(1/2) .. Pn.
void halve(const std::vector<Point> &net, std::vector<Point> &left, std::vector<Point> &right) {
  const size_t n = net.size() - 1;
  std::vector<Point> level(net);
  left.resize(n + 1);
  right.resize(n + 1);
  left[0] = level[0];
  right[n] = level[n];
  // After round r, level[0] and level[n - r] are the r-th control points of the left and right
  // halves; for n = 2 the last round gives C(1/2) as both left[2] and right[0].
  for (size_t r = 1; r <= n; r++) {
    for (size_t i = 0; i + r <= n; i++)
      for (int c = 0; c < 3; c++) level[i].x[c] = 0.5 * level[i].x[c] + 0.5 * level[i + 1].x[c];
    left[r] = level[0];
    right[n - r] = level[n - r];
  }
}

double planeValue(const double *plane, const Point &p) {
  return plane[0] * p.x[0] + plane[1] * p.x[1] + plane[2] * p.x[2] + plane[3];
}

int signChanges(const std::vector<Point> &net, const double *plane, std::vector<double> &values) {
  values.resize(net.size());
  int changes = 0;
  for (size_t i = 0; i < net.size(); i++) {
    values[i] = planeValue(plane, net[i]);
    if (i > 0 && (values[i] >= 0.0) != (values[i - 1] >= 0.0)) changes++;
  }
  return changes;
}

} // namespace

int IntersectBezierEdgePlane(const double *ctrl, int n, const double plane[4], int *count, double **point,
                             double param[3]) {
  if (n <= 0) {
    *count = 0;
    return 0;
  }
  std::vector<Point> net(static_cast<size_t>(n) + 1), left, right;
  for (int i = 0; i <= n; i++)
    for (int c = 0; c < 3; c++) net[i].x[c] = ctrl[3 * i + c];
  const double size = sizeOf(net);
  if (!std::isfinite(size)) { // a control point that is not a finite number crosses nothing
    *count = 0;
    return 0;
  }
  const double normal = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
  // Squared, so it can be compared with a squared distance: a size of 2 gives (2e-6)^2 = 4e-12.
  const double stop = (relativeTolerance * size) * (relativeTolerance * size);
  // A leg whose level difference is below this counts as flat; the floor keeps the threshold
  // positive when the size or the normal is zero.
  const double flatLeg = 1e-10 * std::max(normal * size, 1e-300);
  double *X = nullptr;
  std::vector<double> el, er;
  for (int step = 0; step < maxSteps; step++) {
    halve(net, left, right);
    const int nl = signChanges(left, plane, el), nr = signChanges(right, plane, er);
    const bool useLeft = nl >= 1 && nr == 0;
    // When neither half or both halves change sign, step 0 reports no crossing (count 0) or two
    // crossings (return 2); at a later step the previous choice stands.
    if (!useLeft && !(nl == 0 && nr >= 1)) {
      if (step > 0) break; // a deeper step that chooses nothing changes nothing
      if (nl == 0) {
        *count = 0;
        return 0;
      }
      return 2;
    }
    const std::vector<Point> &Q = useLeft ? left : right;
    const std::vector<double> &e = useLeft ? el : er;
    if (!X) X = lum_NewRawArray<double>(3);
    if (!X) {
      *count = 0;
      return 0;
    }
    bool flat = false;
    for (int j = 0; j < n; j++) {
      // Each sign-changing leg overwrites X and param[2], so the last such leg gives the result.
      if ((e[j] >= 0.0) == (e[j + 1] >= 0.0)) continue;
      double t = 1.0;
      if (std::fabs(e[j + 1] - e[j]) > flatLeg) {
        t = std::fabs(e[j] / (e[j + 1] - e[j]));
      } else {
        lum_Printf(useLeft
                       ? "lum_EvaluateInterEdge : fabs(dl[i] / (dl[i + 1] - dl[i])) almost equal to zero \n"
                       : "lum_EvaluateInterEdge : fabs(dr[i] / (dr[i + 1] - dr[i])) almost equal to zero \n");
        flat = true;
      }
      for (int c = 0; c < 3; c++) X[c] = Q[j].x[c] + t * (Q[j + 1].x[c] - Q[j].x[c]);
      param[2] = (j + t) / n;
    }
    if (step == 0) *count = useLeft ? nl : nr;
    const double middle = 0.5 * (param[0] + param[1]);
    if (useLeft)
      param[1] = middle;
    else
      param[0] = middle;
    // The last control point of the left half is the curve point at the middle of the current
    // piece.
    const Point &C = left[n];
    const double dx = X[0] - C.x[0], dy = X[1] - C.x[1], dz = X[2] - C.x[2];
    if (flat || dx * dx + dy * dy + dz * dz <= stop) break; // a flat leg gains nothing from more halving
    net = Q;
  }
  *point = X;
  return 0;
}

int lum_EvaluateInterEdge(LumObject *object, const double plane[4], int d, const double *nodes, int *count,
                          double point[3], double *param, LumStatus *status) {
  if (!object) {
    lum_SetStatus(status, "%s", lumNullObjectLine);
    return LUM_FAILURE;
  }
  if (!status) return LUM_FAILURE;
  if (d < 1 || d > LUM_MAX_DEGREE) {
    lum_Printf(" ERROR : in lum_EvaluateInterEdge case %d not considered \n", d);
    lum_SetStatus(status, " lum_EvaluateInterEdge: degree %d not considered\n", d);
    return LUM_FAILURE;
  }
  std::vector<double> lattice(3 * (static_cast<size_t>(d) + 1));
  for (int k = 0; k <= d; k++) {
    // Edge order (end 0, end 1, inner nodes) becomes lattice order: for d = 2, k = 0, 1, 2 take
    // nodes 0, 2, 1.
    int node = k == 0 ? 0 : k == d ? 1 : k + 1;
    for (int c = 0; c < 3; c++) lattice[3 * k + c] = nodes[3 * node + c];
  }
  double record[3] = {0.0, 1.0, 0.0};
  double *X = nullptr;
  *count = 0;
  int rc = IntersectBezierEdgePlane(lattice.data(), d, plane, count, &X, record);
  if (*count >= 1 && X) {
    for (int c = 0; c < 3; c++) point[c] = X[c];
    *param = record[0] + (record[1] - record[0]) * record[2];
  }
  free(X);
  return rc;
}
