#include "lummsh/sections/curve_plane_crossing.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>

namespace {

using lumtest::TestMesh;

struct Crossing {
  int rc, count;
  double point[3], param;
};

Crossing cross(LumObject *object, const double plane[4], int d, const double *nodes) {
  LumStatus status;
  Crossing c = {-1, -1, {0, 0, 0}, -1};
  c.rc = lum_EvaluateInterEdge(object, plane, d, nodes, &c.count, c.point, &c.param, &status);
  return c;
}

TEST(CurvePlaneCrossing, StraightEdgeCrossedAtAQuarter) {
  TestMesh mesh;
  const double p2[9] = {0, 0, 0, 4, 0, 0, 2, 0, 0}; // end 0, end 1, middle
  const double plane[4] = {1, 0, 0, -1};
  Crossing c = cross(mesh.object, plane, 2, p2);
  EXPECT_EQ(c.rc, 0);
  EXPECT_EQ(c.count, 1);
  EXPECT_DOUBLE_EQ(c.param, 0.25);
  EXPECT_DOUBLE_EQ(c.point[0], 1.0);
  // A cubic edge in edge order: the two inner nodes come after the ends.
  const double p3[12] = {0, 0, 0, 3, 0, 0, 1, 0, 0, 2, 0, 0};
  const double at[4] = {1, 0, 0, -2.25};
  c = cross(mesh.object, at, 3, p3);
  EXPECT_EQ(c.count, 1);
  EXPECT_NEAR(c.param, 0.75, 1e-12);
}

TEST(CurvePlaneCrossing, DoubleCrossingAndTouchingFindNothing) {
  TestMesh mesh;
  // Parabola y = 4 t (1 - t): control point (1, 2) between (0, 0) and (2, 0); the line y = 0.5 crosses it
  // once on each side of its middle.
  const double arc[9] = {0, 0, 0, 2, 0, 0, 1, 2, 0};
  const double plane[4] = {0, 1, 0, -0.5};
  Crossing c = cross(mesh.object, plane, 2, arc);
  EXPECT_EQ(c.rc, 2);
  EXPECT_EQ(c.count, 0);
  // Touching the plane from the positive side: 0 counts as positive, so no crossing.
  const double touching[4] = {0, 1, 0, 0};
  c = cross(mesh.object, touching, 2, arc);
  EXPECT_EQ(c.rc, 0);
  EXPECT_EQ(c.count, 0);
}

// x(t) = t, y(t) = 1.2 t (1 - t) crosses x + y = 0.5 at the root of 1.2 t^2 - 2.2 t + 0.5; the same curve
// scaled down to a centimetre must be cut just as precisely.
TEST(CurvePlaneCrossing, CurvedEdgeIsCutPreciselyAtAnyScale) {
  TestMesh mesh;
  const double exact = (2.2 - std::sqrt(2.2 * 2.2 - 4 * 1.2 * 0.5)) / 2.4;
  for (double scale : {1.0, 0.01, 1e-4}) {
    SCOPED_TRACE(scale);
    const double ctrl[9] = {0, 0, 0, scale, 0, 0, 0.5 * scale, 0.6 * scale, 0};
    const double plane[4] = {1, 1, 0, -0.5 * scale};
    testing::internal::CaptureStdout();
    Crossing c = cross(mesh.object, plane, 2, ctrl);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(c.count, 1);
    EXPECT_NEAR(c.param, exact, 1e-6);
    EXPECT_NEAR(c.point[0] / scale, exact, 1e-6);
    EXPECT_NEAR(c.point[1] / scale, 1.2 * exact * (1 - exact), 1e-6);
  }
}

TEST(CurvePlaneCrossing, BezierBisectionReportsItsPieceAndAllocatesThePoint) {
  const double ctrl[9] = {0, 0, 0, 2, 0, 0, 4, 0, 0}; // lattice order
  const double plane[4] = {1, 0, 0, -3};
  double record[3] = {0, 1, 0};
  double *point = nullptr;
  int count = -1;
  EXPECT_EQ(IntersectBezierEdgePlane(ctrl, 2, plane, &count, &point, record), 0);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(point[0], 3.0);
  EXPECT_GE(record[0], 0.5); // the right half was chosen
  EXPECT_DOUBLE_EQ(record[0] + (record[1] - record[0]) * record[2], 0.75);
  free(point);
  EXPECT_EQ(IntersectBezierEdgePlane(ctrl, 0, plane, &count, &point, record), 0);
  EXPECT_EQ(count, 0);
}

TEST(CurvePlaneCrossing, UnsupportedDegreeIsRefusedWithAStatus) {
  TestMesh mesh;
  double nodes[36] = {};
  const double plane[4] = {1, 0, 0, 0};
  testing::internal::CaptureStdout();
  const Crossing c = cross(mesh.object, plane, 11, nodes);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " ERROR : in lum_EvaluateInterEdge case 11 not considered \n");
  EXPECT_EQ(c.rc, LUM_FAILURE);
}

} // namespace
