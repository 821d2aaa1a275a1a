/*
 * Checks the 2x2 eigen-solver for general matrices and the two routines that merge a pair of 2D
 * metrics by simultaneous reduction. EigenMat2d takes four entries row by row, and a metric is
 * packed as a11, a12, a22. simReduction and simReductionDirect take the same two metrics and write
 * the merged one to their third argument. Their return codes are compared on named cases and their
 * messages on an indefinite input. On random positive metrics, each result must dominate both
 * inputs, so that result minus input has no negative eigenvalue, and the two routines must agree.
 */
#include "lummsh/validity/validity.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace {

using Metric = std::array<double, 3>;

void expectMetric(const Metric &expected, const double *out, double tolerance = 1e-12) {
  for (int k = 0; k < 3; k++) EXPECT_NEAR(expected[k], out[k], tolerance) << "entry " << k;
}

// The smallest eigenvalue of a symmetric 2x2 matrix.
double smallestEigenvalue(double a, double b, double c) {
  // (a + c)/2 - sqrt(((a - c)/2)² + b²); for a = c = 2 and b = 1 this is 2 - 1 = 1.
  return 0.5 * (a + c) - std::sqrt(0.25 * (a - c) * (a - c) + b * b);
}

} // namespace

TEST(EigenMat2d, GeneralMatrices) {
  double values[2], rows[4];
  // [[1,1],[0,2]] has distinct eigenvalues 1 and 2, which give code 0; the rows (-1, 0) and (-1,
  // -1)/√2 are mapped by the matrix to 1 and 2 times themselves.
  const double upper[4] = {1, 1, 0, 2};
  EXPECT_EQ(0, EigenMat2d(upper, values, rows));
  EXPECT_NEAR(1.0, values[0], 1e-12);
  EXPECT_NEAR(2.0, values[1], 1e-12);
  const double r2 = std::sqrt(0.5);
  const double expected[4] = {-1, 0, -r2, -r2};
  for (int k = 0; k < 4; k++) EXPECT_NEAR(expected[k], rows[k], 1e-12);

  // The zero matrix gives code 2, and a multiple of the identity gives code 1 with its diagonal
  // entry as eigenvalue.
  const double zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(2, EigenMat2d(zero, values, rows));
  const double twice[4] = {2, 0, 0, 2};
  EXPECT_EQ(1, EigenMat2d(twice, values, rows));
  EXPECT_EQ(2.0, values[0]);
}

TEST(EigenMat2d, ComplexEigenvaluesAreAnErrorCode) {
  double values[2], rows[4];
  // A quarter turn has discriminant -4 and no real eigenvalues: the code is -1, the message goes
  // to standard output, and the outputs are left as zero values and identity rows.
  const double rotation[4] = {0, -1, 1, 0};
  testing::internal::CaptureStdout();
  EXPECT_EQ(-1, EigenMat2d(rotation, values, rows));
  EXPECT_EQ("  ## ERROR: N is always diag in IR => dd = -4.000000e+00 must be > 0"
            "  For matrix = [0.000000e+00 -1.000000e+00 1.000000e+00 0.000000e+00]  nromalized to "
            "[-0.000000e+00 1.000000e+00 -1.000000e+00 -0.000000e+00]\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(0.0, values[0]);
  EXPECT_EQ(1.0, rows[0]);
  EXPECT_EQ(1.0, rows[3]);
}

TEST(SimReduction, Cases) {
  struct Case {
    const char *name;
    Metric m1, m2;
    int code, directCode;
    Metric out, directOut;
  };
  // The -7 sentinel shows whether a routine wrote its output; in the rejected case both outputs
  // must stay untouched.
  const Metric untouched = {-7, -7, -7};
  // {1,0,4} and {2,0,1} merge to {2,0,4}, the larger size on each axis, and a multiple of the
  // other metric gives the larger one. A null m2 gives m1 back. simReduction tells these apart
  // with codes 3, 2 and 1, while simReductionDirect gives 1 for every accepted pair.
  const Case cases[] = {
      {"diagonal", {1, 0, 4}, {2, 0, 1}, 3, 1, {2, 0, 4}, {2, 0, 4}},
      {"m2 = 2 m1", {1, 0, 1}, {2, 0, 2}, 2, 1, {2, 0, 2}, {2, 0, 2}},
      {"m2 = m1 / 2", {2, 0, 2}, {1, 0, 1}, 1, 1, {2, 0, 2}, {2, 0, 2}},
      {"null m2", {1, 0.5, 1}, {0, 0, 0}, 1, 1, {1, 0.5, 1}, {1, 0.5, 1}},
      {"indefinite m1", {1, 0, -1}, {1, 0, 1}, 0, 0, untouched, untouched},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Metric out = untouched, direct = untouched;
    // Standard error is captured only to keep warnings out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.code, simReduction(c.m1.data(), c.m2.data(), out.data()));
    EXPECT_EQ(c.directCode, simReductionDirect(c.m1.data(), c.m2.data(), direct.data()));
    testing::internal::GetCapturedStderr();
    expectMetric(c.out, out.data());
    expectMetric(c.directOut, direct.data());
  }
}

TEST(SimReduction, RejectionMessages) {
  // m1 has determinant -1; the two calls together must print a warning and then an error, each
  // quoting the matrix and determinant in eight-digit exponent form.
  const double m1[3] = {1, 0, -1}, m2[3] = {1, 0, 1};
  double out[3];
  testing::internal::CaptureStderr();
  simReduction(m1, m2, out);
  simReductionDirect(m1, m2, out);
  EXPECT_EQ("\n  ## WARNING simReduction : A huge metric is treated !\n"
            "\t M = [1.00000000e+00 0.00000000e+00 -1.00000000e+00] with det = -1.00000000e+00\n"
            "\n  ## ERROR simReduction : A non positive metric is treated !\n"
            "\t M = [1.00000000e+00 0.00000000e+00 -1.00000000e+00] with det = -1.00000000e+00\n",
            testing::internal::GetCapturedStderr());
}

TEST(SimReduction, ResultDominatesBothMetrics) {
  std::mt19937 random(119);
  std::uniform_real_distribution<double> angle(0.0, M_PI), size(0.1, 10.0);
  auto metric = [&]() {
    double t = angle(random), l1 = size(random), l2 = size(random), c = std::cos(t), s = std::sin(t);
    // Builds R diag(l1, l2) Rᵀ with R a rotation by t; for t = 0 it is {l1, 0, l2}. Sizes in [0.1,
    // 10] keep every metric positive definite.
    return Metric{l1 * c * c + l2 * s * s, (l1 - l2) * c * s, l1 * s * s + l2 * c * c};
  };
  for (int trial = 0; trial < 200; trial++) {
    Metric m1 = metric(), m2 = metric(), out, direct;
    SCOPED_TRACE(trial);
    ASSERT_NE(0, simReduction(m1.data(), m2.data(), out.data()));
    ASSERT_EQ(1, simReductionDirect(m1.data(), m2.data(), direct.data()));
    for (const Metric *result : {&out, &direct})
      for (const Metric *input : {&m1, &m2}) {
        const Metric &r = *result, &m = *input;
        double scale = std::fabs(r[0]) + std::fabs(r[2]);
        // Result minus input must be positive semidefinite, up to 1e-9 of the result's diagonal
        // size.
        EXPECT_GE(smallestEigenvalue(r[0] - m[0], r[1] - m[1], r[2] - m[2]), -1e-9 * scale);
      }
    // The two routines must agree to about 1e-8 relative to the result's size.
    expectMetric(out, direct.data(), 1e-8 * (std::fabs(out[0]) + std::fabs(out[2])));
  }
}
