/*
 * Tests a profile Cholesky factor and solve, plus two small symmetric eigen solvers. Row i keeps
 * width[i] entries ending at its diagonal, rows packed one after another, so size must cover the
 * sum of the widths. SkylineCholeskyFactor overwrites these entries with L in place, and
 * SkylineCholeskySolve uses them to overwrite nrhs columns of B, ldb apart, with the solution.
 * Both report through info: 0, the row of a non-positive pivot, or minus the position of a bad
 * argument.
 */
#include "lummsh/validity/validity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Factored {
  int info;
  std::vector<double> A;
};

// Takes copies, so each case starts fresh. The value -100 selects A.size() as the size, and info
// starts at 99 to show if it is never set.
Factored factor(std::vector<int> width, std::vector<double> A, int size = -100) {
  int n = static_cast<int>(width.size());
  if (size == -100) size = static_cast<int>(A.size());
  int info = 99;
  SkylineCholeskyFactor(&n, &size, width.data(), A.data(), &info);
  return {info, A};
}

int solve(const std::vector<int> &width, const std::vector<double> &L, std::vector<double> &B, int nrhs,
          int ldb) {
  int n = static_cast<int>(width.size()), size = static_cast<int>(L.size()), info = 99;
  SkylineCholeskySolve(&n, &size, width.data(), &nrhs, L.data(), B.data(), &ldb, &info);
  return info;
}

} // namespace

TEST(SkylineCholesky, SmallProfiles) {
  // For [[4, 2], [2, 5]]: L11 = 2, L21 = 1 and L22 = sqrt(5 - 1) = 2. Column (8, 8) solves to
  // (1.5, 1) and column (8, 9) to (1.375, 1.25).
  Factored f = factor({1, 2}, {4, 2, 5});
  EXPECT_EQ(0, f.info);
  EXPECT_EQ((std::vector<double>{2, 1, 2}), f.A);
  std::vector<double> B = {8, 8, 8, 9};
  EXPECT_EQ(0, solve({1, 2}, f.A, B, 2, 2));
  EXPECT_EQ((std::vector<double>{1.5, 1, 1.375, 1.25}), B);

  // Row 3 stores only its diagonal: L(3,1) and L(3,2) stay outside the profile.
  f = factor({1, 2, 1}, {4, 2, 5, 9});
  EXPECT_EQ(0, f.info);
  EXPECT_EQ((std::vector<double>{2, 1, 2, 3}), f.A);
  B = {8, 8, 9};
  EXPECT_EQ(0, solve({1, 2, 1}, f.A, B, 1, 3));
  EXPECT_EQ((std::vector<double>{1.5, 1, 1}), B);
}

TEST(SkylineCholesky, NonPositivePivotStopsAtItsRow) {
  // For [[1, 2], [2, 1]] the second pivot is 1 - 2*2 = -3; it is left in A without a root, and
  // info names row 2.
  Factored f = factor({1, 2}, {1, 2, 1});
  EXPECT_EQ(2, f.info);
  EXPECT_EQ((std::vector<double>{1, 2, -3}), f.A);
  // Rows after the failing one are left as they are.
  f = factor({1, 2, 2}, {1, 2, 1, 7, 8});
  EXPECT_EQ(2, f.info);
  EXPECT_EQ((std::vector<double>{1, 2, -3, 7, 8}), f.A);
}

