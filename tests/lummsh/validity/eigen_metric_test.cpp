/*
 * Checks the symmetric eigen-solvers against matrices with known decompositions and against random
 * ones. A 3x3 matrix is passed as its packed upper triangle a11, a12, a13, a22, a23, a33, and a
 * 2x2 one as a11, a12, a22. Eigenvalues come back in values, and the matching unit eigenvectors
 * come back as consecutive rows. Eigen3dQL and Eigen3dCubic are run on the same random inputs
 * through expectDecomposition, which needs no reference answer. Newton's root classification and
 * Eigen3dVectors's error return are checked on their own.
 */
#include "lummsh/validity/validity.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

// 1/√2, the component of a unit vector at 45 degrees in a coordinate plane.
const double r2 = std::sqrt(0.5);

void expectRows(const std::vector<double> &expected, const double *rows, double tolerance = 1e-12) {
  for (size_t k = 0; k < expected.size(); k++) EXPECT_NEAR(expected[k], rows[k], tolerance) << "entry " << k;
}

// |A v_k - lambda_k v_k| for each row, and the orthonormality of the rows, within `tolerance`.
void expectDecomposition(const double m[6], const double values[3], const double rows[9], double tolerance) {
  // Unpacks the upper triangle into the full symmetric matrix so that A v can be formed row by
  // row.
  const double A[3][3] = {{m[0], m[1], m[2]}, {m[1], m[3], m[4]}, {m[2], m[4], m[5]}};
  for (int k = 0; k < 3; k++) {
    const double *v = rows + 3 * k;
    for (int i = 0; i < 3; i++) {
      double Av = A[i][0] * v[0] + A[i][1] * v[1] + A[i][2] * v[2];
      EXPECT_NEAR(values[k] * v[i], Av, tolerance) << "row " << k << " component " << i;
    }
    for (int l = 0; l < 3; l++) {
      const double *u = rows + 3 * l;
      // The dot products of every pair of rows, including each row with itself, must form the
      // identity.
      EXPECT_NEAR(k == l ? 1.0 : 0.0, u[0] * v[0] + u[1] * v[1] + u[2] * v[2], tolerance);
    }
  }
}

} // namespace

