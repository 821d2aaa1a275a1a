/*
 * Checks the splits of Bézier curve, quadrilateral and triangle nets, and the range bounds built
 * on them. Local helpers evaluate a net as its Bernstein sum in lattice order, with triangles
 * indexed through posTri. This lets each sub-net a split writes be compared with its parent at the
 * mapped parameter. A split writes its sub-nets one after another, each the size of the parent
 * net, into an array the test releases with free. The bound tests check that a range passed in is
 * only widened, and that with enough depth it approaches the sampled true range from inside.
 * Refused inputs print a message and leave the output pointer or range as it was.
 */
#include "bezier_test_support.h"
#include "lummsh/bezier/bezier_subdivision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Node count of a degree-d triangle net, (d + 1)(d + 2) / 2: 6 at degree 2 and 66 at degree 10.
size_t triangleSize(int d) {
  return static_cast<size_t>(d + 1) * (d + 2) / 2;
}

// Values of nets in lattice position order.
double edgeAt(const float *net, int d, double t) {
  // Sum of net[a] times the degree-d Bernstein polynomial a at t.
  double sum = 0;
  for (int a = 0; a <= d; a++) sum += net[a] * beztest::bernstein<double>(d, a, t);
  return sum;
}

// Tensor product: net index a * (d + 1) + b pairs Bernstein term a in u with term b in v. At d =
// 2, net[5] is a = 1, b = 2.
double quadAt(const float *net, int d, double u, double v) {
  double sum = 0;
  for (int a = 0; a <= d; a++)
    for (int b = 0; b <= d; b++)
      sum += net[a * (d + 1) + b] * beztest::bernstein<double>(d, a, u) * beztest::bernstein<double>(d, b, v);
  return sum;
}

// Visits each (i, j, d - i - j) with i + j ≤ d, and weights the net value at posTri by the
// multinomial term of the barycentric weights lambda.
double triangleAt(const float *net, int d, const double *lambda) {
  double sum = 0;
  for (int i = 0; i <= d; i++)
    for (int j = 0; i + j <= d; j++) {
      const int n[3] = {i, j, d - i - j};
      sum += net[posTri(d, i, j, d - i - j)] * beztest::simplex<double>(n, lambda, 3);
    }
  return sum;
}

// A point given as barycentric weights of the parent triangle.
struct Point {
  double x[3];
};

// Returns b0 p + b1 q + b2 r. This maps a barycentric point of a sub-triangle with corners p, q, r
// to the parent's weights.
Point mix(const Point &p, const Point &q, const Point &r, const double *b) {
  Point m;
  for (int c = 0; c < 3; c++) m.x[c] = b[0] * p.x[c] + b[1] * q.x[c] + b[2] * r.x[c];
  return m;
}

// Range of a field sampled on a fine grid of its element: n + 1 points along the first parameter, and along
// the second m + 1 (a square) or n - i + 1 (a triangle).
BezierRange sampled(int n, int m, const std::function<double(double, double)> &f, bool triangle) {
  // Starting at ±1e30 lets the first sample set both ends. The second parameter is also divided by
  // n, so the square grid spans the unit square only when m equals n. In the triangle, i/n + j/n
  // never exceeds 1.
  BezierRange r{1e30f, -1e30f};
  for (int i = 0; i <= n; i++)
    for (int j = 0; j <= (triangle ? n - i : m); j++) {
      const float v = static_cast<float>(f(static_cast<double>(i) / n, static_cast<double>(j) / n));
      r.min = std::min(r.min, v);
      r.max = std::max(r.max, v);
    }
  return r;
}

// A sentinel address that is only compared: a call that must not write its output pointer leaves
// this value in place.
float *const untouched = reinterpret_cast<float *>(0x1234);

} // namespace