TEST(SkylineCholesky, ArgumentChecks) {
  struct Case {
    const char *name;
    std::vector<int> width;
    int n, size, nrhs, ldb, factorInfo, solveInfo;
  };
  // The factor checks N, size and width as arguments 1 to 3. The solve also checks NRHS as 4 and
  // LDB as 7, so a bad NRHS still factors with 0. Zero size or zero N returns 0.
  const Case cases[] = {
      {"negative N", {1, 2}, -1, 3, 1, 2, -1, -1},
      {"negative size", {1, 2}, 2, -1, 1, 2, -2, -2},
      {"negative NRHS", {1, 2}, 2, 3, -1, 2, 0, -4},
      {"LDB below N", {1}, 1, 1, 1, 0, 0, -7},
      {"first width not 1", {2, 2}, 2, 4, 1, 2, -3, -3},
      {"width beyond the diagonal", {1, 3}, 2, 4, 1, 2, -3, -3},
      {"width zero", {1, 0}, 2, 4, 1, 2, -3, -3},
      {"size below the sum of widths", {1, 2}, 2, 2, 1, 2, -2, -2},
      {"size zero", {1, 2}, 2, 0, 1, 2, 0, 0},
      {"N zero", {1}, 0, 3, 1, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> A = {4, 2, 5, 1}, B = {8, 8};
    const std::vector<double> A0 = A, B0 = B;
    int info = 99;
    SkylineCholeskyFactor(&c.n, &c.size, c.width.data(), A.data(), &info);
    EXPECT_EQ(c.factorInfo, info);
    // On an argument error, A and B are left untouched.
    if (info < 0) {
      EXPECT_EQ(A0, A);
    }
    info = 99;
    SkylineCholeskySolve(&c.n, &c.size, c.width.data(), &c.nrhs, A0.data(), B.data(), &c.ldb, &info);
    EXPECT_EQ(c.solveInfo, info);
    if (info != 0) {
      EXPECT_EQ(B0, B);
    }
  }
}

TEST(SkylineCholesky, SolvesVariableBandSystems) {
  std::mt19937 random(120);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  const int n = 60;
  std::vector<int> width(n);
  std::vector<std::vector<double>> dense(n, std::vector<double>(n, 0.0));
  for (int i = 0; i < n; i++) {
    // Widths run from 1 to min(i + 1, 8), so row 0 has width 1 and no row reaches left of column
    // 0.
    width[i] = 1 + static_cast<int>(random() % static_cast<unsigned>(std::min(i + 1, 8)));
    for (int k = i - width[i] + 1; k < i; k++) dense[i][k] = dense[k][i] = entry(random);
  }
  // Each row meets at most 7 + 7 off-diagonal entries below 1 in size, so a diagonal of 20 makes
  // the matrix strictly diagonally dominant and hence positive definite.
  for (int i = 0; i < n; i++) dense[i][i] = 20.0;
  std::vector<double> A;
  for (int i = 0; i < n; i++)
    for (int k = i - width[i] + 1; k <= i; k++) A.push_back(dense[i][k]);
  Factored f = factor(width, A);
  ASSERT_EQ(0, f.info);
  std::vector<double> x(n), B(n);
  for (int i = 0; i < n; i++) x[i] = entry(random);
  for (int i = 0; i < n; i++)
    for (int k = 0; k < n; k++) B[i] += dense[i][k] * x[k];
  // B holds A x on entry and must hold x on exit.
  ASSERT_EQ(0, solve(width, f.A, B, 1, n));
  for (int i = 0; i < n; i++) EXPECT_NEAR(x[i], B[i], 1e-13);
}

TEST(PackedEigen, Eigen2AndEigen3FollowDsyev) {
  double W[3], Z[9];
  const double m2[3] = {2, 1, 2};
  // Packed {2, 1, 2} is [[2, 1], [1, 2]], with eigenvalues 1 and 3 in ascending order. The
  // eigenvectors are columns of Z, two entries each, and are known only up to sign, hence the
  // products.
  EXPECT_EQ(0, EIGEN2(m2, W, Z));
  EXPECT_NEAR(1.0, W[0], 1e-14);
  EXPECT_NEAR(3.0, W[1], 1e-14);
  const double r2 = std::sqrt(0.5);
  EXPECT_NEAR(r2, std::fabs(Z[0]), 1e-14);
  EXPECT_NEAR(-1.0, Z[0] * Z[1] / (r2 * r2), 1e-14); // column 1 is +-(r2, -r2)
  EXPECT_NEAR(1.0, Z[2] * Z[3] / (r2 * r2), 1e-14);  // column 2 is +-(r2, r2)

  std::mt19937 random(3);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  for (int trial = 0; trial < 50; trial++) {
    double m[6];
    for (double &v : m) v = entry(random);
    ASSERT_EQ(0, EIGEN3(m, W, Z));
    EXPECT_LE(W[0], W[1]);
    EXPECT_LE(W[1], W[2]);
    // The six entries pack the upper triangle row by row; each column j of Z, starting at Z[3j],
    // must satisfy A z = W[j] z.
    const double A[3][3] = {{m[0], m[1], m[2]}, {m[1], m[3], m[4]}, {m[2], m[4], m[5]}};
    for (int j = 0; j < 3; j++)
      for (int i = 0; i < 3; i++)
        EXPECT_NEAR(W[j] * Z[3 * j + i], A[i][0] * Z[3 * j] + A[i][1] * Z[3 * j + 1] + A[i][2] * Z[3 * j + 2],
                    1e-13);
  }
}