TEST(Eigen2d, SmallerMagnitudeFirstWithItsRow) {
  struct Case {
    std::array<double, 3> m;
    int code;
    std::array<double, 2> values;
    std::vector<double> rows;
  };
  // Code 1 is the ordinary result, and entries near 1e-301 give code 2 with zero values and
  // identity rows; {2, 1, 2}, for example, has eigenvalues 1 and 3 with rows (1, -1)/√2 and (-1,
  // -1)/√2.
  const Case cases[] = {
      {{1, 0, -3}, 1, {1, -3}, {1, 0, 0, -1}},
      {{2, 1, 2}, 1, {1, 3}, {r2, -r2, -r2, -r2}},
      {{4, 0, 4}, 1, {4, 4}, {1, 0, 0, 1}},
      {{1e-301, 0, -1e-302}, 2, {0, 0}, {1, 0, 0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.m[0] << " " << c.m[1] << " " << c.m[2]);
    double values[2], rows[4];
    EXPECT_EQ(c.code, Eigen2d(c.m.data(), values, rows));
    EXPECT_NEAR(c.values[0], values[0], 1e-12);
    EXPECT_NEAR(c.values[1], values[1], 1e-12);
    expectRows(c.rows, rows);
  }
}

TEST(Eigen3dQL, KnownMatrices) {
  double values[3], rows[9];
  // A is [[4,1,0],[1,4,0],[0,0,1]]: its upper 2x2 block gives 3 and 5 with rows (1, -1)/√2 and
  // (-1, -1)/√2, and the separate third axis gives 1.
  const double m[6] = {4, 1, 0, 4, 0, 1};
  EXPECT_EQ(1, Eigen3dQL(m, values, rows));
  EXPECT_NEAR(3.0, values[0], 1e-12);
  EXPECT_NEAR(5.0, values[1], 1e-12);
  EXPECT_NEAR(1.0, values[2], 1e-12);
  expectRows({r2, -r2, 0, -r2, -r2, 0, 0, 0, 1}, rows);

  // A matrix that is already diagonal must give its diagonal in order and exact identity rows,
  // hence tolerance 0.
  const double diagonal[6] = {3, 0, 0, -2, 0, 7};
  EXPECT_EQ(1, Eigen3dQL(diagonal, values, rows));
  EXPECT_EQ(3.0, values[0]);
  EXPECT_EQ(-2.0, values[1]);
  EXPECT_EQ(7.0, values[2]);
  expectRows({1, 0, 0, 0, 1, 0, 0, 0, 1}, rows, 0.0);
}

TEST(Eigen3dCubic, SingularMatrices) {
  double values[3], rows[9];
  // diag(2, 0, 0) gives the values in increasing order 0, 0, 2, and the row for 2 is the first
  // axis.
  const double single[6] = {2, 0, 0, 0, 0, 0};
  EXPECT_EQ(1, Eigen3d(single, values, rows)); // determinant 0: the cubic path
  expectRows({0, 0, 2}, values);
  expectRows({0, 0, -1, 0, 1, 0, 1, 0, 0}, rows);

  // Rank one gives eigenvalues 0, 0, 3, with ±(1,1,1)/√3 for 3; the sign isn't fixed, so only
  // magnitudes are compared, and the two null-space rows are checked only through
  // expectDecomposition.
  const double ones[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(1, Eigen3d(ones, values, rows));
  expectRows({0, 0, 3}, values);
  double third = std::sqrt(1.0 / 3.0);
  for (int k = 0; k < 3; k++) EXPECT_NEAR(third, std::fabs(rows[6 + k]), 1e-12);
  expectDecomposition(ones, values, rows, 1e-12);

  // Entries of 1e-101 must come back as exact zero eigenvalues with exact identity rows.
  const double tiny[6] = {1e-101, 0, 0, 1e-101, 0, 0};
  EXPECT_EQ(1, Eigen3d(tiny, values, rows));
  expectRows({0, 0, 0}, values, 0.0);
  expectRows({1, 0, 0, 0, 1, 0, 0, 0, 1}, rows, 0.0);
}

TEST(Eigen3d, BothPathsDecomposeRandomSymmetricMatrices) {
  // The fixed seed makes the 500 matrices, with entries in [-1, 1], the same on every run; both
  // solvers must hold 1e-12.
  std::mt19937 random(26);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  for (int trial = 0; trial < 500; trial++) {
    double m[6];
    for (double &v : m) v = entry(random);
    SCOPED_TRACE(trial);
    double values[3], rows[9];
    ASSERT_EQ(1, Eigen3dQL(m, values, rows));
    expectDecomposition(m, values, rows, 1e-12);
    ASSERT_EQ(1, Eigen3dCubic(m, values, rows));
    expectDecomposition(m, values, rows, 1e-12);
  }
}

TEST(Eigen3dVectors, WrongRootKindIsAnErrorCode) {
  double rows[9];
  const double n[6] = {1, 0, 0, 1, 0, 1}, roots[3] = {1, 1, 1};
  testing::internal::CaptureStderr();
  // 7 is not a root kind, so the call returns 0, reports on standard error and leaves identity
  // rows.
  EXPECT_EQ(0, Eigen3dVectors(7, n, roots, rows));
  EXPECT_EQ("  ## ERROR: WRONG TYPE OF EIGENVALUES.\n", testing::internal::GetCapturedStderr());
  expectRows({1, 0, 0, 0, 1, 0, 0, 0, 1}, rows, 0.0);
}

TEST(Newton, RootKinds) {
  double roots[3];
  const double identity[6] = {1, 0, 0, 1, 0, 1};
  // The roots of a diagonal matrix are its entries: 1, 1, 1 is triple, 1, 1, 0.5 is double, and
  // distinct roots come in no fixed order, so they are sorted.
  EXPECT_EQ(LUM_ROOTS_TRIPLE, Newton(identity, roots));
  expectRows({1, 1, 1}, roots);
  const double twoOne[6] = {1, 0, 0, 1, 0, 0.5};
  EXPECT_EQ(LUM_ROOTS_DOUBLE, Newton(twoOne, roots));
  expectRows({1, 1, 0.5}, roots);
  const double distinct[6] = {1, 0, 0, 0.5, 0, 0.25};
  EXPECT_EQ(LUM_ROOTS_DISTINCT, Newton(distinct, roots));
  std::sort(roots, roots + 3);
  expectRows({0.25, 0.5, 1}, roots);
}