// Splitting the line from 1 to 3 at its middle gives the pieces 1→2 and 2→3. The split value ends
// the first net and starts the second.
TEST(BezierSubdivision, CurveSplitsGiveTheWorkedValues) {
  float *out = nullptr;
  const float line[2] = {1, 3};
  splitBezierCurve(line, &out, 1, 0.5f, 0.5f);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(std::vector<float>({1, 2, 2, 3}), std::vector<float>(out, out + 4));
  free(out);
  const float cubic[4] = {1, 2, 4, 8};
  // With weights 0.6 and 0.4, each level mixes neighbours as 0.6 left + 0.4 right: 1.4, 2.8, 5.6,
  // then 1.96, 3.92, then 2.744, the point at t = 0.4 shared by both nets.
  splitBezierCurve(cubic, &out, 3, 0.6f, 0.4f);
  ASSERT_NE(nullptr, out);
  const float expected[8] = {1, 1.4f, 1.96f, 2.744f, 2.744f, 3.92f, 5.6f, 8};
  for (int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(expected[i], out[i]) << i;
  free(out);
}

// At degree 0 or below, each split writes nullptr over the sentinel and prints one "no
// subdivision" line.
TEST(BezierSubdivision, DegreeBelowOneGivesNoSubdivision) {
  const float net[4] = {1, 2, 3, 4};
  float *out = untouched;
  testing::internal::CaptureStdout();
  splitBezierCurve(net, &out, 0, 0.5f, 0.5f);
  EXPECT_EQ(nullptr, out);
  out = untouched;
  splitBezierQuad(net, &out, -1, 0.5f, 0.5f);
  EXPECT_EQ(nullptr, out);
  out = untouched;
  splitBezierTriangle(3, net, &out, 0, 0.3f, 0.3f, 0.4f);
  EXPECT_EQ(nullptr, out);
  out = untouched;
  splitBezierTriangle4(net, &out, 0, 0.3f, 0.3f, 0.4f);
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ("no subdivision\nno subdivision\nno subdivision\nno subdivision\n",
            testing::internal::GetCapturedStdout());
}

// A zero weight puts the point on the border and is refused, as is a request for 5 parts. Both
// print a message and leave the output pointer as it was.
TEST(BezierSubdivision, TriangleSplitRefusesBorderPointsAndOtherPartCounts) {
  const float net[6] = {1, 2, 3, 4, 5, 6};
  float *out = untouched;
  testing::internal::CaptureStdout();
  splitBezierTriangle(4, net, &out, 2, 0.5f, 0.5f, 0.0f);
  EXPECT_EQ(" unproper input arguments u, v, w for triangle subdivision",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(untouched, out);
  testing::internal::CaptureStdout();
  splitBezierTriangle(5, net, &out, 2, 0.3f, 0.3f, 0.4f);
  EXPECT_EQ(" subdvision in 5 of a HO triangle not implemented\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(untouched, out);
}

// For degrees 1 to 10, each sub-net evaluated at its own parameter must match the parent at the
// mapped parameter, within 2e-5 because the nets are float.
TEST(BezierSubdivision, EverySubNetEvaluatesLikeItsParent) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double tol = 2e-5;
  for (int d = 1; d <= 10; d++) {
    // Curve split at parameter b.
    const std::vector<float> edge = beztest::randomValues(rng, d + 1);
    // b lies in [0.2, 0.8]. The weights (1 - b, b) split at b, so the first net covers [0, b] and
    // the second, starting d + 1 floats later, covers [b, 1].
    const float b = 0.2f + 0.6f * static_cast<float>(unit(rng));
    float *out = nullptr;
    splitBezierCurve(edge.data(), &out, d, 1.0f - b, b);
    for (double t : {0.0, 0.3, 0.77, 1.0}) {
      EXPECT_NEAR(edgeAt(edge.data(), d, t * b), edgeAt(out, d, t), tol) << "curve, degree " << d;
      EXPECT_NEAR(edgeAt(edge.data(), d, b + t * (1 - b)), edgeAt(out + d + 1, d, t), tol)
          << "curve, degree " << d;
    }
    free(out);

    // Quadrants: the first piece along a covers [0, 1 - s], along b [0, 1 - r].
    const std::vector<float> quad = beztest::randomValues(rng, static_cast<size_t>(d + 1) * (d + 1));
    const float s = 0.3f, r = 0.6f;
    splitBezierQuad(quad.data(), &out, d, s, r);
    // q % 2 picks the piece along u and q / 2 the piece along v. Quadrant q starts at q * (d +
    // 1)^2.
    for (int q = 0; q < 4; q++)
      for (double x : {0.0, 0.4, 1.0})
        for (double y : {0.0, 0.65, 1.0}) {
          const double u = q % 2 == 0 ? x * (1 - s) : (1 - s) + x * s;
          const double v = q / 2 == 0 ? y * (1 - r) : (1 - r) + y * r;
          EXPECT_NEAR(quadAt(quad.data(), d, u, v), quadAt(out + q * quad.size(), d, x, y), tol)
              << "quadrant " << q << ", degree " << d;
        }
    free(out);

    // Triangles: each sub-net's point b is the parent's point b0 Q0 + b1 Q1 + b2 Q2.
    const std::vector<float> tri = beztest::randomValues(rng, triangleSize(d));
    // u in [0.2, 0.5] and v = 0.25 leave w between 0.25 and 0.55, so all three weights are
    // positive and the point is inside.
    const float u = 0.2f + 0.3f * static_cast<float>(unit(rng)), v = 0.25f, w = 1.0f - u - v;
    const Point V0{{1, 0, 0}}, V1{{0, 1, 0}}, V2{{0, 0, 1}}, P{{u, v, w}};
    // Each edge point is P seen from the opposite vertex: P01 keeps u and v rescaled to sum to 1.
    // For example, u = v = 0.25 gives (0.5, 0.5, 0).
    const Point P01{{u / (u + v), v / (u + v), 0}}, P12{{0, v / (v + w), w / (v + w)}},
        P20{{u / (u + w), 0, w / (u + w)}};
    // With three parts, net q has vertex q replaced by P. With four parts there are three corner
    // nets and a middle net whose corners run P12, P20, P01.
    const std::vector<Point> three[3] = {{P, V1, V2}, {V0, P, V2}, {V0, V1, P}};
    const std::vector<Point> four[4] = {{V0, P01, P20}, {P01, V1, P12}, {P20, P12, V2}, {P12, P20, P01}};
    for (int parts : {3, 4}) {
      out = nullptr;
      splitBezierTriangle(parts, tri.data(), &out, d, u, v, w);
      ASSERT_NE(nullptr, out);
      for (int q = 0; q < parts; q++) {
        const std::vector<Point> &Q = parts == 3 ? three[q] : four[q];
        // Each sub-net is checked at its three corners and at two inner points.
        for (const Point &sub : {V0, V1, V2, Point{{0.2, 0.3, 0.5}}, Point{{0.6, 0.1, 0.3}}}) {
          const Point at = mix(Q[0], Q[1], Q[2], sub.x);
          EXPECT_NEAR(triangleAt(tri.data(), d, at.x), triangleAt(out + q * triangleSize(d), d, sub.x), tol)
              << parts << " parts, net " << q << ", degree " << d;
        }
      }
      free(out);
    }
  }
}

// At u = v = w = 1/3 the edge points are the midpoints. Net 0 has corners V0, P01, P20 and net 3
// has P12, P20, P01, so the two share the edge P01–P20 in opposite directions.
TEST(BezierSubdivision, FourTrianglesAtThirdsShareTheirInnerEdges) {
  std::mt19937 rng(37);
  const int d = 4;
  const std::vector<float> tri = beztest::randomValues(rng, triangleSize(d));
  float *out = nullptr;
  splitBezierTriangle4(tri.data(), &out, d, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f);
  ASSERT_NE(nullptr, out);
  const float *net0 = out, *net3 = out + 3 * triangleSize(d);
  const double mid12[3] = {0, 0.5, 0.5}, mid01[3] = {0.5, 0.5, 0};
  EXPECT_NEAR(triangleAt(tri.data(), d, mid12), net3[posTri(d, d, 0, 0)],
              1e-6); // middle net, vertex 0 on P12
  // The second corner of net 0 is P01, the midpoint of V0 and V1.
  EXPECT_NEAR(triangleAt(tri.data(), d, mid01), net0[posTri(d, 0, d, 0)], 1e-6);
  // The edge P01 -> P20 of the corner net is the edge P20 -> P01 of the middle net, value for value.
  for (int a = 0; a <= d; a++) EXPECT_EQ(net0[posTri(d, 0, d - a, a)], net3[posTri(d, 0, a, d - a)]) << a;
  free(out);
}

// The degree-2 net {0, -1, 0} at t = 0.5 gives 0.25·0 + 0.5·(-1) + 0.25·0 = -0.5. Even at depth 0,
// the range starting at {0, 0} takes in that split value, while the maximum stays 0.
TEST(BezierBounds, EdgeBoundFindsTheSplitPoint) {
  const float net[3] = {0, -1, 0};
  BezierRange range{0, 0};
  boundBezierEdge(net, 2, 0.5f, 0.5f, &range, 0);
  EXPECT_EQ(-0.5f, range.min);
  EXPECT_EQ(0.0f, range.max);
}

// One net of (d + 1)^2 values is read as an edge, quadrilateral and triangle net in turn. The test
// expects [-1, 1] back unchanged after all four calls, and a range equal to a constant net's value
// must stay that single point.
TEST(BezierBounds, NetsInsideTheRangeLeaveIt) {
  std::mt19937 rng(41);
  for (int d = 1; d <= 6; d++) {
    const std::vector<float> net = beztest::randomValues(rng, static_cast<size_t>(d + 1) * (d + 1));
    BezierRange range{-1.0f, 1.0f};
    boundBezierEdge(net.data(), d, 0.5f, 0.5f, &range, 8);
    boundBezierQuad(net.data(), d, 0.5f, 0.5f, &range, 5);
    boundBezierTriangle(4, net.data(), d, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f, &range, 5);
    boundBezierTriangle(3, net.data(), d, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f, &range, 5);
    EXPECT_EQ(-1.0f, range.min);
    EXPECT_EQ(1.0f, range.max);
    const std::vector<float> constant(net.size(), 0.25f);
    BezierRange tight{0.25f, 0.25f};
    boundBezierQuad(constant.data(), d, 0.5f, 0.5f, &tight, 5);
    EXPECT_EQ(0.25f, tight.min);
    EXPECT_EQ(0.25f, tight.max);
  }
}

TEST(BezierBounds, RangesGrowTowardsTheTrueRangeFromInside) {
  std::mt19937 rng(43);
  for (int d = 2; d <= 10; d++) {
    // Surfaces go to depth 2d capped at 5; the edge goes to depth 2d.
    const int depthSurface = std::min(2 * d, 5);
    const std::vector<float> edge = beztest::randomValues(rng, d + 1);
    const std::vector<float> quad = beztest::randomValues(rng, static_cast<size_t>(d + 1) * (d + 1));
    const std::vector<float> tri = beztest::randomValues(rng, triangleSize(d));
    struct Case {
      const char *what;
      BezierRange range, truth;
      double tol;
    };
    std::vector<Case> cases;
    // Each range starts as the single first control value. For the edge, this is the field's value
    // at t = 0.
    BezierRange r{edge[0], edge[0]};
    boundBezierEdge(edge.data(), d, 0.5f, 0.5f, &r, 2 * d);
    cases.push_back({"edge", r,
                     sampled(
                         4000, 0, [&](double t, double) { return edgeAt(edge.data(), d, t); }, false),
                     1e-4});
    r = {quad[0], quad[0]};
    boundBezierQuad(quad.data(), d, 0.5f, 0.5f, &r, depthSurface);
    cases.push_back({"quadrilateral", r,
                     sampled(
                         200, 200, [&](double u, double v) { return quadAt(quad.data(), d, u, v); }, false),
                     0.05});
    r = {tri[0], tri[0]};
    boundBezierTriangle(4, tri.data(), d, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f, &r, depthSurface);
    cases.push_back({"triangle", r,
                     sampled(
                         200, 200,
                         [&](double i, double j) {
                           // max(0, ...) keeps the third weight from going slightly negative
                           // through rounding along the edge i + j = n.
                           const double l[3] = {i, j, std::max(0.0, 1 - i - j)};
                           return triangleAt(tri.data(), d, l);
                         },
                         true),
                     0.05});
    // Each case is checked from two sides. The bound may overshoot the sampled truth by at most
    // 1e-3 of its spread, and must come within tol of the spread: 1e-4 for the edge and 0.05 for
    // both surfaces.
    for (const Case &c : cases) {
      const double spread = c.truth.max - c.truth.min;
      EXPECT_GE(c.range.min, c.truth.min - 1e-3 * spread) << c.what << ", degree " << d;
      EXPECT_LE(c.range.max, c.truth.max + 1e-3 * spread) << c.what << ", degree " << d;
      EXPECT_LE(c.range.min, c.truth.min + c.tol * spread) << c.what << ", degree " << d;
      EXPECT_GE(c.range.max, c.truth.max - c.tol * spread) << c.what << ", degree " << d;
    }
  }
}

// Refused triangle splits inside a bound print the split's message and add nothing to the range.
// The two messages run together because the first has no newline.
TEST(BezierBounds, RefusedTriangleSplitsLeaveTheRange) {
  const float net[6] = {1, 2, 3, 4, 5, 6};
  BezierRange range{2, 3};
  testing::internal::CaptureStdout();
  boundBezierTriangle(4, net, 2, 0.5f, 0.5f, 0.0f, &range, 3);
  boundBezierTriangle(6, net, 2, 0.3f, 0.3f, 0.4f, &range, 3);
  EXPECT_EQ(" unproper input arguments u, v, w for triangle subdivision subdvision in 6 of a HO triangle not "
            "implemented\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(2.0f, range.min);
  EXPECT_EQ(3.0f, range.max);
  // Below degree 1 nothing is split, and no lattice position is asked for.
  testing::internal::CaptureStdout();
  // Stderr must stay empty, while each call prints one "no subdivision" line and the range keeps
  // [2, 3].
  testing::internal::CaptureStderr();
  boundBezierTriangle(4, net, -1, 0.3f, 0.3f, 0.4f, &range, 3);
  boundBezierEdge(net, 0, 0.5f, 0.5f, &range, 3);
  boundBezierQuad(net, -2, 0.5f, 0.5f, &range, 3);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ("no subdivision\nno subdivision\nno subdivision\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(2.0f, range.min);
  EXPECT_EQ(3.0f, range.max);
}
