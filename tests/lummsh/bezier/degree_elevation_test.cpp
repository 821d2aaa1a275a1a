/*
 * Checks in-place degree elevation of triangle and quadrilateral Bézier coefficients, and the
 * allocation of coefficient arrays. evaluate rebuilds the polynomial from coefficients in
 * DefaultNodeOrdering, with triangle nodes as (i, j, k) triples and quadrilateral nodes as (i, j)
 * pairs. This lets elevated and original arrays be compared at the same points.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// C(n, k) as a running product in which each step is itself a binomial coefficient, so
// intermediate values stay whole. For example, binomial(4, 2) goes 3, then 3·4/2 = 6.
double binomial(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; i++) r = r * (n - k + i) / i;
  return r;
}

// Exponent 0 returns 1 even for x = 0, so end terms such as (1 - u)^0 at u = 1 count fully.
double power(double x, int n) {
  return n == 0 ? 1.0 : std::pow(x, n);
}

// The Bézier polynomial of coefficients in node order, at (u, v) (triangle: weights u, v, 1-u-v).
double evaluate(int shape, int d, const std::vector<double> &c, double u, double v) {
  const int *order = DefaultNodeOrdering(shape, d);
  double sum = 0;
  for (int m = 0; m < lum_ShapeNodeCount(shape, d); m++) {
    if (shape == LUM_TRI) {
      int i = order[3 * m], j = order[3 * m + 1], k = order[3 * m + 2];
      double w = 1 - u - v;
      sum += c[m] * binomial(d, i) * binomial(d - i, j) * power(u, i) * power(v, j) * power(w, k);
    } else {
      int i = order[2 * m], j = order[2 * m + 1];
      sum += c[m] * binomial(d, i) * power(u, i) * power(1 - u, d - i) * binomial(d, j) * power(v, j) *
             power(1 - v, d - j);
    }
  }
  return sum;
}

} // namespace

// Elevating from degree 1 to 2 in place keeps the vertices first and gives each edge node the mean
// of its ends, e.g. 5.5 = (1 + 10) / 2. The quadrilateral centre is the mean of all four corners,
// 1111 / 4 = 277.75.
TEST(DegreeElevation, LinearTriangleAndQuadrilateralToDegreeTwo) {
  std::vector<double> tri(6, -1);
  tri[0] = 1, tri[1] = 10, tri[2] = 100;
  lum_ElevateDegree(5, 1, 2, tri.data());
  EXPECT_EQ(tri, (std::vector<double>{1, 10, 100, 5.5, 55, 50.5}));

  std::vector<double> qua(9, -1);
  qua[0] = 1, qua[1] = 10, qua[2] = 100, qua[3] = 1000;
  lum_ElevateDegree(7, 1, 2, qua.data());
  EXPECT_EQ(qua, (std::vector<double>{1, 10, 100, 1000, 5.5, 55, 550, 500.5, 277.75}));
}

// Elevating from degree 0 to 3 copies the single coefficient into the 10 triangle positions and
// the 16 quadrilateral positions. Nothing is written beyond them, so the trailing -1 remains.
TEST(DegreeElevation, ConstantsFillEveryPosition) {
  std::vector<double> tri(11, -1), qua(17, -1);
  tri[0] = qua[0] = 4.5;
  lum_ElevateDegree(13, 0, 3, tri.data()); // the kind only selects the routine
  lum_ElevateDegree(28, 0, 3, qua.data());
  EXPECT_EQ(std::vector<double>(tri.begin(), tri.begin() + 10), std::vector<double>(10, 4.5));
  EXPECT_EQ(tri[10], -1);
  EXPECT_EQ(std::vector<double>(qua.begin(), qua.begin() + 16), std::vector<double>(16, 4.5));
  EXPECT_EQ(qua[16], -1);
}

// For each start degree, one jump to degree 10 must equal the degree-by-degree steps exactly. The
// elevated polynomial must also match the original to within 1e-12 at nine points.
TEST(DegreeElevation, KeepsThePolynomialUpToDegreeTen) {
  for (int shape : {LUM_TRI, LUM_QUA})
    for (int d1 = 1; d1 <= 4; d1++) {
      std::vector<double> start(lum_ShapeNodeCount(shape, LUM_MAX_DEGREE));
      for (size_t m = 0; m < start.size(); m++) start[m] = std::sin(1.0 + 3.7 * m);
      std::vector<double> once = start, stepwise = start;
      // The degree-1 type serves every step; only the degrees passed change.
      EntTyp typ = lum_ShapeDeg2Typ(shape, 1);
      lum_ElevateDegree(typ, d1, LUM_MAX_DEGREE, once.data());
      for (int d = d1; d < LUM_MAX_DEGREE; d++) lum_ElevateDegree(typ, d, d + 1, stepwise.data());
      EXPECT_EQ(once, stepwise);
      for (double u : {0.0, 0.2, 0.5})
        for (double v : {0.0, 0.3, 0.5})
          EXPECT_NEAR(evaluate(shape, LUM_MAX_DEGREE, once, u, v), evaluate(shape, d1, start, u, v), 1e-12)
              << shape << " from " << d1;
    }
}

// Equal degrees, a lower target, kinds 8 and 3, a target of 11 and a negative start all leave the
// array untouched.
TEST(DegreeElevation, LeavesOtherRequestsAlone) {
  std::vector<double> c{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<double> before = c;
  lum_ElevateDegree(13, 2, 2, c.data());
  lum_ElevateDegree(13, 3, 2, c.data());
  lum_ElevateDegree(8, 1, 2, c.data());
  lum_ElevateDegree(3, 1, 2, c.data());
  lum_ElevateDegreeTri(2, 11, c.data());
  lum_ElevateDegreeQua(-1, 2, c.data());
  EXPECT_EQ(c, before);
}

// Arrays come back zero-filled: the first 24 values of the first request, and index 120 of the
// second.
TEST(DegreeElevation, NewCoefficientArrays) {
  double *tri = lum_NewCoefficientArray(2, 13, 3);
  ASSERT_NE(tri, nullptr);
  for (int p = 0; p < 6 * 4; p++) EXPECT_EQ(tri[p], 0.0);
  free(tri);
  double *qua = lum_NewCoefficientArray(10, 7, 0);
  ASSERT_NE(qua, nullptr);
  EXPECT_EQ(qua[120], 0.0);
  free(qua);
  // Degrees 11 and -1 are refused with nullptr and one stderr line each.
  testing::internal::CaptureStderr();
  EXPECT_EQ(lum_NewCoefficientArray(11, 5, 1), nullptr);
  EXPECT_EQ(lum_NewCoefficientArray(-1, 14, 1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "wrong degree in input\nwrong degree in input\n");
  double *other = lum_NewCoefficientArray(12, 8, 5);
  EXPECT_NE(other, nullptr);
  free(other);
}
